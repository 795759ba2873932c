/*
 * Draws one row of the folders list and the header that sits above the rows, and handles the row's
 * input. Both widgets call the static columns() with their own width, so the header's labels and
 * tick box line up with each row's cells. A row keeps no column positions; it works them out again
 * on every paint and resize. It holds only the facts given to it by setFolder, setTicked and
 * setHovering, and repaints when any of them changes. Mouse releases, Return/Enter/Space and its
 * menu's actions become signals for the owner.
 */
#include "folders/view/FolderRow.h"

#include "base/Clock.h"
#include "base/ShownText.h"
#include "design/ControlStyles.h"
#include "design/DesignStyle.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/controls/TickBox.h"
#include "design/effects/Shapes.h"
#include "folders/FolderTexts.h"
#include "folders/view/MiniFolder.h"
#include "linkactions/LinkDates.h"
#include "media/SiteIconImages.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const auto& kFolderRow = DS::Style::folderRow;
// The disc behind each site icon is 4 points wider than the icon box, which leaves 2 points on
// each side.
constexpr double kDisc = kFolderRow.iconBox + 4;
// Used in the unread column and the newest-date column when there is no value to show.
const QString kDash = QStringLiteral("—");

// Every text in this file goes through this helper, so rows and the header use the same rounded
// family.
QFont textFont(double size, QFont::Weight weight)
{
    return Fonts::rounded(size, weight);
}

// The menu's three dots; a click opens the row's menu under it.
class DotsButton final : public QAbstractButton
{
public:
    // Tab focus only: keyboard users can reach the button, but a click does not move focus to it.
    // It has no visible text, so it gets an accessible name instead.
    explicit DotsButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QString());
        setAccessibleName(QStringLiteral("Folder menu"));
    }
    // place() reads this hint to size and centre the button in the menu column.
    QSize sizeHint() const override { return {int(kFolderRow.menuWidth), kFolderRow.menuHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        constexpr double kIcon = kFolderRow.menuIcon;
        // Centres a menuIcon-sized square in the button, whatever size the button has been given.
        const QRectF square(width() / 2.0 - kIcon / 2, height() / 2.0 - kIcon / 2, kIcon, kIcon);
        RowPaint::icon(painter, square, QStringLiteral("dots-three-bold"), Look(this)(DS::muted));
    }
};

} // namespace

// Fills the columns from both ends. Tick and folder start at the left padding. The fixed-width
// columns are stacked leftward from the right padding, each one spacing apart: menu, newest,
// unread, count, latest. The folder column takes whatever space is left between the two ends.
FolderRow::Columns FolderRow::columns(double width, bool tick)
{
    Columns c;
    double x = kFolderRow.padding;
    // Without a tick box the folder column starts right at the padding, and tick stays -1.
    if (tick) {
        c.tick = x;
        x += DS::Style::tickBox.box + kFolderRow.spacing;
    }
    const double right = width - kFolderRow.padding;
    c.menu = right - kFolderRow.menuWidth;
    c.newest = c.menu - kFolderRow.spacing - kFolderRow.newestWidth;
    c.unread = c.newest - kFolderRow.spacing - kFolderRow.unreadWidth;
    c.count = c.unread - kFolderRow.spacing - kFolderRow.countWidth;
    c.latest = c.count - kFolderRow.spacing - kFolderRow.latestWidth;
    c.folder = x;
    // Clamped so that a very narrow width gives an empty folder column rather than a negative
    // width.
    c.folderWidth = std::max(0.0, c.latest - kFolderRow.spacing - x);
    return c;
}

