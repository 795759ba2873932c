/*
 * Shows the popover's links as rows of one fixed height, positioned by arithmetic on the row
 * height and the scroll bar value rather than by QListView's own layout and painting. MenuContent
 * is the source. Its listChanged signal resets PopoverListModel first, because that connection was
 * made earlier in the model's constructor, and then runs contentChanged. contentChanged resizes
 * the list and compares the rows on screen before and after to start leaving and entering
 * animations. currentChanged drives placeHighlight, whose Tween slides the highlight and may
 * scroll the list through m_scroll. paintEvent draws the highlight, the delegate's rows and the
 * leaving rows, records what it showed in m_shown, and FrameTicker keeps repainting while anything
 * moves.
 */
#include "popover/view/PopoverList.h"

#include "base/Clock.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"
#include "popover/MenuContent.h"
#include "popover/view/LinkRowDelegate.h"
#include "popover/view/PopoverListModel.h"

#include <QHoverEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

namespace {

// Shorthand for the list's metrics; rowHeight, the paddings and maxHeight feed every position
// computed below.
constexpr const auto& kPopoverList = DS::Style::popoverList;

} // namespace

PopoverList::PopoverList(MenuContent& content, const Motion& motion, SiteIconImages* icons, QWidget* parent)
    : QListView(parent), m_content(content), m_motion(motion), m_model(new PopoverListModel(content, this)),
      m_delegate(new LinkRowDelegate(content, motion, icons, this)), m_highlight(content.clock())
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Every row is as tall as the first: the view then lays out nothing it does not show.
    setUniformItemSizes(true);
    // No selection and no focus: the current row lives in MenuContent, and the keys stay with the
    // search field.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The margins inset the viewport, so row tops below are measured inside the padding, and
    // contentHeight adds padTop and padBottom back.
    setViewportMargins(kPopoverList.padSide, kPopoverList.padTop, kPopoverList.padSide, kPopoverList.padBottom);
    setMouseTracking(true);
    // Hover events on the viewport are what viewportEvent turns into m_hoverRow.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Right clicks arrive as customContextMenuRequested and are handled below.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The ticker repaints the viewport while the predicate holds: the highlight tween is moving,
    // the delegate is animating, or leaving rows remain; kick() is called after each change that
    // may start one of these.
    m_ticker = new FrameTicker(
        this, viewport(), [this] { return m_highlight.moving() || m_delegate->animating() || !m_leaving.isEmpty(); });
    // m_scroll eases the scroll bar value over 120 ms; follow sets its start and end, and each
    // step writes the bar.
    const QEasingCurve ease = Motion::easeOut(0.12).easingCurve();
    m_scroll.setEasingCurve(ease);
    m_scroll.setDuration(120);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    // The row is checked against the content's count before item() is asked for it.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < m_content.count())
            emit linkClicked(m_content.item(index.row()));
    });
    // The point is in viewport coordinates, so it is mapped to the screen for the menu.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        if (index.isValid() && index.row() < m_content.count())
            emit menuRequested(m_content.item(index.row()), viewport()->mapToGlobal(at));
    });
    // Connected after the model's own listChanged slot, so by the time contentChanged runs the
    // model has already reset to the new count.
    connect(&m_content, &MenuContent::listChanged, this, &PopoverList::contentChanged);
    connect(&m_content, &MenuContent::currentChanged, this, &PopoverList::placeHighlight);
    contentChanged();
    // The first placement jumps straight to the current row, without scrolling.
    placeHighlight(false);
}

PopoverList::~PopoverList() = default;

int PopoverList::contentHeight() const
{
    // Example with rows of 40 and paddings of 4 each: 5 links give 5 * 40 + 8 = 208.
    return m_content.count() * int(kPopoverList.rowHeight) + kPopoverList.padTop + kPopoverList.padBottom;
}

int PopoverList::scrollTarget() const
{
    // While easing, the end value is where the list will stand.
    if (m_scroll.state() == QAbstractAnimation::Running)
        return m_scroll.endValue().toInt();
    return verticalScrollBar()->value();
}

void PopoverList::setHeightLimit(int height)
{
    // An unchanged limit does nothing, so it causes no resize and no row comparison.
    if (height == m_heightLimit)
        return;
    m_heightLimit = height;
    contentChanged();
}

