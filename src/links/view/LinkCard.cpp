/*
 * Lays out and paints one card of the links grid. height() and layout() use the same titleHeight()
 * and folderRowHeight() that paint() uses, so the space the grid gives a card matches what paint()
 * fills. paint() raises the card by its lift and casts a shadow blended between the rest and hover
 * tokens. It then fills the card, draws the cover clipped to the rounded shape and adds the tick
 * box. After that come the title with its unread dot, the host row and the folder row, and last
 * the border over everything. Each row's top is stepped down from the title box in the same sums
 * that height() adds.
 */
#include "links/view/LinkCard.h"

#include "base/HostText.h"
#include "base/ShownText.h"
#include "design/ControlStyles.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/TextLines.h"
#include "design/controls/RowPaint.h"
#include "design/controls/TickBox.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "linkactions/LinkDates.h"
#include "widgets/Favicon.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont titleFont()
{
    return Fonts::rounded(DS::Type::body, QFont::DemiBold);
}

double titleHeight()
{
    // The title box is two title-font lines tall, rounded up, or kTitleMinHeight if that is
    // taller. A small font therefore still leaves the card its minimum height.
    return std::max(LinkCard::kTitleMinHeight, std::ceil(2 * QFontMetricsF(titleFont()).lineSpacing()));
}

constexpr const auto& kLinkCard = DS::Style::linkCard;

double folderRowHeight()
{
    // Fits the taller of the pill's icon and a caption line, plus padding above and below. paint()
    // uses the same value as the pill's height and as the row's height.
    return std::max(kLinkCard.pillIcon, QFontMetricsF(Fonts::rounded(DS::Type::caption, QFont::Medium)).height()) +
           2 * kLinkCard.pillPadY;
}

