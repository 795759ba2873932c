/*
 * Lays out and draws one library row. layout() is plain arithmetic on the row rectangle and
 * Options, and paint() calls it first, so anything that takes the geometry from layout() agrees
 * with what is drawn. Columns fill from both ends: the tick box and site icon from the left; the
 * saved date, From and folder from the right. The title and host take whatever width is left
 * between them. The hover buttons sit inside the saved-date column, from its right edge. paint()
 * draws back to front inside one save and restore, so the caller's painter comes back unchanged.
 */
#include "links/view/LibraryRow.h"

#include "base/HostText.h"
#include "base/ShownText.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/TickBox.h"
#include "design/effects/NewFlash.h"
#include "design/effects/Shapes.h"
#include "linkactions/LinkDates.h"
#include "links/LinkColumns.h"
#include "widgets/Favicon.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Shorthand for the row's style metrics used throughout.
constexpr const auto& kLibraryRow = DS::Style::libraryRow;

QFont uiFont(qreal size, QFont::Weight weight)
{
    return Fonts::rounded(size, weight);
}

void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment align = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(colour);
    // No line shows two letters to a pixel: the rest of a long title need not be shaped to be cut off.
    const qsizetype most = 2 * qsizetype(std::max<qreal>(0, box.width())) + 64;
    const QString shown = QFontMetricsF(font).elidedText(text.size() > most ? text.left(most) : text, Qt::ElideRight,
                                                         std::max<qreal>(0, box.width()));
    // The one line is centred vertically in the box; `align` only sets the horizontal placement.
    painter.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

} // namespace

double LibraryRow::height(bool compact)
{
    // A title line, a 1-point gap and a host line, plus the chosen padding above and below.
    return kLibraryRow.titleLine + 1 + kLibraryRow.hostLine +
           2 * (compact ? kLibraryRow.padYCompact : kLibraryRow.padY);
}

LibraryRow::Geometry LibraryRow::layout(const QRectF& row, const Options& options)
{
    Geometry g;
    // The highlight is inset by the margin on the left and right only, and keeps the row's full
    // height.
    g.highlight = row.adjusted(kLibraryRow.margin, 0, -kLibraryRow.margin, 0);
    const QRectF inner = g.highlight.adjusted(kLibraryRow.padding, 0, -kLibraryRow.padding, 0);
    const double mid = inner.center().y();
    double x = inner.left();
    if (options.tickBox) {
        g.tick = QRectF(x, mid - DS::Style::tickBox.box / 2, DS::Style::tickBox.box, DS::Style::tickBox.box);
        x += DS::Style::tickBox.box + LinkColumns::kSpacing;
    }
    if (options.showSiteIcons) {
        const double side = options.compact ? kLibraryRow.compactSiteIcon : kLibraryRow.siteIcon;
        g.siteIcon = QRectF(x, mid - side / 2, side, side);
        x += side + LinkColumns::kSpacing;
    }
    double right = inner.right();
    g.saved = QRectF(right - LinkColumns::kSaved, inner.top(), LinkColumns::kSaved, inner.height());
    right -= LinkColumns::kSaved + LinkColumns::kSpacing;
    if (options.showFrom) {
        // The share shown scales both the column and its trailing spacing. At fromShown 0.5 the
        // From column is half its width and frees half its space for the text; at 0 it takes none.
        const double width = LinkColumns::kFrom * options.fromShown;
        g.from = QRectF(right - width, inner.top(), width, inner.height());
        right -= (LinkColumns::kFrom + LinkColumns::kSpacing) * options.fromShown;
    }
    if (options.showFolder) {
        const double width = LinkColumns::kFolder * options.folderShown;
        g.folder = QRectF(right - width, inner.top(), width, inner.height());
        right -= (LinkColumns::kFolder + LinkColumns::kSpacing) * options.folderShown;
    }
    const double textHeight = kLibraryRow.titleLine + 1 + kLibraryRow.hostLine;
    // The text takes the width left between the left-hand items and the right-hand columns, never
    // less than zero, and is centred vertically on the row.
    g.text = QRectF(x, mid - textHeight / 2, std::max(0.0, right - x), textHeight);

    // The buttons line up right to left from the saved column's right edge: Open outermost, then
    // Copy. Without Open, Copy takes the right edge.
    double buttonRight = g.saved.right();
    const double buttonTop = mid - kLibraryRow.buttonHeight / 2;
    if (options.canOpen) {
        g.open =
            QRectF(buttonRight - kLibraryRow.buttonWidth, buttonTop, kLibraryRow.buttonWidth, kLibraryRow.buttonHeight);
        buttonRight -= kLibraryRow.buttonWidth + kLibraryRow.buttonGap;
    }
    if (options.canCopy)
        g.copy =
            QRectF(buttonRight - kLibraryRow.buttonWidth, buttonTop, kLibraryRow.buttonWidth, kLibraryRow.buttonHeight);
    return g;
}