int PopoverList::maxHeight() const
{
    // The lower bound keeps one row plus padding visible. Example with rows of 40 and paddings of
    // 4: a limit of 20 still gives 48.
    return std::clamp(m_heightLimit, int(kPopoverList.rowHeight) + kPopoverList.padTop + kPopoverList.padBottom,
                      kPopoverList.maxHeight);
}

void PopoverList::contentChanged()
{
    // As tall as the content up to maxHeight; taller content scrolls.
    setFixedHeight(std::min(maxHeight(), contentHeight()));
    // The rows' places move with the model: the pointer's row is found again at its next move.
    m_hoverRow = -1;
    // Rows that left the list slide out where they were; rows that came on screen move in from above. Only
    // the rows on screen take part, each found in the new list by a lookup, so a keystroke over a large
    // library looks at a few rows.
    const int height =
        std::max(0, std::min(maxHeight(), contentHeight()) - kPopoverList.padTop - kPopoverList.padBottom);
    // The scroll bar's range may still reflect the old count, so the scroll is clamped to the
    // range the new count will give. Example: 3 rows of 40 in a 100-point view allow at most 20.
    const int scroll = std::clamp(verticalScrollBar()->value(), 0,
                                  std::max(0, m_content.count() * int(kPopoverList.rowHeight) - height));
    const QList<std::pair<int, double>> visible = visibleRows(height, scroll);
    // Under reduced motion, or when nothing was on screen before, the rows simply appear.
    if (!m_motion.reduced() && !m_shown.isEmpty()) {
        // Ids of the rows shown before, to tell new arrivals from rows that stayed.
        QSet<QUuid> before;
        for (const Shown& shown : std::as_const(m_shown))
            before.insert(shown.link.id);
        const QDateTime now = m_content.clock().now();
        for (const Shown& shown : std::as_const(m_shown)) {
            // A shown row is looked up again by id near its old place. A negative answer means it
            // left the list, so its drawing state is copied to paint it sliding out from its last
            // top.
            if (m_content.rowOf(shown.link.id, shown.place) < 0)
                m_leaving.append({shown.link, m_delegate->row(shown.link), shown.top, now});
        }
        // A visible row whose id was not on screen before gets the delegate's entering animation.
        for (const auto& [row, top] : visible) {
            if (!before.contains(m_content.item(row).id))
                m_delegate->enter(m_content.item(row).id);
        }
    }
    // What is on screen from now on, also when no paint comes before the next change.
    m_shown.clear();
    for (const auto& [row, top] : visible)
        m_shown.append({m_content.item(row), m_content.place(row), top});
    // Starts the repaints that carry any animations begun above.
    m_ticker->kick();
}

QList<std::pair<int, double>> PopoverList::visibleRows(int height, int scroll) const
{
    QList<std::pair<int, double>> out;
    const int rowHeight = int(kPopoverList.rowHeight);
    // Starts at the row containing the scroll offset and stops at the first row below the view; a
    // row partly scrolled off gets a negative top. Example with rows of 40, scroll 70 and height
    // 100: rows 1 to 4 at tops -30, 10, 50 and 90.
    for (int row = scroll / rowHeight; row < m_content.count() && row * rowHeight < scroll + height; ++row)
        out.append({row, double(row * rowHeight - scroll)});
    return out;
}

void PopoverList::paintLeaving(QPainter& painter)
{
    const QDateTime now = m_content.clock().now();
    const Look look(this);
    const double seconds = Motion::gentle().seconds();
    // Rows whose slide has lasted the gentle motion's length are dropped first, which also ends
    // the ticker's need to run for them.
    m_leaving.removeIf([&](const Leaving& row) { return row.start.msecsTo(now) / 1000.0 >= seconds; });
    for (const Leaving& row : std::as_const(m_leaving)) {
        // out runs from 0 to 1 along the motion's curve. At 0.5 a row is half transparent and
        // shifted 30 points to the left.
        const double out = std::clamp(Motion::gentle().valueAt(row.start.msecsTo(now) / 1000.0), 0.0, 1.0);
        painter.save();
        painter.setOpacity(1 - out);
        const QRectF rect(-60 * out, row.top, viewport()->width(), kPopoverList.rowHeight);
        LinkRowDelegate::paintRow(painter, rect, row.link, row.row, look);
        painter.restore();
    }
}