// Up to two lines of the title, the second elided; answers the first line's baseline.
double drawTitle(QPainter& painter, const QRectF& box, const QString& title)
{
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double y = box.top();
    // TextLines::first() yields at most two lines, and each one is drawn on its own baseline, one
    // line spacing below the last.
    for (const QString& line : TextLines::first(title, font, box.width(), 2)) {
        painter.drawText(QPointF(box.left(), y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    return box.top() + metrics.ascent();
}

} // namespace

double LinkCard::height(double width)
{
    // Adds the rows from top to bottom in the same order paint() steps through them. A change to
    // paint()'s spacing has to be made here as well, or the drawing and the height the grid
    // reserves will disagree.
    return PreviewCover::height(width) + kLinkCard.titleTop + titleHeight() + kLinkCard.rowGap + kLinkCard.hostRow +
           kLinkCard.rowGap + kLinkCard.folderRowExtra + folderRowHeight() + kLinkCard.bottom;
}

LinkCard::Geometry LinkCard::layout(const QRectF& card)
{
    Geometry g;
    g.card = card;
    // The cover spans the card's full width at PreviewCover's height for that width. The title box
    // and every row below hang from its bottom.
    g.cover = QRectF(card.left(), card.top(), card.width(), PreviewCover::height(card.width()));
    g.tick = QRectF(card.left() + kLinkCard.tickInset, card.top() + kLinkCard.tickInset, DS::Style::tickBox.box,
                    DS::Style::tickBox.box);
    g.title = QRectF(card.left() + kLinkCard.side, g.cover.bottom() + kLinkCard.titleTop,
                     card.width() - 2 * kLinkCard.side, titleHeight());
    return g;
}

void LinkCard::paint(QPainter& painter, const QRectF& card, const SavedLink& link, const State& state, const Look& look)
{
    // Everything, shadow included, is drawn from the raised rect, so a lift of 2 moves the whole
    // card 2 points up while the grid keeps its resting place.
    const QRectF raised = card.translated(0, -state.lift);
    const Geometry g = layout(raised);
    const QPainterPath shape = Shapes::rounded(raised, kRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The shadow deepens as the hover comes in.
    const double h = state.hover;
    const ShadowToken& rest = DS::Shadows::cardRest;
    const ShadowToken& hover = DS::Shadows::cardHover;
    QColor shade = look(rest.color);
    // Opacity, blur and offset each run linearly from the rest token to the hover token. At a
    // hover of 0.5, each sits midway between the two.
    shade.setAlphaF(float(rest.color.lightOpacity + (hover.color.lightOpacity - rest.color.lightOpacity) * h));
    Shadow::paint(painter, shape,
                  {shade, rest.blur + (hover.blur - rest.blur) * h, rest.offset + (hover.offset - rest.offset) * h});
    painter.fillPath(shape, look(DS::card));

    painter.save();
    // The clip gives the cover the card's rounded top corners. The inner save/restore keeps that
    // clip away from the tick box and the text drawn afterwards.
    painter.setClipPath(shape);
    PreviewCover::paint(painter, g.cover, link, state.cover, look);
    painter.restore();
    if (showsTick(state))
        TickBox::paint(painter, g.tick, look, state.ticked ? TickBox::State::On : TickBox::State::Off);

    // Title row, with the unread dot on the first baseline.
    QRectF title = g.title;
    const QFontMetricsF titleMetrics(titleFont());
    // The dot's bottom sits unreadDrop below the first baseline. The title box is then narrowed by
    // the dot and its gap, so the text starts after the dot and only the title shifts.
    if (state.highlightUnread && !link.openedAt) {
        const double baseline = title.top() + titleMetrics.ascent();
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accent());
        constexpr double kDot = kLinkCard.unreadDot;
        painter.drawEllipse(QRectF(title.left(), baseline + kLinkCard.unreadDrop - kDot, kDot, kDot));
        title.setLeft(title.left() + kDot + kLinkCard.unreadGap);
    }
    painter.setPen(look(DS::ink));
    drawTitle(painter, title, ShownText::oneLine(ShownText::title(link.title, link.url)));

    // Host row.
    const double hostTop = g.title.bottom() + kLinkCard.rowGap;
    const QRectF iconBox(g.title.left(), hostTop, kLinkCard.hostIcon, kLinkCard.hostIcon);
    Favicon::paint(painter, iconBox, kLinkCard.hostGlyph, look(DS::field), state.icon, false, look);
    const QFont hostFont = Fonts::rounded(DS::Type::footnote, QFont::Normal);
    const double hostLeft = iconBox.right() + kLinkCard.hostGap;
    const double hostWidth = g.title.right() - hostLeft;
    painter.setFont(hostFont);
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(hostLeft, hostTop, hostWidth, kLinkCard.hostRow), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(hostFont).elidedText(ShownText::oneLine(HostText::displayHost(link.url)),
                                                        Qt::ElideRight, hostWidth));

    // Folder row: the pill, then the source's icon and the date at the trailing edge.
    const double rowTop = hostTop + kLinkCard.hostRow + kLinkCard.rowGap + kLinkCard.folderRowExtra;
    const double rowHeight = folderRowHeight();
    const double mid = rowTop + rowHeight / 2;
    const QFont smallFont = Fonts::rounded(DS::Type::caption, QFont::Normal);
    // The trailing items are laid out from the right edge inward: first the date, then the app
    // icon to its left when there is one. After that, trailing marks the left edge of what the
    // pill must stay clear of.
    const QString date = LinkDates::libraryDate(link.savedAt, state.now);
    const double dateWidth = QFontMetricsF(smallFont).horizontalAdvance(date);
    double trailing = g.title.right() - dateWidth;
    painter.setFont(smallFont);
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(trailing, rowTop, dateWidth + 1, rowHeight), Qt::AlignRight | Qt::AlignVCenter, date);
    if (!state.appIcon.isNull()) {
        constexpr double kApp = kLinkCard.appIcon;
        trailing -= kLinkCard.appIconGap + kApp;
        painter.drawImage(QRectF(trailing, mid - kApp / 2, kApp, kApp), state.appIcon);
    }
    const QFont pillFont = Fonts::rounded(DS::Type::caption, QFont::Medium);
    const QFontMetricsF pillMetrics(pillFont);
    constexpr double kPad = kLinkCard.pillPadX;
    constexpr double kIcon = kLinkCard.pillIcon;
    constexpr double kIconGap = kLinkCard.pillIconGap;
    // The pill's text gets whatever width is left after the pill's padding, icon, gap and the
    // reserved room, and never less than 0 on a narrow card. For example, with trailing 200, left
    // 12, pillRoom 8, appIconGap 4, padding 6, icon 12 and gap 4: 200-8-4-12-6-12-4-6 = 148.
    const double maxText = std::max(0.0, trailing - kLinkCard.pillRoom - kLinkCard.appIconGap - g.title.left() - kPad -
                                             kIcon - kIconGap - kPad);
    const double textWidth = std::min(pillMetrics.horizontalAdvance(link.folder), maxText);
    // The pill's width follows its text up to that cap, so a short folder name gets a short pill.
    // A radius of half the height gives it round ends.
    const QRectF pill(g.title.left(), rowTop, kPad + kIcon + kIconGap + textWidth + kPad, rowHeight);
    painter.fillPath(Shapes::rounded(pill, rowHeight / 2), look(DS::field));
    DuoIcon::shared().paint(painter, QRectF(pill.left() + kPad, mid - kIcon / 2, kIcon, kIcon),
                            QStringLiteral("folder-simple-duotone"), look.folder(link.folder));
    painter.setFont(pillFont);
    painter.setPen(look(DS::quiet));
    painter.drawText(QRectF(pill.left() + kPad + kIcon + kIconGap, rowTop, textWidth + 1, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     pillMetrics.elidedText(ShownText::oneLine(link.folder), Qt::ElideRight, textWidth));

    // Border inside the edge.
    const double marked = state.border.value_or(state.selected || state.ticked ? 1 : 0);
    // The width runs from 1 to 1 + markedBorder. The path is inset by half the width so the stroke
    // lies wholly inside the card, and its radius shrinks by the same half so it follows the outer
    // curve.
    const double width = 1 + kLinkCard.markedBorder * marked;
    const QColor from = look(DS::border);
    const QColor to = look.accentFill();
    const QColor colour = RowPaint::mix(from, to, marked);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width));
    painter.drawPath(
        Shapes::rounded(raised.adjusted(width / 2, width / 2, -width / 2, -width / 2), kRadius - width / 2));
    painter.restore();
}
