#pragma once

#include "design/Fonts.h"

#include <QAbstractButton>

class KeyboardFocus;
class Notice;

// A text button in the accent colour with no fill, border, hover or press effect of its own: an optional
// duotone icon before (or after) the caption. The whole rectangle takes clicks.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Style
    {
        QString icon; // none when empty
        double iconSize = 14;
        double spacing = 5;
        double fontSize = DS::Type::callout; // semibold
        bool iconAfter = false;              // the icon follows the caption
    };

    PlainButton(const QString& caption, Style style, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    KeyboardFocus* m_focus;
};

// A "Copy" button: a click clears the clipboard, puts the text on it as plain text (an empty text too) and
// confirms with the notice "Copied" and the copy icon, without Undo.
class CopyButton : public PlainButton
{
    Q_OBJECT
public:
    CopyButton(const QString& text, Notice& notice, const QString& label = QStringLiteral("Copy"),
               QWidget* parent = nullptr);

    void setCopyText(const QString& text) { m_text = text; }

private:
    void copy();

    QString m_text;
    Notice& m_notice;
};
