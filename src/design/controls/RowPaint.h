#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

class Look;
class QPainter;
class QPainterPath;

// What rows, cards and tiles show, as plain paint functions, so a list delegate draws a hundred rows without
// a widget per row. Each function draws from its arguments alone, resolved colours included; the widgets of
// the design system draw through the same functions. The tick box is TickBox::paint, shadows Shadow::paint,
// continuous and uneven corners Shapes::rounded and Shapes::uneven.
namespace RowPaint {

// The colour `t` of the way from one colour to another, alpha included; `t` is held to 0..1.
QColor mix(const QColor& from, const QColor& to, double t);

// A duotone icon in a square, in one colour (a missing icon draws the fallback square).
void icon(QPainter& painter, const QRectF& square, const QString& name, const QColor& color);

// One keyboard key as a key cap: the label 11 points bold in `body`, 6 points of room each side, at least
// 22 × 22, on a `card` rounded rectangle (radius 6) with a 1-point `border` edge inside and a hard `border`
// shadow 2 points below it.
QSizeF keycapSize(const QString& label);
void keycap(QPainter& painter, const QPointF& topLeft, const QString& label, const Look& look);

// A capsule holding an optional icon and a text: the folder pill, the filing badge, count pills.
struct Pill
{
    QString icon; // none when empty
    QColor iconColor;
    double iconSize = 11;
    double spacing = 4; // between the icon and the text
    QString text;       // drawn as plain text on one line
    QFont font;
    QColor textColor;
    QColor fill;
    QMarginsF padding{8, 2, 8, 2};
};
// The pill's size with its whole text.
QSizeF pillSize(const Pill& pill);
// Draws the pill at `topLeft`; a text that would make it wider than `maxWidth` is elided at its end.
void pill(QPainter& painter, const QPointF& topLeft, const Pill& pill, double maxWidth = -1);

// A site's icon: a `box` square with continuous corners of 0.28 × its side filled with `fill`, and the icon
// image `side` points wide in its middle, colour-inverted when `invert` (a dark glyph on a dark tile). A null
// image shows the globe in `muted` instead.
void siteIcon(QPainter& painter, const QRectF& box, double side, const QColor& fill, const QImage& image, bool invert,
              const Look& look);

// The keyboard focus ring of a control: the accent at half strength, 2.5 points wide, just inside `shape`.
void focusRing(QPainter& painter, const QPainterPath& shape, const Look& look);

// A sheet's text field: `DS.card` in a rounded rectangle of `radius`, edged inside with a 1-point `DS.border`, or
// with a `DS.danger` line `dangerWidth` wide while `danger` holds.
void sheetField(QPainter& painter, const QRectF& field, double radius, bool danger, double dangerWidth,
                const Look& look);

// The mark of a bulk bar's count, which clears the selection: a 10-point bold × in `DS.text` on a circle of
// `DS.field` filling `circle`.
void clearMark(QPainter& painter, const QRectF& circle, const Look& look);

} // namespace RowPaint