void PopoverList::placeHighlight(bool followed)
{
    const int row = m_content.currentRow();
    // With no current row the highlight is hidden, and the viewport repaints to clear it.
    if (row < 0) {
        m_highlightPlaced = false;
        viewport()->update();
        return;
    }
    // In content coordinates: row 3 with rows of 40 sits at 120, whatever the scroll.
    const double top = row * kPopoverList.rowHeight;
    // The first placement, or reduced motion, jumps to the row. Otherwise a new target starts a
    // snappy slide, and an unchanged target leaves a running slide alone.
    if (!m_highlightPlaced || m_motion.reduced())
        m_highlight.set(top);
    else if (top != m_highlight.target())
        m_highlight.animate(top, Motion::snappy());
    m_highlightPlaced = true;
    // Only a move the user made scrolls the list to the row.
    if (followed)
        follow(row);
    m_ticker->kick();
}

void PopoverList::follow(int row)
{
    // The least scrolling that shows the row; the ease-out runs whatever the motion setting.
    const int top = row * int(kPopoverList.rowHeight);
    const int bottom = top + int(kPopoverList.rowHeight);
    const int height = viewport()->height();
    const int from = verticalScrollBar()->value();
    // Example with rows of 40 and a 100-point view at scroll 0: row 3 spans 120 to 160, below the
    // view, so the target is 160 - 100 = 60. A row already in view keeps the scroll.
    int to = from;
    if (top < from)
        to = top;
    else if (bottom > from + height)
        to = bottom - height;
    to = std::clamp(to, 0, verticalScrollBar()->maximum());
    // A running ease stops first, so a new one starts from where the list stands now; an unchanged
    // scroll starts nothing.
    m_scroll.stop();
    if (to == from)
        return;
    m_scroll.setStartValue(from);
    m_scroll.setEndValue(to);
    m_scroll.start();
}

void PopoverList::paintEvent(QPaintEvent* event)
{
    // The viewport is painted wholly here, without the base view's painting: first the highlight,
    // then the rows, then the leaving rows on top.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_highlightPlaced && m_content.currentRow() >= 0) {
        const Look look(this);
        // The highlight's content position minus the scroll gives its top in the viewport.
        const QRectF rect(0, m_highlight.value() - verticalScrollBar()->value(), viewport()->width(),
                          kPopoverList.rowHeight);
        Shapes::fillRounded(painter, rect, kPopoverList.rowRadius, look.soft(), 1);
    }
    m_delegate->beginFrame();
    paintRows(painter, event->rect());
    if (!m_leaving.isEmpty())
        paintLeaving(painter);
    // m_shown is rebuilt from the current scroll, so the next contentChanged compares against what
    // this paint showed.
    m_shown.clear();
    for (const auto& [row, top] : visibleRows(viewport()->height(), verticalScrollBar()->value()))
        m_shown.append({m_content.item(row), m_content.place(row), top});
    // If an animation is still running but the ticker has stopped, the paint wakes it again.
    if ((m_delegate->animating() || !m_leaving.isEmpty()) && !m_ticker->ticking())
        m_ticker->kick();
}

void PopoverList::paintRows(QPainter& painter, const QRect& area)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const int rowHeight = int(kPopoverList.rowHeight);
    const int scroll = verticalScrollBar()->value();
    // Only rows meeting the damaged area are painted: first and last come from its edges plus the
    // scroll, clamped to the content.
    const int first = std::max(0, (area.top() + scroll) / rowHeight);
    const int last = std::min(m_content.count() - 1, (area.bottom() + scroll) / rowHeight);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        option.rect = visualRect(index);
        // The state is reset for each row so a hover flag does not carry over to the next row.
        option.state = state;
        // The hover flag also requires the pointer to be inside the viewport, since m_hoverRow can
        // still name a row after the pointer leaves.
        if (row == m_hoverRow && viewport()->underMouse())
            option.state |= QStyle::State_MouseOver;
        painter.save();
        m_delegate->paint(&painter, option, index);
        painter.restore();
    }
}

void PopoverList::setHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    const int rowHeight = int(kPopoverList.rowHeight);
    // Repaints only the strips of the old and new hover rows; -1 stands for none and is skipped.
    for (const int changed : {m_hoverRow, row}) {
        if (changed >= 0)
            viewport()->update(0, changed * rowHeight - verticalScrollBar()->value(), viewport()->width(), rowHeight);
    }
    m_hoverRow = row;
}

