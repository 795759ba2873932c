#include "widgets/TokenLabel.h"

#include "design/AccessibleFactory.h"
#include "design/Look.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Read as a label, like QLabel: its text is its name unless it was given a name of its own.
class TokenLabelAccessible final : public QAccessibleWidget
{
public:
    explicit TokenLabelAccessible(TokenLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = static_cast<const TokenLabel*>(widget())->text().simplified();
        // The isolates that keep a name's direction apart on screen mean nothing read aloud; a reader that
        // spells them out would say them in the middle of a date or a hint.
        text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
        return text;
    }
};

} // namespace

TokenLabel::TokenLabel(const QString& text, const QFont& font, ColorPair color, QWidget* parent)
    : QWidget(parent), m_text(text), m_shade([color](const Look& look) { return look(color); })
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    installAccessibleFactory<TokenLabel, TokenLabelAccessible>();
}

void TokenLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TokenLabel::setShade(Shade shade)
{
    m_shade = std::move(shade);
    update();
}

void TokenLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TokenLabel::setWordWrap(bool wrap)
{
    m_wrap = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    // A fixed height would hold a wrapped text to its one-line height.
    policy.setVerticalPolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setSizePolicy(policy);
    updateGeometry();
}

QSize TokenLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize TokenLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

int TokenLabel::heightForWidth(int width) const
{
    if (!m_wrap)
        return sizeHint().height();
    const QFontMetricsF metrics(font());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, width, 10'000), int(m_alignment) | Qt::TextWordWrap, m_text);
    return int(std::ceil(std::max(bounds.height(), metrics.height())));
}

void TokenLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_shade(Look(this)));
    if (m_wrap) {
        painter.drawText(rect(), int(m_alignment) | Qt::TextWordWrap, m_text);
        return;
    }
    const QString shown = QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment), shown);
}
