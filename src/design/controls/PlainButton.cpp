/*
 * A flat text button in the accent colour with an optional icon, and a button built on it that
 * copies text to the clipboard. Size and drawing share one caption font and one layout, so the
 * content painted is exactly what sizeHint measured. A KeyboardFocus child decides whether the
 * focus ring is drawn. CopyButton only adds a clicked handler that replaces the clipboard's
 * contents and posts a notice.
 */
#include "design/controls/PlainButton.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "store/Notice.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Shared by sizeHint and paintEvent, so the measured width matches the drawn caption.
QFont captionFont(double size)
{
    return Fonts::rounded(size, QFont::DemiBold);
}

} // namespace

// The KeyboardFocus takes the button as its QObject parent and filters its focus events, so it
// lives exactly as long as the button.
PlainButton::PlainButton(const QString& caption, Style style, QWidget* parent)
    : QAbstractButton(parent), m_style(std::move(style)), m_focus(new KeyboardFocus(this))
{
    setText(caption);
    // Reached with Tab; a click leaves the focus where it was (a field being typed in keeps it).
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Width is the icon with its spacing plus the caption's advance; height is the taller of the font
// and the icon. For example, icon 14, spacing 5 and a caption 40 wide give 59.
QSize PlainButton::sizeHint() const
{
    const QFontMetricsF metrics(captionFont(m_style.fontSize));
    const double icon = m_style.icon.isEmpty() ? 0 : m_style.iconSize + m_style.spacing;
    return {int(std::ceil(icon + metrics.horizontalAdvance(text()))),
            int(std::ceil(std::max(metrics.height(), m_style.icon.isEmpty() ? 0.0 : m_style.iconSize)))};
}

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // Everything after this, including the icon and the focus ring, is drawn at 45% opacity.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QColor color = look.accent();
    const QFont font = captionFont(m_style.fontSize);
    // The content is centred when the button is wider than its hint: width 80 with a hint of 59
    // puts it 10.5 points in.
    const double left = (width() - sizeHint().width()) / 2.0;
    double textX = left;
    if (!m_style.icon.isEmpty()) {
        double iconX = left;
        // With the icon after, the caption stays at the left and the icon follows its advance plus
        // the spacing; otherwise the caption moves right by the icon and the spacing.
        if (m_style.iconAfter)
            iconX += QFontMetricsF(font).horizontalAdvance(text()) + m_style.spacing;
        else
            textX += m_style.iconSize + m_style.spacing;
        RowPaint::icon(painter, QRectF(iconX, (height() - m_style.iconSize) / 2, m_style.iconSize, m_style.iconSize),
                       m_style.icon, color);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
    // Drawn last so the ring lies over the caption and the icon.
    if (m_focus->shown()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), DS::Radius::small, DS::Radius::small);
        RowPaint::focusRing(painter, box, look);
    }
}

CopyButton::CopyButton(const QString& text, Notice& notice, const QString& label, QWidget* parent)
    : PlainButton(label, {QStringLiteral("copy-duotone")}, parent), m_text(text), m_notice(notice)
{
    connect(this, &QAbstractButton::clicked, this, &CopyButton::copy);
}

void CopyButton::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, so no earlier format survives alongside the new text.
    clipboard->clear();
    // Only the text, as plain text: whatever rich or other kinds the clipboard held are gone.
    auto* plain = new QMimeData;
    plain->setText(m_text);
    // The clipboard takes ownership of the QMimeData.
    clipboard->setMimeData(plain);
    m_notice.show(QStringLiteral("copy-duotone"), QStringLiteral("Copied"), {});
}
