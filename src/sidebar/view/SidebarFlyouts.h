#pragma once

#include "design/Tokens.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class Dip;
class Hover;
class LibraryNav;
class LinkStore;
class Motion;
class PinGrid;
class SidebarModel;
class SiteIconImages;

// A row of the collapsed sidebar's feedback flyout: an icon on a faint square, a title over a subtitle.
class FeedbackFlyoutRow : public QAbstractButton
{
    Q_OBJECT
public:
    // `color` none: the accent's colour.
    FeedbackFlyoutRow(const QString& icon, std::optional<ColorPair> color, const QString& title,
                      const QString& subtitle, const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    std::optional<ColorPair> m_color;
    QString m_title;
    QString m_subtitle;
    Hover* m_hover;
    Dip* m_dip;
};

// The panels the collapsed sidebar shows in its flyouts. They draw in the application's appearance.
class SidebarFlyouts
{
public:
    SidebarFlyouts() = delete;

    // "Pinned" with the menu bar's key hint over the pinned grid; follows the pins while it is open.
    static QWidget* pinned(const SidebarModel& model, LinkStore& store, LibraryNav& nav, SiteIconImages* icons,
                           const Motion& motion, const Clock& clock);
    // "Feedback" over the three ways to write to the maker; `show` takes 0 bug, 1 idea, 2 review.
    static QWidget* feedback(const std::function<void(int kind)>& show, const Motion& motion, const Clock& clock);
};
