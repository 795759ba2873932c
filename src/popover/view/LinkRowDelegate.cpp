/*
 * Paints the rows of the popover's link list from MenuContent and keeps timing state for each
 * link. paint looks up the link for the row, builds a Row through row(), adds selection and hover,
 * and applies the slide and fade from entered(). It then hands everything to the static paintRow,
 * which draws without touching the delegate. Two mutable hashes keyed by link id hold when a link
 * was first painted, which drives the flash and the shimmer phase, and when enter() was called,
 * which drives the slide-in. The caller resets m_animating with beginFrame before a paint pass;
 * paint raises it for any row that still moves.
 */
#include "popover/view/LinkRowDelegate.h"

#include "base/Clock.h"
#include "base/HostText.h"
#include "base/Prefs.h"
#include "base/ShownText.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/NewFlash.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "linkactions/LinkDates.h"
#include "motion/Motion.h"
#include "popover/MenuContent.h"
#include "widgets/Favicon.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// A missing Boolean reads as true: the row's switches are on unless turned off.
bool onUnlessOff(const Defaults& defaults, const QString& key)
{
    // A missing key gives true; a stored key gives its own value.
    return !defaults.holdsBool(key) || defaults.boolValue(key);
}

} // namespace

LinkRowDelegate::LinkRowDelegate(const MenuContent& content, const Motion& motion, SiteIconImages* icons,
                                 QObject* parent)
    : QStyledItemDelegate(parent), m_content(content), m_motion(motion), m_icons(icons)
{}

QSize LinkRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row has the same fixed height, and the width follows the view.
    return {option.rect.width(), int(DS::Style::popoverList.rowHeight)};
}

void LinkRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows beyond MenuContent's count paint nothing.
    if (index.row() >= m_content.count())
        return;
    ++m_rowsPainted;
    const SavedLink& link = m_content.item(index.row());
    Row row = this->row(link);
    row.selected = index.row() == m_content.currentRow();
    row.hovering = option.state.testFlag(QStyle::State_MouseOver);
    // This matches row()'s own conditions: a fading flash, or a shimmer, which runs only when
    // motion isn't reduced.
    if (row.flash > 0 || (link.isSorting(row.autoSort) && !m_motion.reduced()))
        m_animating = true;

    const double in = entered(link.id);
    painter->save();
    if (in < 1) {
        m_animating = true;
        painter->setOpacity(in);
        // A row part of the way in sits above its place and is partly transparent. At in = 0.25 it
        // is 0.75 of a row height up at 25% opacity. save and restore keep this from reaching the
        // next row.
        painter->translate(0, -(1 - in) * DS::Style::popoverList.rowHeight);
    }
    paintRow(*painter, QRectF(option.rect), link, row, Look(option.widget));
    painter->restore();
}

LinkRowDelegate::Row LinkRowDelegate::row(const SavedLink& link) const
{
    const Defaults& defaults = m_content.defaults();
    Row row;
    // Preferences are read on every paint, so a toggle shows on the next repaint.
    row.showSiteIcons = onUnlessOff(defaults, QStringLiteral("showSiteIcons"));
    row.highlightUnread = onUnlessOff(defaults, QStringLiteral("showUnreadDots"));
    row.autoSort = Prefs::autoSort(defaults);
    row.now = m_content.clock().now();
    if (row.showSiteIcons && m_icons)
        row.icon = m_icons->icon(link.url);

    // The first time a link id reaches row(), the time is recorded; later calls reuse it. Because
    // row() runs from paint, this is when the link was first drawn.
    auto shown = m_shownAt.constFind(link.id);
    if (shown == m_shownAt.cend())
        shown = m_shownAt.insert(link.id, row.now);
    row.flash = NewFlash::litAt(link.savedAt, *shown, row.now);
    if (link.isSorting(row.autoSort) && !m_motion.reduced())
        row.shimmerPhase = Shimmer::phaseAt(double(shown->msecsTo(row.now)) / 1000.0);
    return row;
}

void LinkRowDelegate::enter(const QUuid& id)
{
    // QHash::insert replaces an existing entry, so calling this again restarts the slide.
    m_entering.insert(id, m_content.clock().now());
}

double LinkRowDelegate::entered(const QUuid& id) const
{
    const auto found = m_entering.constFind(id);
    if (found == m_entering.cend())
        return 1;
    const double seconds = double(found->msecsTo(m_content.clock().now())) / 1000.0;
    // A finished slide, or any slide under reduced motion, is dropped from the hash so the row
    // reads as settled. This const method can do that because the hash is mutable.
    if (seconds >= Motion::gentle().seconds() || m_motion.reduced()) {
        m_entering.erase(found);
        return 1;
    }
    // The max guards against a clock that reads earlier than the start. The clamp keeps the eased
    // value, and so the opacity and offset, within 0 to 1.
    return std::clamp(Motion::gentle().valueAt(std::max(0.0, seconds)), 0.0, 1.0);
}