FolderRow::FolderRow(const QString& name, const ControlKit& kit, SiteIconImages* icons, bool hasTick, QWidget* parent)
    : QWidget(parent), m_name(name), m_kit(kit), m_icons(icons), m_menuButton(new DotsButton(this))
{
    // Rows are reached with Tab. Clicks are handled in mouseReleaseEvent, not through focus.
    setFocusPolicy(Qt::TabFocus);
    // Needed for the enter and leave events that drive m_hovering and the accent wash.
    setAttribute(Qt::WA_Hover);
    // Fixed to the height that columns, iconDisc and paintEvent all use for vertical centring.
    setFixedHeight(int(kFolderRow.height));
    setAccessibleName(name);
    if (hasTick) {
        m_tick = new TickBox(TickBox::State::Off, kit, this);
        m_tick->setObjectName(QStringLiteral("tickBox"));
        m_tick->setFocusPolicy(Qt::TabFocus);
        m_tick->setAccessibleName(name);
        // The row never ticks itself. The owner reacts to tickClicked and calls setTicked back.
        connect(m_tick, &TickBox::clicked, this, &FolderRow::tickClicked);
    }
    connect(m_menuButton, &QAbstractButton::clicked, this, &FolderRow::popMenu);
    // Repaints when new site icon images arrive, so the discs pick them up.
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

void FolderRow::setFolder(const FolderSummary::Folder& folder, bool custom)
{
    // The folder facts are copied in. Nothing else is derived until the next paint.
    m_folder = folder;
    m_custom = custom;
    update();
}

void FolderRow::setTicked(bool ticked)
{
    // Returning early skips both a needless repaint and setting the same state on the tick box
    // again.
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    // The tick box only mirrors m_ticked; setTicked is the single place that updates both.
    if (m_tick)
        m_tick->setState(ticked ? TickBox::State::On : TickBox::State::Off);
    update();
}

void FolderRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

// Builds a new menu on every call. Each action only emits one of the row's signals, so the row
// itself changes nothing. Delete is marked destructive for styling.
QMenu* FolderRow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    connect(menu->addAction(FolderTexts::menuText(QStringLiteral("Open ") + m_name)), &QAction::triggered, this,
            &FolderRow::openRequested);
    connect(menu->addAction(QStringLiteral("Edit Folder…")), &QAction::triggered, this, &FolderRow::editRequested);
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete Folder…"));
    DesignStyle::markDestructive(remove);
    connect(remove, &QAction::triggered, this, &FolderRow::deleteRequested);
    return menu;
}

void FolderRow::popMenu()
{
    QMenu* menu = makeMenu(this);
    // The menu deletes itself once closed, because each popup makes a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opens the menu at the bottom-left corner of the dots button, just under it.
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void FolderRow::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the keyboard's menu key opens the menu. Mouse context requests are ignored so that they
    // go on to the parent.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    popMenu();
}

QString FolderRow::chipText() const
{
    // The chip is chosen only by the custom flag passed to setFolder.
    return m_custom ? QStringLiteral("Made by you") : QStringLiteral("Sorted by Brambin");
}

QString FolderRow::moreText() const
{
    // Counts the links beyond the first kFirst. For example, if kFirst is 3 and the count is 10,
    // the text is "+7". At or below kFirst it is empty, and no text is drawn.
    return m_folder.count > FolderSummary::kFirst ? QStringLiteral("+%1").arg(m_folder.count - FolderSummary::kFirst)
                                                  : QString();
}

QString FolderRow::unreadText() const
{
    return m_folder.unread > 0 ? FolderTexts::unread(m_folder.unread) : kDash;
}

QString FolderRow::newestText() const
{
    // The date is formatted against the kit's clock, not the system time directly.
    return m_folder.newest ? LinkDates::libraryDate(*m_folder.newest, m_kit.clock.now()) : kDash;
}

QRectF FolderRow::iconDisc(int index) const
{
    // m_tick converts to a bool here: a row without a tick box has its columns shifted left.
    const Columns c = columns(width(), m_tick);
    // Each disc starts kDisc minus overlap after the one before, so neighbours overlap by exactly
    // overlap points. Disc 2, for example, starts at latest plus 2 × (kDisc − overlap). Every disc
    // is centred vertically in the row.
    return {c.latest + index * (kDisc - kFolderRow.overlap), (kFolderRow.height - kDisc) / 2, kDisc, kDisc};
}

void FolderRow::place()
{
    const Columns c = columns(width(), m_tick);
    // The tick box widget is offset by reach on both axes. This puts its drawn box, not the
    // widget's corner, at c.tick, centred vertically.
    if (m_tick)
        m_tick->move(int(c.tick - DS::Style::tickBox.reach),
                     int((kFolderRow.height - DS::Style::tickBox.box) / 2 - DS::Style::tickBox.reach));
    const QSize menu = m_menuButton->sizeHint();
    // The menu button keeps its hinted size and is centred vertically at the menu column's left
    // edge.
    m_menuButton->setGeometry(int(c.menu), int((kFolderRow.height - menu.height()) / 2), menu.width(), menu.height());
}

void FolderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds = rect();
    // A ticked or hovered row gets a rounded soft fill. Otherwise it gets a 1-point line along its
    // bottom edge.
    if (m_ticked || m_hovering)
        painter.fillPath(Shapes::rounded(bounds, kFolderRow.radius), look.soft());
    else
        painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), look(DS::rowLine));

    const Columns c = columns(bounds.width(), m_tick);
    const double middle = kFolderRow.height / 2;

    // Folder column: the small folder, then the name over the chip.
    MiniFolder::paint(painter, QPointF(c.folder, middle - MiniFolder::kSize.height() / 2), look.folderPaint(m_name),
                      m_folder.count > 0, look);
    // The name and the chip start nameGap after the mini folder. The mini folder is also centred
    // vertically.
    const double textLeft = c.folder + MiniFolder::kSize.width() + kFolderRow.nameGap;
    // Clamped at zero, because the folder column can be narrower than the mini folder.
    const double textWidth = std::max(0.0, c.folder + c.folderWidth - textLeft);
    const QFont nameFont = textFont(DS::Type::subhead, QFont::ExtraBold);
    const QFont chipFont = textFont(DS::Type::label, QFont::Normal);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF chipMetrics(chipFont);
    // The chip line is as tall as the larger of its icon and its text.
    const double chipHeight = std::max(kFolderRow.chipIcon, chipMetrics.height());
    // Centres the name line, the gap and the chip line as one block about the row's middle.
    const double top = middle - (nameMetrics.height() + kFolderRow.lineGap + chipHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(ShownText::oneLine(m_name), Qt::ElideRight, textWidth));
    // The chip line starts right under the name line, after lineGap.
    const double chipTop = top + nameMetrics.height() + kFolderRow.lineGap;
    // The chip icon is centred in the chip line's height, and its glyph follows the custom flag,
    // like chipText.
    RowPaint::icon(
        painter,
        QRectF(textLeft, chipTop + (chipHeight - kFolderRow.chipIcon) / 2, kFolderRow.chipIcon, kFolderRow.chipIcon),
        m_custom ? QStringLiteral("hand-grabbing-duotone") : QStringLiteral("magic-wand-duotone"), look(DS::muted));
    painter.setFont(chipFont);
    painter.setPen(look(DS::muted));
    constexpr double kChipText = kFolderRow.chipIcon + kFolderRow.chipIconGap;
    // The chip text starts after the icon and its gap, and is elided within what remains of the
    // text width.
    painter.drawText(QRectF(textLeft + kChipText, chipTop, std::max(0.0, textWidth - kChipText), chipHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     chipMetrics.elidedText(chipText(), Qt::ElideRight, std::max(0.0, textWidth - kChipText)));

    // Latest links: overlapping site icons, each later one over the one before.
    const QFont small = textFont(DS::Type::label, QFont::Normal);
    painter.setFont(small);
    painter.setPen(look(DS::muted));
    // An empty folder shows a placeholder in the latest column instead of discs.
    if (m_folder.first.isEmpty()) {
        painter.drawText(QRectF(c.latest, 0, kFolderRow.latestWidth, kFolderRow.height),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nothing here yet"));
    }
    // The discs are drawn in index order, so each later disc is painted over the one before.
    for (int i = 0; i < m_folder.first.size(); ++i) {
        const QRectF disc = iconDisc(i);
        // A window-coloured disc is drawn first. It cuts a gap around this icon where it covers
        // the previous one.
        painter.setBrush(look(DS::window));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(disc);
        const double ring = kFolderRow.discRing;
        const QRectF box = disc.adjusted(ring, ring, -ring, -ring);
        // Saving and restoring drops the circular clip again, so the ring below is not clipped.
        painter.save();
        QPainterPath circle;
        circle.addEllipse(box);
        painter.setClipPath(circle);
        // There is no icon when the image source has gone or has nothing for this URL. siteIcon
        // then gets a null image.
        const std::optional<SiteIconImages::Icon> icon =
            m_icons ? m_icons->icon(m_folder.first.at(i).url) : std::nullopt;
        painter.fillPath(circle, look(DS::card));
        RowPaint::siteIcon(painter, box, kFolderRow.iconSide, Qt::transparent, icon ? icon->image : QImage(), false,
                           look);
        painter.restore();
        // The 1-point ring is inset by half a point so that its stroke lies wholly inside the icon
        // circle.
        painter.setPen(QPen(look(DS::folderRowRing), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!moreText().isEmpty()) {
        painter.setFont(small);
        painter.setPen(look(DS::muted));
        // The "+N" text starts 8 points right of the last disc and runs up to one spacing before
        // the count column.
        const double left = iconDisc(int(m_folder.first.size()) - 1).right() + 8;
        painter.drawText(QRectF(left, 0, c.count - kFolderRow.spacing - left, kFolderRow.height),
                         Qt::AlignLeft | Qt::AlignVCenter, moreText());
    }

    // Link count; the UI fonts here draw digits of equal width already.
    QFont countFont = textFont(DS::Type::body, QFont::Bold);
    painter.setFont(countFont);
    painter.setPen(look(DS::ink));
    // Right-aligned, so the counts line up under the header's right-aligned "Links".
    painter.drawText(QRectF(c.count, 0, kFolderRow.countWidth, kFolderRow.height), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(m_folder.count));

    // Unread: a pill, or a dash.
    if (m_folder.unread > 0) {
        // The pill is measured first so that it can be centred vertically. It is then drawn within
        // the unread column's width.
        RowPaint::Pill pill;
        pill.text = unreadText();
        pill.font = textFont(DS::Type::footnote, QFont::Bold);
        pill.textColor = look(DS::folderRowText);
        pill.fill = look.soft();
        const QSizeF size = RowPaint::pillSize(pill);
        RowPaint::pill(painter, QPointF(c.unread, middle - size.height() / 2), pill, kFolderRow.unreadWidth);
    } else {
        // With nothing unread, a plain dash in the browser label colour takes the pill's place.
        painter.setFont(textFont(DS::Type::body, QFont::Normal));
        painter.setPen(look(DS::browserLabel));
        painter.drawText(QRectF(c.unread, 0, kFolderRow.unreadWidth, kFolderRow.height),
                         Qt::AlignLeft | Qt::AlignVCenter, kDash);
    }

    const QFont dateFont = textFont(DS::Type::callout, QFont::Normal);
    painter.setFont(dateFont);
    painter.setPen(look(DS::muted));
    // Long dates are elided to fit the fixed newest column.
    painter.drawText(QRectF(c.newest, 0, kFolderRow.newestWidth, kFolderRow.height), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(dateFont).elidedText(newestText(), Qt::ElideRight, kFolderRow.newestWidth));
}

void FolderRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The columns depend on the width, so the tick box and the menu button are placed again on
    // every resize.
    place();
}

void FolderRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Hover is tracked only by these enter and leave events, not by mouse moves.
    setHovering(true);
}

void FolderRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

bool FolderRow::pressesLikeAClick(const QKeyEvent& event)
{
    const int key = event.key();
    // Auto-repeat is excluded, so holding the key down fires one click, not a stream of clicks.
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event.isAutoRepeat();
}

void FolderRow::keyPressEvent(QKeyEvent* event)
{
    if (FolderRow::pressesLikeAClick(*event)) {
        // The modifiers go along with the click, so Ctrl or Shift with Return acts like a modified
        // click. Any other key goes on to the base class.
        emit clicked(event->modifiers());
        return;
    }
    QWidget::keyPressEvent(event);
}

void FolderRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Fires only if the left button is released inside the row, so dragging out before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(event->modifiers());
}

