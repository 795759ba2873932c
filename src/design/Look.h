#pragma once

#include "design/Tokens.h"

#include <QColor>

class Design;
class QWidget;

// What one paint draws with: the appearance its widget draws in and the accent in force, read when the Look
// is made. Make one at the start of each paint (it is cheap) and resolve every token through it, so that the
// next repaint after a change of appearance, accent or folder colour shows the change.
class Look
{
public:
    // For a widget, from the installed design; light with the acid accent when none is installed.
    explicit Look(const QWidget* widget);
    Look(ColorScheme scheme, AccentChoice accent, const Design* design = nullptr);

    ColorScheme scheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == ColorScheme::Dark; }
    AccentChoice choice() const { return m_choice; }

    QColor operator()(const ColorPair& pair) const { return pair.resolve(m_scheme); }

    // The accent's roles: for text and outlines, for filled shapes, for what sits on a fill, and for
    // surfaces dark in both appearances.
    QColor accent() const { return (*this)(m_accent->color); }
    QColor accentFill() const { return (*this)(m_accent->fill); }
    QColor onAccent() const { return (*this)(m_accent->onFill); }
    QColor accentOnDark() const { return (*this)(m_accent->onDark); }
    // The accent washes.
    QColor soft() const { return (*this)(DS::soft(*m_accent)); }
    QColor hover() const { return (*this)(DS::hover(*m_accent)); }
    QColor tint(float light, float dark) const { return (*this)(DS::tint(*m_accent, light, dark)); }

    // A folder's colour by name: its icon tint, and the paints of its drawing.
    FolderColor folderColor(const QString& folder) const;
    QColor folder(const QString& folder) const { return (*this)(FolderPaints::icon(folderColor(folder))); }
    FolderPaint folderPaint(const QString& folder) const { return FolderPaints::paint(folderColor(folder)); }

private:
    ColorScheme m_scheme;
    AccentChoice m_choice;
    const AccentColors* m_accent;
    const Design* m_design;
};
