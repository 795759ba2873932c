/*
 * Paints a preview of the review card into an offscreen image, greys that image by the current
 * saturation, then draws it rotated about the widget's centre at the current opacity. Three tweens
 * hold tilt, saturation and opacity. setPublic retargets all three together and kicks the frame
 * ticker, which keeps repainting while any of them still moves. setCard stores the fields and asks
 * for new geometry only when the shown quote changes. The height comes from heightForWidth, which
 * measures the quote with the same text layout that paintBlock draws with.
 */
#include "feedback/view/ReviewPreview.h"

#include "base/Graphemes.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "feedback/FeedbackSender.h"
#include "feedback/view/FeedbackControls.h"
#include "motion/Motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

using namespace FeedbackStyle;

namespace {

constexpr const auto& kReviewPreview = DS::Style::feedback;

// One curve is built on first use and shared by all three tweens, so tilt, saturation and opacity
// move in step.
const MotionCurve& lookCurve()
{
    static const MotionCurve curve = MotionCurve::bezier(0.22, 1, 0.36, 1, 0.4);
    return curve;
}

QString placeholder()
{
    return QStringLiteral("Your words show up here as you type.");
}

// An empty quote shows the placeholder without quote marks; any other text, even white space
// alone, is wrapped in typographic quotes.
QString quoted(const QString& quote)
{
    return quote.isEmpty() ? placeholder() : QStringLiteral("\u201C") + quote + QStringLiteral("\u201D");
}

// Lays the text out in lines of `width` and draws it from `top` when a painter is given; returns its height.
double layoutText(const QString& text, const QFont& font, double width, QPainter* painter = nullptr,
                  QPointF origin = {})
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Word boundaries come first, but a word longer than the width breaks anywhere, so no line
    // runs past the card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Each line takes the full width and stacks under the one before; the sum of the line heights
    // is the height returned.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Measuring and drawing share this path, so the height heightForWidth reserves matches what
    // paintBlock draws.
    if (painter)
        layout.draw(painter, origin);
    return y;
}

