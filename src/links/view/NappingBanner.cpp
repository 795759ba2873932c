/*
 * Draws a rounded strip with an hourglass icon, a sentence about napping links with the count in
 * bold, a "Wake or toss" button and a small hide button, and can fade itself away. Clicking hide
 * calls fadeOut(), and the frame ticker then calls stepFade() on each frame. stepFade() adds an
 * opacity effect while the fade is below 1, caps the height by the fade value, and hides the
 * widget once the fade stops moving. Height follows width through heightForWidth().
 * heightForWidth(), stripRect(), paintEvent() and lines() all lay out the sentence with
 * layOutSentence() in the same room, so their sizes agree.
 */
#include "links/view/NappingBanner.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "links/LinksHeader.h"
#include "motion/Motion.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr const auto& kBanner = DS::Style::nappingBanner;

QFont bannerFont(double size, QFont::Weight weight)
{
    return Fonts::rounded(size, weight);
}

class ReviewButton final : public QAbstractButton
{
public:
    explicit ReviewButton(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Wake or toss"));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(bannerFont(DS::Type::callout, QFont::Bold));
        // Width is the text's advance plus 20 pixels and height is the line height plus 6, each
        // rounded up so the label is never clipped.
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 20)), int(std::ceil(metrics.height() + 6))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        const QRectF bounds = rect();
        painter.fillPath(Shapes::rounded(bounds, DS::Radius::chip), look(DS::card));
        painter.setPen(QPen(look(DS::border), 1));
        // The 1-pixel border is inset half a pixel with a radius half a pixel smaller, so the pen
        // falls on whole pixels inside the fill.
        painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::chip - 0.5));
        painter.setFont(bannerFont(DS::Type::callout, QFont::Bold));
        painter.setPen(look(DS::ink));
        painter.drawText(bounds, Qt::AlignCenter, text());
    }
};

class HideButton final : public QAbstractButton
{
public:
    explicit HideButton(QWidget* parent) : QAbstractButton(parent)
    {
        const QString help = QStringLiteral("Hide until more links start napping");
        setToolTip(help);
        setAccessibleName(help);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {int(kBanner.hide), int(kBanner.hide)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        const double side = 10.5;
        // The 10.5-pixel icon is centred: its top-left is half of the widget size minus the icon
        // side.
        RowPaint::icon(painter, QRectF(QPointF(width() - side, height() - side) / 2, QSizeF(side, side)),
                       QStringLiteral("x-bold"), look(DS::muted));
    }
};

} // namespace

