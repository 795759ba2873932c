/*
 * Gives the gallery's drawn pages one widget, Sheet, which fills itself with the window colour of
 * the current Look and then hands the painter to a single drawing function. Alongside it are the
 * shared margin, a colour's hex label, the page title and captions.
 */
#pragma once

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Tokens.h"

#include <QPainter>
#include <QWidget>
#include <functional>

// What the gallery's drawn pages share: a page painted by one function, its title and captions.
namespace Gallery {

using Draw = std::function<void(QPainter&, const Look&)>;

// A page drawn by one function on the window background.
class Sheet : public QWidget
{
public:
    Sheet(QSize size, Draw draw) : m_size(size), m_draw(std::move(draw)) {}
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The Look is made from this widget at each paint, so the colours follow whichever
        // appearance is applied when the page is rendered.
        const Look look(this);
        painter.fillRect(rect(), look(DS::window));
        m_draw(painter, look);
    }

private:
    QSize m_size;
    Draw m_draw;
};

constexpr int kMargin = 24;

inline QString hex(const QColor& color)
{
    // Only the RGB bits, zero-padded to six upper-case digits. Alpha below 255 adds a percentage
    // rounded to a tenth: alpha 128 gives alphaF 0.50196, 501.96 rounds to 502, shown as " 50.2%".
    QString text = QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    if (color.alpha() < 255)
        text += QStringLiteral(" %1%").arg(qRound(color.alphaF() * 1000) / 10.0);
    return text;
}

inline void title(QPainter& p, const Look& look, const QString& text)
{
    p.setFont(Fonts::wordmark(22));
    p.setPen(look(DS::ink));
    // The title sits in a fixed band from 14 to 46 pixels down, 900 wide from the margin.
    p.drawText(QRectF(kMargin, 14, 900, 32), Qt::AlignLeft | Qt::AlignVCenter, text);
}

inline void caption(QPainter& p, const Look& look, const QRectF& box, const QString& text,
                    const ColorPair& color = DS::muted, qreal size = 11, QFont::Weight weight = QFont::Normal)
{
    p.setFont(Fonts::rounded(size, weight));
    p.setPen(look(color));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace Gallery