// Greys an image towards its luminance: 1 keeps the colours, 0 is grey.
void saturate(QImage& image, double amount)
{
    // At full saturation or above the pixels are left as they are, so the public look needs no
    // pass over the image.
    if (amount >= 1)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double grey = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
            const auto mix = [&](int channel) {
                // The image is premultiplied, so each channel is clamped to the pixel's alpha to
                // stay valid; amount 0.2 on (200, 100, 0) gives grey 114.04, then red 131, green
                // 111, blue 91.
                return std::clamp(int(std::lround(grey + amount * (channel - grey))), 0, qAlpha(pixel));
            };
            line[x] = qRgba(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

} // namespace

// The ticker's predicate keeps frames coming only while at least one tween moves; saturation and
// opacity start at 1, the public look.
ReviewPreview::ReviewPreview(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_motion(motion), m_tilt(clock), m_saturation(clock, 1), m_opacity(clock, 1),
      m_ticker(new FrameTicker(this, this,
                               [this] { return m_tilt.moving() || m_saturation.moving() || m_opacity.moving(); }))
{
    setObjectName(QStringLiteral("reviewPreview"));
    // The height is fixed per width and comes from heightForWidth.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ReviewPreview::avatarLetter(const QString& name, bool anonymous)
{
    if (anonymous)
        return QStringLiteral("B");
    return Graphemes::left(name, 1).toUpper();
}

void ReviewPreview::setCard(const Card& card)
{
    // Only a change in the shown quote can change the height; rating, name or role edits just
    // repaint.
    const bool taller = quoted(card.quote) != quoted(m_card.quote);
    m_card = card;
    if (taller)
        updateGeometry();
    update();
}

void ReviewPreview::setPublic(bool published)
{
    // Before the first call m_set is false, so even a call that matches the default m_public still
    // sets the tweens.
    if (m_set && published == m_public)
        return;
    const double tilt = published ? kTilt : 0;
    const double saturation = published ? 1 : kPrivateSaturation;
    const double opacity = published ? 1 : kPrivateOpacity;
    // The first call and reduced motion jump straight to the targets; every later change animates
    // all three along the same curve.
    if (!m_set || m_motion.reduced()) {
        m_tilt.set(tilt);
        m_saturation.set(saturation);
        m_opacity.set(opacity);
    } else {
        m_tilt.animate(tilt, lookCurve());
        m_saturation.animate(saturation, lookCurve());
        m_opacity.animate(opacity, lookCurve());
    }
    m_set = true;
    m_public = published;
    // The ticker is kicked so frames start now; its predicate stops them once no tween moves.
    m_ticker->kick();
}

double ReviewPreview::quoteHeight(double width) const
{
    return layoutText(quoted(m_card.quote), OB::display(19), width);
}

int ReviewPreview::heightForWidth(int width) const
{
    // The quote's width is the widget width less both insets on each side. The height then adds,
    // in paintBlock's order, the insets, strip, gaps, star row, wrapped quote and avatar.
    const double card = width - 2 * kReviewPreview.previewBlockInset - 2 * kReviewPreview.previewCardInset;
    return int(std::ceil(kReviewPreview.previewBlockInset + kReviewPreview.previewStrip + kReviewPreview.previewGap +
                         kReviewPreview.previewCardInset + kReviewPreview.previewStar + kReviewPreview.previewGap +
                         quoteHeight(card) + kReviewPreview.previewGap + kReviewPreview.previewAvatar +
                         kReviewPreview.previewCardInset + kReviewPreview.previewBlockInset));
}

QSize ReviewPreview::sizeHint() const
{
    // The hint asks for a 304-wide widget and the height that width needs.
    return {304, heightForWidth(304)};
}

void ReviewPreview::paintBlock(QPainter& painter, const QRectF& bounds) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillPath(Shapes::rounded(bounds, DS::Radius::group), OB::color(OB::paper));
    double x = bounds.left() + kReviewPreview.previewBlockInset;
    double y = bounds.top() + kReviewPreview.previewBlockInset;
    const double inner = bounds.width() - 2 * kReviewPreview.previewBlockInset;

    // The address strip: three dots, then the site.
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::avatar));
    constexpr double kDot = kReviewPreview.previewDot;
    constexpr double kPitch = kReviewPreview.previewDotPitch;
    constexpr int kDots = kReviewPreview.previewDots;
    for (int i = 0; i < kDots; ++i)
        painter.drawEllipse(QRectF(x + i * kPitch, y + (kReviewPreview.previewStrip - kDot) / 2, kDot, kDot));
    painter.setFont(mono(DS::Type::caption));
    painter.setPen(OB::color(OB::mute));
    painter.drawText(QRectF(x + kDots * kPitch, y, inner - kDots * kPitch, kReviewPreview.previewStrip),
                     Qt::AlignLeft | Qt::AlignVCenter, FeedbackSender::kMakerDomain);
    y += kReviewPreview.previewStrip + kReviewPreview.previewGap;

    // The card.
    const QRectF card(x, y, inner, bounds.bottom() - kReviewPreview.previewBlockInset - y);
    // The card runs down to the bottom inset, so a widget taller than heightForWidth gives a
    // taller card rather than moving its content.
    painter.fillPath(Shapes::rounded(card, DS::Radius::panel), OB::color(OB::white));
    const double cx = card.left() + kReviewPreview.previewCardInset;
    double cy = card.top() + kReviewPreview.previewCardInset;
    const double cardInner = card.width() - 2 * kReviewPreview.previewCardInset;
    for (int n = 1; n <= 5; ++n) {
        // With no rating every star is dark; with a rating, stars up to it are dark and the rest
        // use the off colour, so rating 3 darkens three of five.
        const bool dark = m_card.rating == 0 || n <= m_card.rating;
        DuoIcon::shared().paint(painter,
                                QRectF(cx + (n - 1) * (kReviewPreview.previewStar + kReviewPreview.previewStarGap), cy,
                                       kReviewPreview.previewStar, kReviewPreview.previewStar),
                                QStringLiteral("star-fill"), dark ? OB::color(OB::ink) : OB::color(OB::previewStarOff));
    }
    cy += kReviewPreview.previewStar + kReviewPreview.previewGap;
    // Only the placeholder uses the hint colour; a quote of white space counts as text and uses
    // ink.
    painter.setPen(m_card.quote.isEmpty() ? OB::color(OB::quoteHint) : OB::color(OB::ink));
    // Advances past the wrapped quote at the card's inner width, the same width quoteHeight uses.
    cy += layoutText(quoted(m_card.quote), OB::display(19), cardInner, &painter, QPointF(cx, cy)) +
          kReviewPreview.previewGap;

    // The person.
    const QRectF avatar(cx, cy, kReviewPreview.previewAvatar, kReviewPreview.previewAvatar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::lime));
    painter.drawEllipse(avatar);
    painter.setFont(OB::display(13));
    painter.setPen(OB::color(OB::ink));
    painter.drawText(avatar, Qt::AlignCenter, avatarLetter(m_card.name, m_card.anonymous));
    const double nx = cx + kReviewPreview.previewAvatar + 10;
    const double nameWidth = card.right() - kReviewPreview.previewCardInset - nx;
    const QFont nameFont = ui(DS::Type::body, QFont::DemiBold);
    const QFont roleFont = ui(DS::Type::footnote);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double roleHeight = QFontMetricsF(roleFont).height();
    // Name and role, with one point between them, are centred as a block on the avatar's height.
    const double top = cy + (kReviewPreview.previewAvatar - nameHeight - 1 - roleHeight) / 2;
    painter.setFont(nameFont);
    painter.drawText(QRectF(nx, top, nameWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(m_card.name, Qt::ElideRight, nameWidth));
    painter.setFont(roleFont);
    painter.setPen(OB::color(OB::mute));
    // An empty role falls back to a fixed label.
    const QString role = m_card.role.isEmpty() ? QStringLiteral("Brambin user") : m_card.role;
    painter.drawText(QRectF(nx, top + nameHeight + 1, nameWidth, roleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(roleFont).elidedText(role, Qt::ElideRight, nameWidth));
}

void ReviewPreview::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The block is drawn at device pixels first because saturate works pixel by pixel; the
    // rotation and opacity then act on the finished image.
    QImage block(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    block.setDevicePixelRatio(ratio);
    block.fill(Qt::transparent);
    {
        // The painter is scoped so it has ended before saturate reads and writes the pixels.
        QPainter painter(&block);
        paintBlock(painter, QRectF(rect()));
    }
    saturate(block, saturation());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(shown());
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(tilt());
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), block);
}