bool LibraryRow::showsActions(const SavedLink& link, const Options& options, const State& state)
{
    // Archived links never show the hover buttons, and nor does a row with neither button enabled.
    return state.hovering && !link.archivedAt && (options.canOpen || options.canCopy);
}

double LibraryRow::paintPill(QPainter& painter, double left, double centreY, const SavedLink& link, bool sorting,
                             const Look& look)
{
    const QFont font = uiFont(DS::Type::footnote, QFont::Medium);
    const QString text = sorting ? QStringLiteral("Sorting…") : ShownText::oneLine(link.folder);
    const QFontMetricsF metrics(font);
    constexpr double icon = kLibraryRow.pillIcon;
    constexpr double kPad = kLibraryRow.pillPadX;
    constexpr double kGap = kLibraryRow.pillIconGap;
    // The text's width is capped so that pad, icon, gap, text and pad together never exceed the
    // folder column; longer names are elided by drawLine.
    const double textWidth =
        std::min(metrics.horizontalAdvance(text), LinkColumns::kFolder - kPad - icon - kGap - kPad);
    // The capsule is as tall as the larger of the icon and the text line, plus padding, and its
    // ends are fully round.
    const double height = std::max(icon, metrics.height()) + 2 * kLibraryRow.pillPadY;
    const QRectF capsule(left, centreY - height / 2, kPad + icon + kGap + textWidth + kPad, height);
    painter.fillPath(Shapes::rounded(capsule, height / 2), sorting ? look.soft() : look(DS::field));
    DuoIcon::shared().paint(painter, QRectF(capsule.left() + kPad, centreY - icon / 2, icon, icon),
                            sorting ? QStringLiteral("sparkle-duotone") : QStringLiteral("folder-simple-duotone"),
                            sorting ? look.accent() : look.folder(link.folder));
    drawLine(painter, QRectF(capsule.left() + kPad + icon + kGap, capsule.top(), textWidth + 1, height), text, font,
             look(DS::quiet));
    return capsule.width();
}

void LibraryRow::paintSource(QPainter& painter, const QRectF& column, const SavedLink& link, const QImage& appIcon,
                             const Look& look)
{
    const QFont font = uiFont(DS::Type::label, QFont::Normal);
    // A link with no source shows a dash, and the app icon is ignored.
    if (!link.source) {
        drawLine(painter, column, QStringLiteral("—"), font, look(DS::browserLabel));
        return;
    }
    double x = column.left();
    // Without an app icon, the name starts at the column's left edge.
    if (!appIcon.isNull()) {
        constexpr double kIcon = kLibraryRow.appIcon;
        painter.drawImage(QRectF(x, column.center().y() - kIcon / 2, kIcon, kIcon), appIcon);
        x += kIcon + kLibraryRow.appIconGap;
    }
    drawLine(painter, QRectF(x, column.top(), column.right() - x, column.height()), ShownText::oneLine(*link.source),
             font, look(DS::quiet));
}