bool PopoverList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // A point past the last row gives an invalid index, whose row is -1, so the hover is
        // cleared.
        setHoverRow(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHoverRow(-1);
        break;
    default:
        break;
    }
    // The base handling still runs, after the hover row has been updated.
    return QListView::viewportEvent(event);
}

QRect PopoverList::visualRect(const QModelIndex& index) const
{
    // Indices from another model have no place in this view.
    if (!index.isValid() || index.model() != m_model)
        return {};
    const int rowHeight = int(kPopoverList.rowHeight);
    // A full-width strip at the row's content top minus the scroll.
    return {0, index.row() * rowHeight - verticalScrollBar()->value(), viewport()->width(), rowHeight};
}

QModelIndex PopoverList::indexAt(const QPoint& point) const
{
    // Points left of, right of or above the viewport hit nothing. Below the last row, the model's
    // index() returns an invalid index.
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return {};
    // Example with rows of 40 at scroll 70: y = 15 gives (15 + 70) / 40 = row 2.
    return m_model->index((point.y() + verticalScrollBar()->value()) / int(kPopoverList.rowHeight), 0);
}

void PopoverList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int rowHeight = int(kPopoverList.rowHeight);
    const int top = index.row() * rowHeight;
    const int height = viewport()->height();
    int to = verticalScrollBar()->value();
    // Targets can fall outside the scroll range; the scroll bar clamps any value it is given.
    switch (hint) {
    case PositionAtTop:
        to = top;
        break;
    case PositionAtBottom:
        to = top + rowHeight - height;
        break;
    case PositionAtCenter:
        // Centring example: a 40-point row at top 200 in a 100-point view gives 200 + (40 - 100) /
        // 2 = 170.
        to = top + (rowHeight - height) / 2;
        break;
    case EnsureVisible:
        if (top < to)
            to = top;
        else if (top + rowHeight > to + height)
            to = top + rowHeight - height;
        break;
    }
    verticalScrollBar()->setValue(to);
}

// The base view would place every row one by one; here the scroll range is all the layout there is.
void PopoverList::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
}

void PopoverList::updateGeometries()
{
    const int rowHeight = int(kPopoverList.rowHeight);
    const int height = viewport()->height();
    // A wheel step is one row, and a page is the viewport's height.
    verticalScrollBar()->setSingleStep(rowHeight);
    verticalScrollBar()->setPageStep(height);
    // Example: 10 rows of 40 in a 100-point viewport scroll from 0 to 300; a list shorter than the
    // view cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, m_content.count() * rowHeight - height));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void PopoverList::scrollContentsBy(int dx, int dy)
{
    // Goes straight to QAbstractItemView, skipping QListView's own override of this step.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

QSize PopoverList::viewportSizeHint() const
{
    // The rows' full height without padding, reported when a layout asks for the viewport's
    // preferred size.
    return {viewport()->width(), m_content.count() * int(kPopoverList.rowHeight)};
}

QModelIndex PopoverList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = m_content.count();
    if (count == 0)
        return {};
    // A page is the number of whole rows that fit, at least one.
    const int page = std::max(1, viewport()->height() / int(kPopoverList.rowHeight));
    // Without a current index, moves count from row 0.
    const int from = currentIndex().isValid() ? currentIndex().row() : 0;
    int to = from;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        to = from - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = from + 1;
        break;
    case MovePageUp:
        to = from - page;
        break;
    case MovePageDown:
        to = from + page;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = count - 1;
        break;
    default:
        break;
    }
    // Results past either end are clamped. Example: Page Down at row 8 of 10 with a page of 5
    // lands on row 9.
    return m_model->index(std::clamp(to, 0, count - 1), 0);
}

QRegion PopoverList::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        const QRect top = visualRect(m_model->index(range.top(), 0));
        const QRect bottom = visualRect(m_model->index(range.bottom(), 0));
        // The union of the first and last rows' strips spans the whole range, clipped to what the
        // viewport shows.
        region += (top | bottom) & viewport()->rect();
    }
    return region;
}

void PopoverList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    // The top edge is clamped to the viewport, and a bottom edge past the last row selects through
    // the last row.
    const QModelIndex top = indexAt({0, std::max(0, rect.normalized().top())});
    const QModelIndex bottom = indexAt({0, rect.normalized().bottom()});
    if (!top.isValid())
        return;
    const QModelIndex last = bottom.isValid() ? bottom : m_model->index(m_content.count() - 1, 0);
    selectionModel()->select(QItemSelection(top, last), flags);
}
