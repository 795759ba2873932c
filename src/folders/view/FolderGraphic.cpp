/*
 * Draws the folder artwork: the back tab and panel, up to two link cards peeking from the folder,
 * the front panel with its gradient and shine, and an unread badge. The static paint() takes
 * everything it needs as arguments, so it can draw at any origin. The widget here simply calls it
 * with its own paint, peek list, unread count and Lift pose. Lift keeps one tween for the rise and
 * one for each card's fan, and pose() returns a snapshot of their values for a paint. FrameTicker
 * repaints while any of the tweens moves.
 */
#include "folders/view/FolderGraphic.h"

#include "base/HostText.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "folders/FolderTexts.h"
#include "media/SiteIconImages.h"
#include "motion/Motion.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

namespace {

// One peek card's position and tilt at rest and fully lifted; cardPlace interpolates between the
// two.
struct PeekRest
{
    double x;
    double restY;
    double liftedY;
    double restDegrees;
    double liftedDegrees;
};
// Card 0 sits at x 20 and rises from y 8 to -6 while turning from -7 to -10 degrees; card 1 at x
// 70 rises from 8 to -9 and turns from 5 to 8.
constexpr std::array<PeekRest, FolderGraphic::kPeekCount> kPeeks{{{20, 8, -6, -7, -10}, {70, 8, -9, 5, 8}}};
// Delay given to the second card's animation so the two cards do not fan out together.
constexpr double kSecondCardDelay = 0.04;

QFont textFont(double size, QFont::Weight weight)
{
    return Fonts::rounded(size, weight);
}

// Up to two lines of `text` in `width`, the second elided at its end when the text goes on.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    // setLineWidth must come before textStart and textLength are read, since the layout breaks the
    // line only once its width is known.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The second line takes everything left from its start and elides it, so no third line is
        // ever made.
        if (lines.size() == 1) {
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

FolderGraphic::CardPlace FolderGraphic::cardPlace(int index, double fan)
{
    const PeekRest& rest = kPeeks.at(size_t(index));
    // A straight blend by fan: for card 0 at fan 0.5 the top-left is (20, 1) and the tilt is -8.5
    // degrees.
    return {QPointF(rest.x, rest.restY + (rest.liftedY - rest.restY) * fan),
            rest.restDegrees + (rest.liftedDegrees - rest.restDegrees) * fan};
}

FolderGraphic::Lift::Lift(const ControlKit& kit)
    : m_kit(kit), m_rise(kit.clock), m_fan{Tween(kit.clock), Tween(kit.clock)}
{}

void FolderGraphic::Lift::set(bool lifted)
{
    // Setting the state it already has does nothing, so a running animation is not restarted.
    if (lifted == m_lifted)
        return;
    m_lifted = lifted;
    const double target = lifted ? 1 : 0;
    if (m_kit.motion.reduced()) {
        m_rise.set(target);
        for (Tween& card : m_fan)
            card.set(target);
        return;
    }
    m_rise.animate(target, Motion::snappy());
    m_fan[0].animate(target, Motion::snappy());
    // Only the second card waits kSecondCardDelay; the rise and the first card start at once.
    m_fan[1].animate(target, Motion::snappy(), kSecondCardDelay);
}

FolderGraphic::Pose FolderGraphic::Lift::pose() const
{
    return {m_rise.value(), {m_fan[0].value(), m_fan[1].value()}};
}

bool FolderGraphic::Lift::moving() const
{
    return m_rise.moving() || m_fan[0].moving() || m_fan[1].moving();
}

QRectF FolderGraphic::badgeRect(qsizetype unread)
{
    const QFontMetricsF metrics(textFont(DS::Type::caption, QFont::Bold));
    constexpr auto& art = DS::Style::folderArt;
    // The pill fits the count text plus padding, and the rect is anchored badgeInset in from the
    // artwork's bottom-right corner.
    const QSizeF size(metrics.horizontalAdvance(FolderTexts::unread(unread)) + 2 * art.badgePadX,
                      metrics.height() + 2 * art.badgePadY);
    return {QPointF(kSize.width() - art.badgeInset - size.width(), kSize.height() - art.badgeInset - size.height()),
            size};
}

void FolderGraphic::paint(QPainter& painter, const QPointF& origin, const FolderPaint& paint,
                          const QList<SavedLink>& peek, const Pose& pose, qsizetype unread, const Look& look,
                          SiteIconImages* icons)
{
    // save and restore around all the drawing leave the caller's painter as it was, whatever
    // origin and rise were applied.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole artwork moves up by rise(pose), so peek cards and badge lift with it.
    painter.translate(origin + QPointF(0, -rise(pose)));

    constexpr auto& art = DS::Style::folderArt;
    painter.fillPath(Shapes::uneven(art.tab, art.tabCorners), look(paint.back));
    painter.fillPath(Shapes::uneven(art.back, art.backCorners), look(paint.back));

    // Cards are drawn after the back and before the front, so the front panel covers their lower
    // parts and only their tops peek out.
    for (int i = 0; i < std::min<qsizetype>(peek.size(), kPeekCount); ++i) {
        const CardPlace place = cardPlace(i, pose.fan.at(size_t(i)));
        painter.save();
        const QPointF centre = place.topLeft + QPointF(kPeekSize.width() / 2, kPeekSize.height() / 2);
        // Each card turns about its own centre: move to the centre, rotate, then step back half
        // its size so it paints from (0, 0).
        painter.translate(centre);
        painter.rotate(place.degrees);
        painter.translate(-kPeekSize.width() / 2, -kPeekSize.height() / 2);
        paintPeekCard(painter, peek.at(i), look, icons);
        painter.restore();
    }

    const QRectF front = art.front;
    const QPainterPath frontShape = Shapes::uneven(front, art.frontCorners);
    Shadow::paint(painter, frontShape, DS::Shadows::folderFront.style(look));
    QLinearGradient gradient(front.topLeft(), front.bottomLeft());
    gradient.setColorAt(0, look(paint.front));
    gradient.setColorAt(1, look(paint.front2));
    painter.fillPath(frontShape, gradient);
    // A 1-point shine line across the top of the front panel, inset from both sides.
    painter.fillRect(QRectF(front.left() + art.shineInset, front.top(), front.width() - 2 * art.shineInset, 1),
                     look(DS::folderShine));

    // No badge is drawn for zero unread.
    if (unread > 0) {
        const QRectF badge = badgeRect(unread);
        painter.fillPath(Shapes::rounded(badge, badge.height() / 2), look(DS::folderBadge));
        painter.setFont(textFont(DS::Type::caption, QFont::Bold));
        painter.setPen(look(DS::folderBadgeText));
        painter.drawText(badge, Qt::AlignCenter, FolderTexts::unread(unread));
    }
    painter.restore();
}

void FolderGraphic::paintPeekCard(QPainter& painter, const SavedLink& link, const Look& look, SiteIconImages* icons)
{
    painter.save();
    const QRectF card(QPointF(0, 0), kPeekSize);
    const QPainterPath shape = Shapes::rounded(card, DS::Radius::barButton);
    Shadow::paint(painter, shape, DS::Shadows::peekCard.style(look));
    painter.fillPath(shape, look(DS::peekPaper));

    constexpr auto& art = DS::Style::folderArt;
    const double pad = art.peekPadding;
    const double width = card.width() - 2 * pad;
    const QRectF iconBox(pad, pad, art.peekIcon, art.peekIcon);
    painter.save();
    painter.setClipPath(Shapes::rounded(iconBox, DS::Radius::paper));
    // With no icon source, or no icon for the URL, an empty image goes to RowPaint::siteIcon.
    const std::optional<SiteIconImages::Icon> icon = icons ? icons->icon(link.url) : std::nullopt;
    RowPaint::siteIcon(painter, iconBox, art.peekIcon, Qt::transparent, icon ? icon->image : QImage(), false, look);
    painter.restore();

    const QFont titleFont = textFont(art.peekTitle, QFont::Bold);
    painter.setFont(titleFont);
    painter.setPen(look(DS::peekTitle));
    const double lineHeight = QFontMetricsF(titleFont).lineSpacing();
    double y = iconBox.bottom() + art.peekIconGap;
    for (const QString& line : twoLines(link.title, titleFont, width)) {
        painter.drawText(QRectF(pad, y, width, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        y += lineHeight;
    }
    const QFont hostFont = textFont(art.peekHost, QFont::Normal);
    painter.setFont(hostFont);
    painter.setPen(look(DS::peekHost));
    const QFontMetricsF hostMetrics(hostFont);
    const QString host = hostMetrics.elidedText(HostText::displayHost(link.url), Qt::ElideRight, width);
    // The host line sits at a fixed offset below room for the title, so it stays in place whether
    // the title took one line or two.
    painter.drawText(QRectF(pad, iconBox.bottom() + art.peekIconGap + art.peekTitleRoom + art.peekHostGap, width,
                            hostMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, host);
    painter.restore();
}

FolderGraphic::FolderGraphic(const ControlKit& kit, SiteIconImages* icons, QWidget* parent)
    : QWidget(parent), m_lift(kit), m_icons(icons),
      m_ticker(new FrameTicker(this, this, [this] { return m_lift.moving(); }))
{
    setFixedSize(kSize.toSize());
    // A FolderGraphic made with icons repaints whenever the icon store reports a change, so site
    // icons fill in as they arrive.
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

void FolderGraphic::setPaint(const FolderPaint& paint)
{
    m_paint = paint;
    update();
}

void FolderGraphic::setPeek(const QList<SavedLink>& peek)
{
    // Only the first kPeekCount links are kept, matching what paint() can draw.
    m_peek = peek.mid(0, kPeekCount);
    update();
}

void FolderGraphic::setUnread(qsizetype unread)
{
    m_unread = unread;
    update();
}

void FolderGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), m_paint, m_peek, m_lift.pose(), m_unread, Look(this), m_icons);
}
