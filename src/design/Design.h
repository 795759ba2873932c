#pragma once

#include "base/Appearance.h"
#include "base/Theme.h"
#include "design/Tokens.h"
#include "motion/Motion.h"

#include <QObject>
#include <QPalette>
#include <functional>

class Defaults;
class FolderColors;
class QWidget;
class Scheduler;

// The design system's state for the whole application: the light or dark appearance in force (the
// desktop's, unless the "theme" preference names one), the chosen accent and the folder colours. The
// application installs one at start; widgets read it through Look when they paint, so a change only needs a
// repaint, which this object asks of every open window. Qt's own widgets (menus, tool tips, dialogs) get a
// palette made from the same tokens, so no stray desktop theme shows beside our surfaces, and the
// application's style (DesignStyle) draws menus and scroll bars in the design's look.
class Design final : public QObject, public Theme
{
    Q_OBJECT
public:
    Design(Defaults& defaults, ::Appearance& desktop, QObject* parent = nullptr);
    ~Design() override;

    // Makes this the application's design and gives Qt's widgets its palette; destruction uninstalls it.
    void install();
    // The installed design, or none (widgets then draw light with the acid accent).
    static const Design* installed();

    // The "theme" preference as Prefs::applyTheme reads it: light, dark, or the desktop's.
    void apply(Theme::Appearance appearance) override;

    // The application's appearance.
    ColorScheme scheme() const { return m_scheme; }
    // The appearance a widget draws in: the nearest one forced on it or an ancestor, else the application's.
    ColorScheme scheme(const QWidget* widget) const;
    // The "accent" preference as it is stored now.
    AccentChoice accent() const;
    // The desktop asks for animations off; the motion kit combines it with the "animations" preference.
    bool reduceMotion() const;

    // The motion switch of what the design itself animates (sheets, scroll bars): the desktop's setting and
    // the "animations" preference.
    const Motion& motion() const { return m_motion; }
    // Where the design's own waits run (a scroll bar lingers before it fades); none: Qt's timers.
    Scheduler* scheduler() const { return m_scheduler; }
    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }
    // Whether a compositing manager draws the desktop, so that a window's clear corners show what lies behind
    // them; with none known (tests, the gallery), windows are taken to be composited.
    bool compositing() const;
    void setCompositing(std::function<bool()> compositing) { m_compositing = std::move(compositing); }

    // The colour a folder shows: its pick, else its standard colour.
    FolderColor folderColor(const QString& folder) const;
    // The store's picks, once the store exists; until then folders show their standard colours.
    void setFolderColors(const FolderColors* colors);

    // Draws a widget and everything in it in one appearance whatever the application's; the library sidebar
    // stays dark this way. Qt's own widgets inside it get that appearance's palette.
    static void forceScheme(QWidget* widget, ColorScheme scheme);
    // The palette of Qt's own widgets in an appearance and accent.
    static QPalette palette(ColorScheme scheme, AccentChoice accent);

signals:
    // The appearance, the accent or a folder colour changed; open windows have been asked to repaint.
    void changed();

private:
    void refresh();
    void repaint();

    Defaults& m_defaults;
    ::Appearance& m_desktop;
    const FolderColors* m_folderColors = nullptr;
    Motion m_motion;
    Scheduler* m_scheduler = nullptr;
    std::function<bool()> m_compositing;
    Theme::Appearance m_theme = Theme::Appearance::System;
    ColorScheme m_scheme = ColorScheme::Light;
    AccentChoice m_accent = AccentChoice::Acid;
};