void LibraryRow::paint(QPainter& painter, const QRectF& row, const SavedLink& link, const Options& options,
                       const State& state, const Look& look)
{
    const Geometry g = layout(row, options);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Highlight: selected, then ticked, then hovered.
    if (state.selected || state.ticked) {
        // A selected or ticked row gets the soft fill at full strength. A selected row whose
        // highlight the list glides itself is skipped, but a ticked row that is not selected is
        // always filled here. The hover fill uses `hover` as its opacity and shows only when
        // neither applies.
        if (state.highlightDrawn || !state.selected)
            Shapes::fillRounded(painter, g.highlight, kLibraryRow.radius, look.soft(), 1);
    } else if (state.hover > 0) {
        Shapes::fillRounded(painter, g.highlight, kLibraryRow.radius, look.hover(), state.hover);
    }
    if (state.flash > 0)
        NewFlash::paint(painter, g.highlight, look(DS::newFlash), state.flash, kLibraryRow.radius);
    // Every row but the selected one gets a 1-point line along its highlight's bottom edge.
    if (!state.selected)
        painter.fillRect(QRectF(g.highlight.left(), g.highlight.bottom() - 1, g.highlight.width(), 1),
                         look(DS::rowLine));

    if (options.tickBox)
        TickBox::paint(painter, g.tick, look, state.ticked ? TickBox::State::On : TickBox::State::Off);
    if (options.showSiteIcons)
        Favicon::paint(painter, g.siteIcon, kLibraryRow.siteGlyph,
                       look(state.selected || state.ticked ? DS::card : DS::field), state.icon, false, look);

    // A link counts as unread when it has no openedAt and the setting is on; its title is drawn
    // DemiBold in ink instead of Normal in body.
    const bool unread = options.highlightUnread && !link.openedAt;
    drawLine(painter, QRectF(g.text.left(), g.text.top(), g.text.width(), kLibraryRow.titleLine),
             ShownText::oneLine(ShownText::title(link.title, link.url)),
             uiFont(DS::Type::body, unread ? QFont::DemiBold : QFont::Normal), look(unread ? DS::ink : DS::body));
    drawLine(
        painter, QRectF(g.text.left(), g.text.top() + kLibraryRow.titleLine + 1, g.text.width(), kLibraryRow.hostLine),
        ShownText::oneLine(HostText::displayHost(link.url)), uiFont(DS::Type::label, QFont::Normal), look(DS::muted));

    if (options.showFolder) {
        painter.save();
        painter.setOpacity(painter.opacity() * options.folderShown);
        // The clip reaches pillBleed past the folder column on each side.
        painter.setClipRect(g.folder.adjusted(-kLibraryRow.pillBleed, 0, kLibraryRow.pillBleed, 0));
        // Draws one pill faded by `progress` and scaled about its centre. The centre comes from
        // the folder name's width plus the pill's padding and icon, capped at the column width, so
        // it stays within the column.
        const auto pillAt = [&](const SavedLink& shown, double progress) {
            // Scaled about its centre while it fades.
            const double scale = kLibraryRow.pillStartScale + kLibraryRow.pillScaleGain * progress;
            const double width =
                QFontMetricsF(uiFont(DS::Type::footnote, QFont::Medium)).horizontalAdvance(shown.folder) +
                (kLibraryRow.pillPadX + kLibraryRow.pillIcon + kLibraryRow.pillIconGap + kLibraryRow.pillPadX);
            const QPointF centre(g.folder.left() + std::min(width, LinkColumns::kFolder) / 2, g.folder.center().y());
            painter.save();
            painter.setOpacity(painter.opacity() * progress);
            painter.translate(centre);
            painter.scale(scale, scale);
            painter.translate(-centre);
            paintPill(painter, g.folder.left(), g.folder.center().y(), shown, shown.isSorting(options.autoSort), look);
            painter.restore();
        };
        // Cross-fade: the old folder's pill at 1 - pillChange, the new one at pillChange, both
        // under the column's own opacity. At pillChange 0.25 the old pill shows at 0.75 and the
        // new at 0.25. Once pillChange reaches 1, or with no old folder, only the plain pill is
        // drawn.
        if (state.oldFolder && state.pillChange < 1) {
            SavedLink old = link;
            old.folder = *state.oldFolder;
            pillAt(old, 1 - state.pillChange);
            pillAt(link, state.pillChange);
        } else {
            paintPill(painter, g.folder.left(), g.folder.center().y(), link, link.isSorting(options.autoSort), look);
        }
        painter.restore();
    }
    if (options.showFrom) {
        painter.save();
        painter.setOpacity(painter.opacity() * options.fromShown);
        paintSource(painter, g.from, link, state.appIcon, look);
        painter.restore();
    }

    // The date keeps its place while the buttons cover it.
    const bool actions = showsActions(link, options, state);
    // The date is left out while the buttons cover its column.
    if (!actions)
        drawLine(painter, g.saved, LinkDates::libraryDate(link.savedAt, options.now),
                 uiFont(DS::Type::label, QFont::Normal), look(DS::muted), Qt::AlignRight);
    if (actions) {
        const auto button = [&](const QRectF& frame, const QString& icon, bool primary) {
            const QPainterPath shape = Shapes::rounded(frame, DS::Radius::barButton);
            if (primary) {
                painter.fillPath(shape, look.accentFill());
            } else {
                painter.fillPath(shape, look(DS::card));
                painter.save();
                painter.setPen(QPen(look(DS::border), 1));
                // The border is stroked on a frame inset by half a point, with the radius reduced
                // by half a point, so the 1-point line falls inside the frame's edge.
                painter.drawPath(Shapes::rounded(frame.adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::barButton - 0.5));
                painter.restore();
            }
            DuoIcon::shared().paint(painter,
                                    QRectF(frame.center().x() - kLibraryRow.buttonIcon / 2,
                                           frame.center().y() - kLibraryRow.buttonIcon / 2, kLibraryRow.buttonIcon,
                                           kLibraryRow.buttonIcon),
                                    icon, primary ? look.onAccent() : look(DS::text));
        };
        // Copy is drawn before Open, each in the rectangle layout() gave it.
        if (options.canCopy)
            button(g.copy, QStringLiteral("copy-duotone"), false);
        if (options.canOpen)
            button(g.open, QStringLiteral("arrow-square-out-duotone"), true);
    }
    painter.restore();
}