FolderListHeader::FolderListHeader(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_tick(new TickBox(TickBox::State::Off, kit, this))
{
    // The header's tick box is not a Tab stop. Its clicks are forwarded as tickClicked.
    m_tick->setFocusPolicy(Qt::NoFocus);
    connect(m_tick, &TickBox::clicked, this, &FolderListHeader::tickClicked);
}

QSize FolderListHeader::sizeHint() const
{
    // The band is as tall as the larger of the tick box and the label font. headerTop and
    // headerBottom are added around it, and the total is rounded up.
    const double text =
        std::max(DS::Style::tickBox.box, QFontMetricsF(textFont(DS::Type::label, QFont::DemiBold)).height());
    return {kFolderRow.headerWidth, int(std::ceil(kFolderRow.headerTop + text + kFolderRow.headerBottom))};
}

void FolderListHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header always lays out as if it has a tick box, matching rows made with hasTick.
    const FolderRow::Columns c = FolderRow::columns(width(), true);
    // Centres the tick box in the band between the top and bottom margins, not in the whole
    // height.
    const double middle = kFolderRow.headerTop + (height() - (kFolderRow.headerTop + kFolderRow.headerBottom)) / 2.0;
    m_tick->move(int(c.tick - DS::Style::tickBox.reach),
                 int(middle - DS::Style::tickBox.box / 2 - DS::Style::tickBox.reach));
}

void FolderListHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    const FolderRow::Columns c = FolderRow::columns(width(), true);
    painter.setFont(textFont(DS::Type::label, QFont::DemiBold));
    painter.setPen(look(DS::label));
    // The labels are centred in the same band that resizeEvent uses for the tick box.
    const QRectF band(0, kFolderRow.headerTop, width(), height() - (kFolderRow.headerTop + kFolderRow.headerBottom));
    const auto column = [&](double left, double width, Qt::Alignment align, const char* text) {
        painter.drawText(QRectF(left, band.top(), width, band.height()), align | Qt::AlignVCenter,
                         QString::fromUtf8(text));
    };
    column(c.folder, c.folderWidth, Qt::AlignLeft, "Folder");
    column(c.latest, kFolderRow.latestWidth, Qt::AlignLeft, "Latest plucks");
    // Right-aligned to sit over the right-aligned counts.
    column(c.count, kFolderRow.countWidth, Qt::AlignRight, "Links");
    column(c.unread, kFolderRow.unreadWidth, Qt::AlignLeft, "New");
    column(c.newest, kFolderRow.newestWidth, Qt::AlignLeft, "Last plucked");
}