NappingBanner::NappingBanner(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_fade(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return stepFade(); })), m_review(new ReviewButton(this)),
      m_hide(new HideButton(this))
{
    m_review->setObjectName(QStringLiteral("reviewButton"));
    m_hide->setObjectName(QStringLiteral("hideButton"));
    connect(m_review, &QAbstractButton::clicked, this, &NappingBanner::reviewClicked);
    // The fade starts before the count is stored, so the pane's refresh that follows leaves it running.
    connect(m_hide, &QAbstractButton::clicked, this, [this] {
        fadeOut();
        emit hideClicked(m_count);
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height-for-width lets layouts ask heightForWidth() as the sentence wraps onto more or fewer
    // lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NappingBanner::setShown(bool shown)
{
    if (shown) {
        // Showing cancels a running fade and resets it to full. The immediate stepFade() drops the
        // opacity effect and lifts the height cap before the widget appears.
        m_fading = false;
        m_fade.set(1);
        stepFade();
        show();
    } else if (!m_fading) {
        hide();
    }
}

void NappingBanner::fadeOut()
{
    // With reduced motion, or when the banner is not visible, no fade starts and m_fading stays
    // false, so a later setShown(false) hides at once.
    if (m_kit.motion.reduced() || !isVisible())
        return;
    m_fading = true;
    // Setting 1 first makes a fade already under way restart from full opacity.
    m_fade.set(1);
    m_fade.animate(0, Motion::quick());
    // The ticker's callback returns stepFade()'s result, which tells it whether the fade is still
    // moving.
    m_ticker->kick();
}

bool NappingBanner::stepFade()
{
    const bool moving = m_fade.moving();
    // The fade is reset to 1 before hiding, so the next show starts opaque and the branch below
    // removes the effect.
    if (m_fading && !moving) {
        m_fading = false;
        m_fade.set(1);
        hide();
    }
    const double value = m_fade.value();
    // The effect renders the buttons too; it is there only while the banner fades.
    if (value < 1 && !m_effect) {
        m_effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_effect);
    } else if (value >= 1 && m_effect) {
        setGraphicsEffect(nullptr); // deletes it
        m_effect = nullptr;
    }
    if (m_effect)
        m_effect->setOpacity(value);
    // Clicks pass through the banner while it fades out.
    setAttribute(Qt::WA_TransparentForMouseEvents, m_fading);
    // The cap is the natural height times the fade value, so a natural 48 at 0.5 gives 24. At 1
    // the cap is lifted.
    setMaximumHeight(value >= 1 ? QWIDGETSIZE_MAX : int(std::round(heightForWidth(width()) * value)));
    return moving;
}

void NappingBanner::setCount(qsizetype count)
{
    // Set again after every change of the library: drawn again only when the count changed.
    if (count == m_count && !accessibleName().isEmpty())
        return;
    const QRectF before = stripRect();
    m_count = count;
    setAccessibleName(text());
    const QRectF strip = stripRect();
    // A different strip size means the sentence now takes a different number of lines, so the
    // whole banner is repainted.
    if (strip != before)
        return update();
    // The sentence alone, while it takes as many lines: the strip's icon and buttons stay as they are.
    const double x = strip.left() + kBanner.padX + kBanner.icon + kBanner.spacing;
    update(QRectF(x, strip.top(), std::max(0.0, textRoom(width())), strip.height()).toAlignedRect());
}

QString NappingBanner::text() const
{
    return LinksHeader::nappingTitle(m_count) + QString::fromUtf8(LinksHeader::kNappingTail);
}

double NappingBanner::textRoom(double width) const
{
    // Room left after both outer margins, both paddings, the icon, the spacing on each side of the
    // sentence, the review button, the spacing before the hide button, and the hide button. It can
    // go negative on narrow widths.
    return width - 2 * kBanner.outerX - 2 * kBanner.padX - kBanner.icon - kBanner.spacing - kBanner.spacing -
           m_review->sizeHint().width() - kBanner.spacing - kBanner.hide;
}

double NappingBanner::layOutSentence(QTextLayout& layout, double room) const
{
    const QString head = LinksHeader::nappingTitle(m_count);
    layout.setText(text());
    layout.setFont(bannerFont(DS::Type::callout, QFont::Normal));
    QTextCharFormat bold;
    bold.setFont(bannerFont(DS::Type::callout, QFont::Bold));
    bold.setForeground(Look(this)(DS::ink));
    QTextCharFormat plain;
    plain.setForeground(Look(this)(DS::body));
    // Two format ranges: the title part in bold ink, and the rest of the sentence in the plain
    // body colour.
    layout.setFormats({{0, int(head.size()), bold}, {int(head.size()), int(text().size() - head.size()), plain}});
    QTextOption option;
    // A word too long for the room is broken anywhere rather than overflowing the strip.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line is at least 1 pixel wide, so a negative room still produces a finite layout.
        line.setLineWidth(std::max(1.0, room));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int NappingBanner::heightForWidth(int width) const
{
    QTextLayout layout;
    const double sentence = layOutSentence(layout, textRoom(width));
    // The content height is the tallest of the icon, the hide button, the review button and the
    // wrapped sentence.
    const double line = std::max({kBanner.icon, kBanner.hide, double(m_review->sizeHint().height()), sentence});
    return int(std::ceil(kBanner.outerTop + 2 * kBanner.padY + line + kBanner.outerBottom));
}

QSize NappingBanner::sizeHint() const
{
    // 400 is only the preferred width; the height always comes from the current width.
    return {400, heightForWidth(width())};
}

QRectF NappingBanner::stripRect() const
{
    // At its natural height while the fade closes the space under it.
    return QRectF(kBanner.outerX, kBanner.outerTop, std::max(0.0, width() - 2 * kBanner.outerX),
                  heightForWidth(width()) - kBanner.outerTop - kBanner.outerBottom);
}

void NappingBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRectF strip = stripRect();
    // Both buttons are centred on the strip's midline, right-aligned: the hide button inside the
    // right padding, the review button one spacing to its left.
    const double mid = strip.center().y();
    double right = strip.right() - kBanner.padX;
    m_hide->setGeometry(int(std::round(right - kBanner.hide)), int(std::round(mid - kBanner.hide / 2)),
                        int(kBanner.hide), int(kBanner.hide));
    right -= kBanner.hide + kBanner.spacing;
    const QSize review = m_review->sizeHint();
    m_review->setGeometry(int(std::round(right - review.width())), int(std::round(mid - review.height() / 2.0)),
                          review.width(), review.height());
}

void NappingBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF strip = stripRect();
    painter.fillPath(Shapes::rounded(strip, DS::Radius::sheet), look(DS::field));
    const double mid = strip.center().y();
    double x = strip.left() + kBanner.padX;
    RowPaint::icon(painter, QRectF(x, mid - kBanner.icon / 2, kBanner.icon, kBanner.icon),
                   QStringLiteral("hourglass-medium-duotone"), look(DS::navIcon));
    x += kBanner.icon + kBanner.spacing;

    // Two runs, the count in bold, wrapping onto a second line when the strip is narrow.
    QTextLayout layout;
    const double height = layOutSentence(layout, textRoom(width()));
    // The sentence block is centred vertically on the strip's midline, however many lines it wraps
    // to.
    layout.draw(&painter, QPointF(x, mid - height / 2));
}

int NappingBanner::lines() const
{
    QTextLayout layout;
    layOutSentence(layout, textRoom(width()));
    // Counts lines with the same room that paintEvent() uses, so it matches what is drawn.
    return layout.lineCount();
}