namespace {
constexpr auto& kList = DS::Style::popoverList;
} // namespace

void LinkRowDelegate::paintRow(QPainter& painter, const QRectF& rect, const SavedLink& link, const Row& row,
                               const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The flash goes under everything else in the row.
    if (row.flash > 0)
        NewFlash::paint(painter, rect, look(DS::newFlash), row.flash, DS::Style::popoverList.rowRadius);
    // Only unselected rows get the hover wash.
    if (row.hovering && !row.selected)
        Shapes::fillRounded(painter, rect, DS::Style::popoverList.rowRadius, look(DS::hoverWash), kList.hover);

    qreal x = rect.left() + kList.rowPadding;
    const qreal right = rect.right() - kList.rowPadding;
    if (row.showSiteIcons) {
        const QRectF box(x, rect.center().y() - kList.siteIcon / 2, kList.siteIcon, kList.siteIcon);
        // The glyph's backing colour switches to the card colour on the selected row.
        Favicon::paint(painter, box, kList.siteGlyph, look(row.selected ? DS::card : DS::field), row.icon, false, look);
        x += kList.siteIcon + kList.siteIconGap;
    }

    // The trailing item: the filing badge or the age.
    const QFont badgeFont = Fonts::rounded(DS::Type::footnote, QFont::DemiBold);
    const QFont ageFont = Fonts::rounded(DS::Type::footnote, QFont::Normal);
    // The trailing item is measured first so the title and host can leave room for it.
    qreal trailing = 0;
    if (link.isSorting(row.autoSort)) {
        const QString text = QStringLiteral("Sorting…");
        const QFontMetricsF metrics(badgeFont);
        constexpr double kTextLeft = kList.badgeLead + kList.badgeIcon + kList.badgeIconGap;
        // The capsule is as tall as the font height rounded up plus padding above and below. Its
        // radius is half that height, which makes a pill.
        const qreal height = std::ceil(metrics.height()) + 2 * kList.badgePadY;
        const qreal width = kTextLeft + metrics.horizontalAdvance(text) + kList.badgeTrail;
        const QRectF badge(right - width, rect.center().y() - height / 2, width, height);
        const QPainterPath capsule = Shapes::rounded(badge, height / 2);
        painter.fillPath(capsule, look.soft());
        DuoIcon::shared().paint(painter,
                                QRectF(badge.left() + kList.badgeLead, badge.center().y() - kList.badgeIcon / 2,
                                       kList.badgeIcon, kList.badgeIcon),
                                QStringLiteral("sparkle-duotone"), look.accent());
        painter.setFont(badgeFont);
        painter.setPen(look(DS::quiet));
        painter.drawText(
            QRectF(badge.left() + kList.badgeLead + kList.badgeIcon + kList.badgeIconGap, badge.top(), width, height),
            Qt::AlignLeft | Qt::AlignVCenter, text);
        // The shimmer is drawn only when a phase was set.
        if (row.shimmerPhase > -1)
            Shimmer::paintBand(painter, capsule, badge, row.shimmerPhase);
        trailing = width;
    } else {
        const QString age = LinkDates::shortDate(link.savedAt, row.now);
        trailing = QFontMetricsF(ageFont).horizontalAdvance(age);
        painter.setFont(ageFont);
        painter.setPen(look(DS::muted));
        painter.drawText(QRectF(right - trailing, rect.top(), trailing + 1, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, age);
    }

    // The width is floored at zero for narrow rows. For example, right 300, trailing 40, gap 8 and
    // x 40 give 212.
    const qreal textWidth = std::max<qreal>(0, right - trailing - kList.textGap - x);
    // A link counts as unread when highlighting is on and it has no opened time.
    const bool unread = row.highlightUnread && !link.openedAt;
    const QFont titleFont = Fonts::rounded(DS::Type::body, unread ? QFont::DemiBold : QFont::Normal);
    painter.setFont(titleFont);
    painter.setPen(look(unread ? DS::ink : DS::body));
    // The title is collapsed to one line and elided to the width left beside the trailing item.
    // ShownText::title is given both the title and the URL.
    painter.drawText(QRectF(x, rect.top() + kList.rowPadY, textWidth, kList.titleLine),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(ShownText::oneLine(ShownText::title(link.title, link.url)),
                                                         Qt::ElideRight, textWidth));
    const QFont hostFont = Fonts::rounded(DS::Type::footnote, QFont::Normal);
    painter.setFont(hostFont);
    painter.setPen(look(DS::muted));
    // The host line sits below the title at rowPadY + titleLine + lineGap.
    painter.drawText(QRectF(x, rect.top() + kList.rowPadY + kList.titleLine + kList.lineGap, textWidth, kList.hostLine),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(hostFont).elidedText(ShownText::oneLine(HostText::displayHost(link.url)),
                                                        Qt::ElideRight, textWidth));
    painter.restore();
}
