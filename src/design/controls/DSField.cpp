/*
 * Draws the field's rounded box, and the accent ring while it has the focus, then lets the line
 * edit paint its text and caret over it. The constructor sizes the edit to the style's height and
 * side padding and makes its own background transparent.
 */
#include "design/controls/DSField.h"

#include "design/ControlStyles.h"
#include "design/Look.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shapes.h"

#include <QPainter>

namespace {

constexpr const auto& kField = DS::Style::field;

} // namespace

DSField::DSField(const QString& name, const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setAccessibleName(name);
    setPlaceholderText(placeholder);
    setFrame(false);
    setFont(kField.text.font());
    setFixedHeight(int(kField.height));
    setTextMargins(int(kField.padding), 0, int(kField.padding), 0);
    // Only the box is ours: the line edit draws the text over it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

void DSField::paintEvent(QPaintEvent* event)
{
    {
        // The painter lives in this inner scope so it has ended before the line edit opens its own
        // painter on the same widget.
        const Look look(this);
        QPainter painter(this);
        const QRectF box = QRectF(rect());
        RowPaint::sheetField(painter, box, kField.radius, false, 1, look);
        if (hasFocus())
            RowPaint::focusRing(painter, Shapes::rounded(box, kField.radius), look);
    }
    // Called last, so the text, selection and caret land on top of the box.
    QLineEdit::paintEvent(event);
}
