/*
 * Draws one section's links by hand, as rows or as a grid of cards, in a scroll area whose content
 * height comes from the model's row count. Every way of changing the list (setSection, setLinks,
 * setRows, editLinks, setSearchRows) notes what was on screen first, updates the model, calls
 * relayout and then afterChange. afterChange compares the screen before and after to start
 * entering, moving, leaving and folder-pill effects, moves the selection highlight and marks the
 * changed area. The FrameTicker repaints that area, plus whatever is still moving, on each frame
 * while animating() holds. Selection, picks and focus live in the shared LinkSelection, whose
 * signals drive the highlight and the marks. Keys go through LinkKeys, clicks through
 * LinkSelection::tap, and in the Pinned section dragging a row onto another reorders the pins.
 */
#include "links/view/LinksView.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/DesignStyle.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/TickBox.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/NewFlash.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "linkactions/ActionHelp.h"
#include "linkactions/CopyLink.h"
#include "links/LinkColumns.h"
#include "links/LinkKeys.h"
#include "links/LinkSelection.h"
#include "links/view/LinkMenu.h"
#include "links/view/LinksViewAccessible.h"
#include "media/PreviewImages.h"
#include "media/SiteIconImages.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "previews/Previews.h"
#include "store/LinkStore.h"
#include "widgets/LinksListModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr const auto& kLinksList = DS::Style::linksList;
// Rows shown before a change and not after it that are each looked for among the rows; more mark the rows once.
constexpr qsizetype kFewUnseen = 8;
// Two frames drawn closer than this show as one on a display refreshing 60 times a second.
constexpr qint64 kHalfFrameMs = 8;

// True when the key holds no bool or holds true: an unset "showSiteIcons" shows the icons.
bool onUnlessOff(const Defaults& defaults, const QString& key)
{
    return !defaults.holdsBool(key) || defaults.boolValue(key);
}

// True only when the key holds a bool that is true: an unset "compactRows" gives rows of normal
// height.
bool onIfOn(const Defaults& defaults, const QString& key)
{
    return defaults.holdsBool(key) && defaults.boolValue(key);
}

// Negative when `now` comes before `start`, which progress() clamps to zero.
double secondsSince(const QDateTime& start, const QDateTime& now)
{
    return double(start.msecsTo(now)) / 1000.0;
}

// How far a move along `curve` begun at `start` has come, 0 to 1.
double progress(const MotionCurve& curve, const QDateTime& start, const QDateTime& now)
{
    // Past the curve's length the answer is exactly 1 without asking the curve, so every effect
    // ends fully shown.
    const double seconds = secondsSince(start, now);
    if (seconds >= curve.seconds())
        return 1;
    return std::clamp(curve.valueAt(std::max(0.0, seconds)), 0.0, 1.0);
}

} // namespace

// The model is parented to this view. The cover callback holds a QPointer, so a Previews object
// destroyed first is never called and the request is dropped.
LinksView::LinksView(const Services& services, LinkSelection& selection, QWidget* parent)
    : QAbstractScrollArea(parent), m_services(services), m_selection(selection), m_model(new LinksListModel(this)),
      m_highlight(services.clock), m_folderColumn(services.clock), m_fromColumn(services.clock),
      m_covers([previews = QPointer<Previews>(services.previews)](const QString& address) {
          if (previews)
              previews->request(address);
      })
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Rows always take the viewport's whole width (itemRect), so nothing scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's thumb is drawn over the content, so the columns keep the pane's whole width; the wheel
    // and the keys still scroll through the hidden bar, which shows and fades the thumb as the style's do.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills what it draws with the window's colour: the pane and the window behind it are not drawn
    // again under every change of the list.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys reach LinkKeys as commands, and no input-method composition is taken.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Each frame repaints what moves and what changed since the last, not the whole list.
    m_ticker = new FrameTicker(this, nullptr, [this] { return animating(); });
    connect(m_ticker, &FrameTicker::framed, this, [this] {
        // A frame due just after the list drew what moves (the change that set it moving drew it, and a frame
        // comes late behind a long one) would draw the same again: the next frame takes the motion on. The
        // frame after the last movement is always drawn.
        const QRegion moving = movingArea();
        // Example: the last paint was 5 ms ago and covered the visible moving area, and only the
        // highlight still moves: this frame is skipped. A frame with other changed regions pending
        // is never skipped.
        if (m_changed.isEmpty() && m_paintedAt.isValid() &&
            m_paintedAt.msecsTo(m_services.clock.now()) < kHalfFrameMs &&
            ((moving & viewport()->rect()) - m_painted).isEmpty() && animating())
            return;
        // m_changed is spent once per frame; later kicks collect into a new region.
        viewport()->update(m_changed | moving);
        m_changed = {};
    });
    LinksViewAccessible::watch(*this);
    // A link looked for in vain may be among the rows once they change.
    const auto rowsChanged = [this] { m_selectedMissing.reset(); };
    connect(m_model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, rowsChanged);

    // Both highlight and marks follow a new selection; a pick only changes the marks.
    connect(&m_selection, &LinkSelection::selectedChanged, this, &LinksView::selectionMoved);
    connect(&m_selection, &LinkSelection::selectedChanged, this, &LinksView::marksChanged);
    connect(&m_selection, &LinkSelection::pickedChanged, this, &LinksView::marksChanged);
    // The selection being marked focused elsewhere pulls keyboard focus into the view.
    connect(&m_selection, &LinkSelection::focusedChanged, this, [this] {
        if (m_selection.focused() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
    // A default may switch rows and grid, the row height or the icons, so layout, highlight,
    // covers and the remembered screen are all redone.
    connect(&m_services.defaults, &Defaults::changed, this, [this] {
        relayout();
        // The rows may have changed height.
        m_highlightPlaced = false;
        selectionMoved();
        requestCovers();
        rememberShown();
        viewport()->update();
    });
    // Previews and site icons are optional services. Loading changes kick the ticker so the
    // shimmer of loading covers starts moving.
    if (m_services.previews) {
        connect(m_services.previews, &Previews::infoChanged, viewport(), qOverload<>(&QWidget::update));
        connect(m_services.previews, &Previews::loadingChanged, this, [this] { kick(); });
    }
    if (m_services.icons)
        connect(m_services.icons, &SiteIconImages::changed, viewport(), qOverload<>(&QWidget::update));
}

LinksView::~LinksView() = default;

const LinkRows& LinksView::links() const
{
    return m_model->links();
}

// Rows unless "linksAsGrid" is set to true.
bool LinksView::asGrid() const
{
    return onIfOn(m_services.defaults, QStringLiteral("linksAsGrid"));
}

double LinksView::paneWidth() const
{
    // Before the first resize and while hidden, width() is not the pane's real width, so columns
    // are chosen for LinkColumns::kUnmeasuredWidth instead.
    return testAttribute(Qt::WA_Resized) || isVisible() ? width() : LinkColumns::kUnmeasuredWidth;
}

bool LinksView::showsFolder() const
{
    return LinkColumns::showFolder(m_section, paneWidth());
}

bool LinksView::showsFrom() const
{
    return LinkColumns::showFrom(paneWidth());
}

double LinksView::folderColumn() const
{
    // Clamped to 0..1 because the tween's curve may pass its ends; rowOptions uses this as how far
    // the column shows.
    return std::clamp(m_folderColumn.value(), 0.0, 1.0);
}

double LinksView::fromColumn() const
{
    return std::clamp(m_fromColumn.value(), 0.0, 1.0);
}

// Folder and From columns slide in or out with the snappy curve. The first call sets them with no
// animation, and while hidden or under reduced motion they jump. Example: the pane narrows until
// showsFrom() turns false, so the From column's tween animates from 1 to 0.
void LinksView::updateColumns()
{
    const bool animate = m_columnsPlaced && isVisible() && !m_services.motion.reduced();
    for (auto [tween, shown] : {std::pair{&m_folderColumn, showsFolder()}, std::pair{&m_fromColumn, showsFrom()}}) {
        const double target = shown ? 1 : 0;
        // Until the columns are first placed, both tweens are set even when their targets already
        // match.
        if (tween->target() == target && m_columnsPlaced)
            continue;
        if (animate)
            tween->animate(target, Motion::snappy());
        else
            tween->set(target);
    }
    m_columnsPlaced = true;
    // A column change alters every row's layout, so the whole viewport is marked.
    kick();
}

void LinksView::setDeletingForever(const QSet<QUuid>& ids)
{
    // Listeners hear only real changes of the set.
    if (m_deletingForever == ids)
        return;
    m_deletingForever = ids;
    emit deletingForeverChanged();
}

void LinksView::setSection(const LibrarySection& section, const QList<SavedLink>& list)
{
    changeSection(section, [this, &list] { setLinks(list); });
}

void LinksView::setSection(const LibrarySection& section, const std::vector<qsizetype>& rows)
{
    changeSection(section, [this, &rows] { setRows(rows); });
}

// The first section set never counts as a change. The list is set before LinkSelection hears of
// the new section, so sectionChanged sees the new links.
void LinksView::changeSection(const LibrarySection& section, const std::function<void()>& setList)
{
    const bool changed = m_sectionSet && section != m_section;
    m_section = section;
    m_sectionSet = true;
    setList();
    if (changed) {
        m_selection.sectionChanged(links());
        // The new section's first link is selected: the list starts at its top, where that link is.
        verticalScrollBar()->setValue(0);
        if (const int at = selectedAt(); at >= 0)
            scrollTo(at);
    }
}

void LinksView::setLinks(const QList<SavedLink>& list)
{
    // The screen is noted before the model changes; afterChange needs it to tell what came, went
    // and moved.
    const Shown before = shownBefore();
    m_model->setLinks(list);
    relayout();
    afterChange(before);
}

void LinksView::setRows(const std::vector<qsizetype>& rows)
{
    // Copies the positions and forwards to the moving overload.
    setRows(std::vector<qsizetype>(rows));
}

void LinksView::setRows(std::vector<qsizetype>&& rows)
{
    const Shown before = shownBefore();
    // The rows hold positions into the store's list, not copies of links.
    m_model->setPositions(m_services.store.links(), std::move(rows));
    relayout();
    afterChange(before);
}

// `addedFront` links added at the front of the store's list shift every stored position, so the
// model shifts them even when there are no edits. With no edits it returns without repainting.
void LinksView::editLinks(const std::vector<SectionRows::Edit>& edits, qsizetype addedFront)
{
    m_model->shiftPositions(addedFront);
    if (edits.empty())
        return;
    const Shown before = shownBefore();
    // The first row on screen stays where it is while rows come and go above it.
    const int anchor = visibleIndexes().value(0, -1);
    const std::optional<QUuid> anchorId = anchor >= 0 ? std::optional(links().at(anchor).id) : std::nullopt;
    const double anchorTop = anchor >= 0 ? itemRect(anchor).top() : 0;
    const QList<SavedLink>& stored = m_services.store.links();
    // Rows kept as positions take inserts and changes by position; rows kept as copies copy the
    // stored link at `edit.position`.
    const bool byPosition = links().byPosition();
    for (const SectionRows::Edit& edit : edits) {
        switch (edit.kind) {
        case SectionRows::Edit::Kind::Remove:
            m_model->removeLink(edit.row);
            break;
        case SectionRows::Edit::Kind::Insert:
            if (byPosition)
                m_model->insertPosition(edit.row, edit.position);
            else
                m_model->insertLink(edit.row, stored.at(edit.position));
            break;
        case SectionRows::Edit::Kind::Change:
            if (byPosition)
                m_model->changedAt(edit.row);
            else
                m_model->changeLink(edit.row, stored.at(edit.position));
            break;
        }
    }
    relayout();
    // At the very top no correction is made, so rows added above come into sight.
    if (anchorId && top() > 0) {
        if (const int at = LinkSelection::position(links(), *anchorId); at >= 0) {
            const double moved = itemRect(at).top() - anchorTop;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved)));
        }
    }
    afterChange(before);
}

// The model changes its rows from `before` to `after`, both read against the store's list;
// LinkSelection then fits its selection to the new rows.
void LinksView::setSearchRows(const std::vector<qsizetype>& before, const std::vector<qsizetype>& after)
{
    const Shown shown = shownBefore();
    m_model->setRows(before, after, m_services.store.links());
    relayout();
    afterChange(shown);
    m_selection.queryChanged(links());
    keepSelectedInSight();
}

// The links on screen by id, each with its row index and a copy of the link, plus their stored
// positions when the rows are read by position. While hidden only the scroll offset is filled in.
LinksView::Shown LinksView::shownRows() const
{
    Shown shown;
    shown.top = top();
    if (!isVisible())
        return shown;
    const LinkRows& list = links();
    const double h = rowHeight();
    for (int i = std::max(0, int(shown.top / h)); i < list.size() && i * h < shown.top + viewport()->height(); ++i) {
        shown.rows.insert(list.at(i).id, {i, list.at(i)});
        if (list.byPosition())
            shown.positions.emplace_back(list.at(i).id, list.positions()[size_t(i)]);
    }
    return shown;
}

// Rows read by position show the store's links as they are now: what was on screen before a change is what
// was noted when it was last shown.
LinksView::Shown LinksView::shownBefore() const
{
    // The noted screen stands only while the scroll offset is unchanged; after a scroll the screen
    // is read afresh.
    if (links().byPosition() && m_shown.top == top())
        return m_shown;
    return shownRows();
}

void LinksView::rememberShown()
{
    // Called after each change, scroll, resize, show and defaults change, so the note always
    // matches the last screen.
    m_shown = shownRows();
}

void LinksView::afterChange(const Shown& before)
{
    const LinkRows& list = links();
    // Effects start only while visible and without reduced motion; the list is replaced either
    // way.
    if (isVisible() && !m_services.motion.reduced())
        listChanged(before, list);
    // The selected row may have moved with the list.
    const int at = selectedAt();
    // A placed highlight glides to the selected row's new top, or jumps under reduced motion; an
    // unplaced one is placed by selectionMoved.
    if (at >= 0 && m_highlightPlaced && itemRect(at).top() != m_highlight.target()) {
        if (m_services.motion.reduced())
            m_highlight.set(itemRect(at).top());
        else
            m_highlight.animate(itemRect(at).top(), Motion::gentle());
    } else if (at >= 0 && !m_highlightPlaced) {
        selectionMoved();
    }
    requestCovers();
    // Only the changed area is marked; the rest of the screen keeps its last paint.
    kick(changedArea(before));
    rememberShown();
    emit linksChanged();
}

void LinksView::kick(const QRegion& area)
{
    m_changed |= area;
    m_ticker->kick();
}

void LinksView::kick()
{
    kick(viewport()->rect());
}

QRegion LinksView::changedArea(const Shown& before) const
{
    const QRect all = viewport()->rect();
    // In the grid, or after a scroll, every item may sit elsewhere, so the whole viewport is
    // repainted.
    if (asGrid() || before.top != top())
        return all;
    // The rows on screen that show another link or the same one changed, and the space below the last; the
    // rows leaving, the highlight and the scroll thumb, which may have changed length, are added each frame.
    QRegion area;
    const LinkRows& list = links();
    const double h = rowHeight();
    const int first = std::max(0, int(top() / h));
    // Row index just past the viewport's bottom edge.
    const int end = int(std::ceil((top() + viewport()->height()) / h));
    for (int i = first; i < end; ++i) {
        const QRect row = itemRect(i).translated(0, -top()).toAlignedRect();
        // Past the list's end, the space down to the bottom is repainted once, clearing rows that
        // no longer exist.
        if (i >= list.size()) {
            area |= QRect(0, row.top(), all.width(), all.height() - row.top());
            break;
        }
        const auto was = before.rows.constFind(list.at(i).id);
        // Example: row 3 now shows the link that was in row 5, so row 3 is repainted; a link still
        // in its row with the same look is left alone.
        if (was == before.rows.cend() || was->first != i || !LibraryRowCache::sameLook(was->second, list.at(i)))
            area |= row;
    }
    return area | thumbArea();
}

QRect LinksView::thumbArea() const
{
    // The thumb's strip at the right edge, widened by one point so its anti-aliased edge is
    // covered.
    const int x = int(viewport()->width() - DS::Style::scrollBar.thumbMargin - DS::Style::scrollBar.thumb) - 1;
    return QRect(x, 0, viewport()->width() - x, viewport()->height());
}

QRegion LinksView::movingArea() const
{
    const QRect all = viewport()->rect();
    // A column sliding changes the layout of every row, and a grid repaints whole.
    if (asGrid() || m_folderColumn.moving() || m_fromColumn.moving())
        return all;
    QRegion area;
    const double h = rowHeight();
    const double y = -top();
    // A full-width strip from the lower of two tops to the higher plus one row height, in viewport
    // coordinates. Example: highlight drawn at 120 and now at 160, row height 40, top 0: the strip
    // covers y 120 to 200.
    const auto band = [&](double from, double to) {
        return QRectF(0, std::min(from, to) + y, all.width(), std::abs(to - from) + h).toAlignedRect();
    };
    // The highlight from where it was last drawn to where it is now.
    if (m_highlightPlaced && m_highlightDrawn != m_highlight.value())
        area |= band(m_highlightDrawn, m_highlight.value());
    for (const Leaving& row : m_leaving)
        area |= band(row.top, row.top);
    const LinkRows& list = links();
    const QDateTime now = m_services.clock.now();
    for (int index : visibleIndexes()) {
        const QUuid& id = list.at(index).id;
        const double top = itemRect(index).top();
        if (m_entering.contains(id))
            area |= band(top - h, top);
        if (const auto move = m_moving.constFind(id); move != m_moving.cend())
            area |= band(top + move->from, top);
        const auto shown = m_shownAt.constFind(id);
        if (m_pills.contains(id) || m_hover.contains(id) ||
            (shown != m_shownAt.cend() &&
             secondsSince(*shown, now) < NewFlash::kHoldSeconds + NewFlash::kFadeSeconds + 0.1))
            area |= band(top, top);
    }
    return area;
}

// The copying path: the search's answer replaces the list, then LinkSelection fits its selection
// to it.
void LinksView::setSearchResults(const QList<SavedLink>& list)
{
    setLinks(list);
    m_selection.queryChanged(list);
    keepSelectedInSight();
}

void LinksView::keepSelectedInSight()
{
    // A search cleared or changed with the keyboard on the list (Escape in the field gives it the focus) moves
    // the selected row, maybe thousands of rows down: the keyboard's row stays in sight.
    if (hasFocus())
        if (const int at = selectedAt(); at >= 0)
            scrollTo(at);
}

double LinksView::rowHeight() const
{
    return LibraryRow::height(onIfOn(m_services.defaults, QStringLiteral("compactRows")));
}

int LinksView::columns() const
{
    // How many columns of the minimum width fit with gaps between them, at least one. Example: 800
    // points available, minimum 200, gap 16: floor(816 / 216) gives 3.
    const double available = viewport()->width() - 2 * kLinksList.gridSide;
    return std::max(
        1, int(std::floor((available + kLinksList.gridGap) / (kLinksList.gridMinColumn + kLinksList.gridGap))));
}

double LinksView::columnWidth() const
{
    const int n = columns();
    const double available = viewport()->width() - 2 * kLinksList.gridSide;
    // The available width is shared among the columns, never below zero and never above
    // gridMaxColumn. Example: (800 − 2 × 16) / 3 gives 256 before the cap.
    return std::clamp((available - kLinksList.gridGap * (n - 1)) / n, 0.0, kLinksList.gridMaxColumn);
}

// In content coordinates, before the scroll offset is taken off.
QRectF LinksView::itemRect(int index) const
{
    if (!asGrid())
        return QRectF(0, index * rowHeight(), viewport()->width(), rowHeight());
    const int n = columns();
    const double w = columnWidth();
    const double total = n * w + (n - 1) * kLinksList.gridGap;
    // Centres the grid when capped columns leave spare width.
    const double left = (viewport()->width() - total) / 2;
    const double h = LinkCard::height(w);
    return QRectF(left + (index % n) * (w + kLinksList.gridGap),
                  kLinksList.gridTop + (index / n) * (h + kLinksList.gridGap), w, h);
}

LibraryRow::Geometry LinksView::rowGeometry() const
{
    return LibraryRow::layout(QRectF(0, 0, viewport()->width(), rowHeight()), rowOptions());
}

double LinksView::contentHeight() const
{
    // The rows' height plus the bottom margin; the grid adds its top margin and the gaps between
    // its lines.
    const int count = m_model->rowCount();
    if (!asGrid())
        return count * rowHeight() + kLinksList.bottom;
    if (count == 0)
        return kLinksList.gridTop + kLinksList.bottom;
    // Ceiling division: 7 cards in 3 columns take 3 lines.
    const int lines = (count + columns() - 1) / columns();
    return kLinksList.gridTop + lines * LinkCard::height(columnWidth()) + (lines - 1) * kLinksList.gridGap +
           kLinksList.bottom;
}

// Three caches spare the walk: the row found last, the stored position found last, and a link
// known not to be among the rows.
int LinksView::selectedAt() const
{
    const std::optional<QUuid>& selected = m_selection.selected();
    if (!selected)
        return -1;
    // A paint asks on every frame: the row found last time is looked at first, so only a new list or another
    // selection costs a walk of the list.
    const LinkRows& list = links();
    if (m_selectedAt >= 0 && m_selectedAt < list.size() && list.at(m_selectedAt).id == *selected)
        return m_selectedAt;
    // A link already known missing returns −1 at once until the rows change again (see the model
    // connections).
    if (m_selectedMissing == selected)
        return -1;
    if (list.byPosition() && list.source() == &m_services.store.links()) {
        // Rows read by position: the link is found in the store's list, near where it was last, and its position
        // among the rows' positions, with no walk of the links.
        m_selectedAt = -1;
        // The store is searched with the last stored position as a hint; only the positions vector
        // is walked, not the links.
        if (const qsizetype stored = m_services.store.indexOf(*selected, m_selectedStored); stored >= 0) {
            m_selectedStored = stored;
            const std::vector<qsizetype>& positions = list.positions();
            if (const auto found = std::find(positions.cbegin(), positions.cend(), stored); found != positions.cend())
                m_selectedAt = int(found - positions.cbegin());
        }
    } else {
        m_selectedAt = LinkSelection::position(list, selected);
    }
    if (m_selectedAt < 0)
        m_selectedMissing = selected;
    return m_selectedAt;
}

int LinksView::top() const
{
    // The scroll value, in points of content.
    return verticalScrollBar()->value();
}

// Rows are found by dividing the scroll offset by the row height. Cards are walked from the first
// grid line that can show, and a card counts while its bottom plus the hover lift reaches the
// viewport.
QList<int> LinksView::visibleIndexes() const
{
    QList<int> out;
    const int count = m_model->rowCount();
    const double from = top();
    const double to = from + viewport()->height();
    if (!asGrid()) {
        const double h = rowHeight();
        for (int i = std::max(0, int(from / h)); i < count && i * h < to; ++i)
            out << i;
        return out;
    }
    const int n = columns();
    const double line = LinkCard::height(columnWidth()) + kLinksList.gridGap;
    const int firstLine = std::max(0, int((from - kLinksList.gridTop) / line));
    for (int i = firstLine * n; i < count; ++i) {
        const QRectF rect = itemRect(i);
        if (rect.top() >= to)
            break;
        if (rect.bottom() + LinkCard::kLift >= from)
            out << i;
    }
    return out;
}

// Takes a point in viewport coordinates. A row is found by division; a card is hit only inside its
// rounded shape, so gaps and corners give −1.
int LinksView::indexAt(const QPoint& point) const
{
    const QPointF at(point.x(), point.y() + top());
    const int count = m_model->rowCount();
    if (!asGrid()) {
        const int index = int(std::floor(at.y() / rowHeight()));
        return index >= 0 && index < count ? index : -1;
    }
    for (int index : visibleIndexes()) {
        if (Shapes::rounded(itemRect(index), LinkCard::kRadius).contains(at))
            return index;
    }
    return -1;
}

void LinksView::relayout()
{
    updateColumns();
    // Example: 100 rows of 40 plus a bottom of 20 give 4020; with a 600-point viewport the scroll
    // range is 0 to 3420.
    const int max = std::max(0, int(std::ceil(contentHeight())) - viewport()->height());
    verticalScrollBar()->setRange(0, max);
    verticalScrollBar()->setPageStep(viewport()->height());
    // The wheel and arrow keys step half a row; Page Up and Down step a whole viewport.
    verticalScrollBar()->setSingleStep(int(rowHeight() / 2));
}

void LinksView::listChanged(const Shown& before, const LinkRows& after)
{
    // Only what is on screen takes part: the rows shown before the change and those shown after it.
    const double h = rowHeight();
    // A scroll between the two screens moves every old row's place on screen by this much.
    const double scrolled = top() - before.top;
    const auto& shownBefore = before.rows;
    // The rows shown now stayed; only the others are looked for in the rest of the list.
    QSet<QUuid> stayed;
    const QList<int> visible = visibleIndexes();
    for (int i : visible) {
        if (shownBefore.contains(after.at(i).id))
            stayed.insert(after.at(i).id);
    }
    const QList<SavedLink>& stored = m_services.store.links();
    const qsizetype unseen = shownBefore.size() - stayed.size();
    // Rows read by position are found through the store's list, but only when every row shown
    // before had its stored position noted.
    if (unseen > 0 && after.source() == &stored && qsizetype(before.positions.size()) == shownBefore.size()) {
        // Rows read by position: each row shown is looked for in the store's list near where it was, then its
        // position among the rows; past a few rows, the positions listed are marked once instead.
        const std::vector<qsizetype>& positions = after.positions();
        std::vector<char> listed;
        // Example: 20 rows went out of sight in a list of 10000: the positions are marked once and
        // each looked up directly, instead of 20 walks of the positions.
        if (unseen > kFewUnseen) {
            listed.assign(size_t(stored.size()), char(0));
            for (const qsizetype at : positions) {
                // A position past the store's end is left unmarked.
                if (at < stored.size())
                    listed[size_t(at)] = 1;
            }
        }
        for (const auto& [id, was] : before.positions) {
            if (stayed.contains(id))
                continue;
            // Looked for near its old stored position, which indexOf takes as a hint.
            const qsizetype at = m_services.store.indexOf(id, was);
            if (at >= 0 && (listed.empty() ? std::find(positions.cbegin(), positions.cend(), at) != positions.cend()
                                           : listed[size_t(at)] != 0))
                stayed.insert(id);
        }
    } else if (unseen > 0) {
        // Once every row shown is found, the rest of a long list need not be looked at.
        for (const SavedLink& link : after) {
            if (shownBefore.contains(link.id)) {
                stayed.insert(link.id);
                if (stayed.size() == shownBefore.size())
                    break;
            }
        }
    }
    const QDateTime now = m_services.clock.now();
    const bool grid = asGrid();
    // Only rows get leaving and entering effects; cards change in place.
    if (!grid) {
        const LibraryRow::Options options = rowOptions();
        for (auto it = shownBefore.cbegin(); it != shownBefore.cend(); ++it) {
            if (!stayed.contains(it.key()))
                m_leaving.append({it->second, rowState(it->second, options), it->first * h + scrolled, now});
        }
    }
    for (int i : visible) {
        const SavedLink& link = after.at(i);
        const auto old = shownBefore.constFind(link.id);
        if (old == shownBefore.cend()) {
            if (!grid)
                m_entering.insert(link.id, now);
            continue;
        }
        // Example: a link that was in row 5 is now in row 3, height 40, no scroll: moved is 80, so
        // it is drawn 80 lower and glides up.
        const double moved = grid ? 0 : (old->first - i) * h + scrolled;
        if (moved != 0)
            m_moving.insert(link.id, {moved, now});
        // A link whose folder changed shows its old folder's pill turning into the new one.
        if (old->second.folder != link.folder)
            m_pills.insert(link.id, {old->second.folder, now});
    }
}

void LinksView::selectionMoved()
{
    const int at = selectedAt();
    // With no selected row, or in the grid, there is no gliding highlight: its place is set
    // without animation and the viewport repainted.
    if (at < 0 || asGrid()) {
        m_highlightPlaced = at >= 0;
        if (at >= 0)
            m_highlight.set(itemRect(at).top());
        viewport()->update();
        return;
    }
    const double target = itemRect(at).top();
    // The first placement and reduced motion jump; a later move glides with the quick curve.
    if (!m_highlightPlaced || m_services.motion.reduced())
        m_highlight.set(target);
    else if (target != m_highlight.target())
        m_highlight.animate(target, Motion::quick());
    // Once placed, the highlight's way from where it was drawn is repainted frame by frame (movingArea()), a jump
    // included: a key that moves the selection draws two rows, not the list.
    kick(m_highlightPlaced ? QRegion() : QRegion(viewport()->rect()));
    m_highlightPlaced = true;
}

void LinksView::marksChanged()
{
    // The cards on screen whose accent border comes or goes fade it with the quick curve; the rows' highlight
    // glides instead.
    if (asGrid() && isVisible()) {
        const bool reduced = m_services.motion.reduced();
        for (int index : visibleIndexes()) {
            const QUuid id = links().at(index).id;
            // A card's accent border shows when it is the shown selection or ticked.
            const double target = m_selection.shownSelected(id) || m_selection.ticked(id) ? 1 : 0;
            auto it = m_border.find(id);
            if (it == m_border.end()) {
                // With no tween yet, the border starts from whether the card was marked before; an
                // unchanged card gets no tween.
                const double before = m_lastMarked.contains(id) ? 1 : 0;
                if (before == target)
                    continue;
                it = m_border.insert(id, std::make_shared<Tween>(m_services.clock, before));
            }
            if ((*it)->target() == target)
                continue;
            if (reduced)
                (*it)->set(target);
            else
                (*it)->animate(target, Motion::quick());
        }
    }
    // Only the rows whose look changed: those marked before or now. A pick changes the rows' tick boxes and
    // options, and repaints them all.
    QRegion area;
    // Picks, or several links marked before (picks just cleared), change every row's tick box, so
    // the whole viewport repaints.
    if (asGrid() || !m_selection.picked().isEmpty() || m_lastMarked.size() > 1) {
        area = viewport()->rect();
    } else {
        const std::optional<QUuid>& selected = m_selection.selected();
        for (int index : visibleIndexes()) {
            const QUuid& id = links().at(index).id;
            if (m_lastMarked.contains(id) || id == selected)
                area |= itemRect(index).translated(0, -top()).toAlignedRect();
        }
    }
    rememberMarks();
    kick(area);
}

void LinksView::rememberMarks()
{
    // What is marked: the picked links, or the selected link alone when nothing is picked; the
    // next marksChanged compares against it.
    m_lastMarked = m_selection.picked();
    if (m_lastMarked.isEmpty() && m_selection.selected())
        m_lastMarked.insert(*m_selection.selected());
}

// Scrolls just enough to bring the item fully into view, keeping the grid's top margin or gap
// beside it; an item already in view leaves the scroll as it is.
void LinksView::scrollTo(int index)
{
    const QRectF rect = itemRect(index);
    const int height = viewport()->height();
    int to = top();
    if (rect.top() < to)
        to = int(std::floor(rect.top() - (asGrid() ? kLinksList.gridTop : 0)));
    else if (rect.bottom() > to + height)
        to = int(std::ceil(rect.bottom() - height + (asGrid() ? kLinksList.gridGap : 0)));
    verticalScrollBar()->setValue(std::clamp(to, 0, verticalScrollBar()->maximum()));
}

QImage LinksView::appIcon(const SavedLink& link) const
{
    // Empty unless the service is given and the link has a source id.
    if (!m_services.appIcon || !link.sourceID)
        return {};
    return m_services.appIcon(*link.sourceID);
}

ItemMarks LinksView::marks(const QUuid& id) const
{
    ItemMarks marks;
    marks.selected = m_selection.shownSelected(id);
    marks.ticked = m_selection.ticked(id);
    const auto hover = m_hover.constFind(id);
    // The hover tween's value gives how far the hover shows, 0 with no tween.
    marks.hover = hover == m_hover.cend() ? 0 : (*hover)->value();
    marks.hovering = m_hovered == id;
    return marks;
}

LibraryRow::Options LinksView::rowOptions() const
{
    const Defaults& defaults = m_services.defaults;
    LibraryRow::Options options;
    options.folderShown = folderColumn();
    options.fromShown = fromColumn();
    // A column counts as shown while its tween is above zero, so it is still drawn as it slides
    // out.
    options.showFolder = options.folderShown > 0;
    options.showFrom = options.fromShown > 0;
    options.compact = onIfOn(defaults, QStringLiteral("compactRows"));
    options.showSiteIcons = onUnlessOff(defaults, QStringLiteral("showSiteIcons"));
    options.highlightUnread = unreadDots();
    options.autoSort = Prefs::autoSort(defaults);
    options.now = m_services.clock.now();
    return options;
}

bool LinksView::unreadDots() const
{
    return onUnlessOff(m_services.defaults, QStringLiteral("showUnreadDots"));
}

LibraryRow::State LinksView::rowState(const SavedLink& link, const LibraryRow::Options& options) const
{
    LibraryRow::State state;
    static_cast<ItemMarks&>(state) = marks(link.id);
    // Cleared, since paintEvent paints the gliding selection highlight itself under the rows.
    state.highlightDrawn = false;
    if (m_services.icons && options.showSiteIcons)
        state.icon = m_services.icons->icon(link.url);
    state.appIcon = appIcon(link);
    const auto shown = m_shownAt.constFind(link.id);
    if (shown != m_shownAt.cend())
        state.flash = NewFlash::litAt(link.savedAt, *shown, m_services.clock.now());
    const auto pill = m_pills.constFind(link.id);
    if (pill != m_pills.cend()) {
        state.oldFolder = pill->oldFolder;
        state.pillChange = progress(Motion::snappy(), pill->start, m_services.clock.now());
    }
    return state;
}

LinkCard::State LinksView::cardState(const SavedLink& link, bool highlightUnread) const
{
    LinkCard::State state;
    static_cast<ItemMarks&>(state) = marks(link.id);
    // A card rises with its hover, and not at all under reduced motion.
    state.lift = m_services.motion.reduced() ? 0 : LinkCard::kLift * state.hover;
    if (const auto border = m_border.constFind(link.id); border != m_border.cend())
        state.border = std::clamp((*border)->value(), 0.0, 1.0);
    state.highlightUnread = highlightUnread;
    state.now = m_services.clock.now();
    if (m_services.icons) {
        state.icon = m_services.icons->icon(link.url);
        state.cover.icon = state.icon;
    }
    state.appIcon = appIcon(link);
    if (Previews* previews = m_services.previews) {
        const auto info = previews->info().constFind(link.url);
        if (info != previews->info().cend() && info->image && m_services.images)
            state.cover.image = m_services.images->image(link.url);
        state.cover.loading = previews->isLoading(link.url);
        if (state.cover.loading && !m_services.motion.reduced())
            state.cover.shimmerPhase = Shimmer::phaseAt(double(state.now.toMSecsSinceEpoch() % 60'000) / 1000.0);
    }
    return state;
}

// The ticker's test: true while any tween moves, any effect is pending, a new-link flash still
// shows, or a visible card's cover loads in the grid.
bool LinksView::animating() const
{
    if (m_highlight.moving() || m_folderColumn.moving() || m_fromColumn.moving() || !m_entering.isEmpty() ||
        !m_moving.isEmpty() || !m_leaving.isEmpty() || !m_pills.isEmpty())
        return true;
    for (const auto& tween : m_hover) {
        if (tween->moving())
            return true;
    }
    for (const auto& tween : m_border) {
        if (tween->moving())
            return true;
    }
    const QDateTime now = m_services.clock.now();
    for (const QDateTime& shown : m_shownAt) {
        if (secondsSince(shown, now) < NewFlash::kHoldSeconds + NewFlash::kFadeSeconds)
            return true;
    }
    if (asGrid() && m_services.previews && !m_services.motion.reduced()) {
        for (int index : visibleIndexes()) {
            if (m_services.previews->isLoading(links().at(index).url))
                return true;
        }
    }
    return false;
}

void LinksView::requestCovers()
{
    // Covers are asked only for cards on screen; rows or a hidden view tell the loader nothing
    // shows.
    if (!asGrid() || !isVisible()) {
        m_covers.hidden();
        return;
    }
    QList<std::pair<QUuid, QString>> covers;
    for (int index : visibleIndexes())
        covers.append({links().at(index).id, links().at(index).url});
    m_covers.shown(covers);
}

void LinksView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const Look look(this);
    // Only the rows in the part asked for are drawn: a change updates the rows it touched.
    const QRectF asked = QRectF(event->rect()).translated(0, top());
    painter.fillRect(event->rect(), look(DS::window));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, -top());
    const QDateTime now = m_services.clock.now();
    const bool reduced = m_services.motion.reduced();
    // Noted for the frame ticker's test whether a frame may be skipped.
    m_paintedAt = now;
    m_painted = event->region();

    // Finished effects go before anything is drawn.
    const double gentle = Motion::gentle().seconds();
    // Under reduced motion every effect ends at once.
    const auto expired = [&](const QDateTime& start, double seconds) {
        return reduced || secondsSince(start, now) >= seconds;
    };
    m_entering.removeIf([&](QHash<QUuid, QDateTime>::iterator it) { return expired(it.value(), gentle); });
    m_moving.removeIf([&](QHash<QUuid, Move>::iterator it) { return expired(it.value().start, gentle); });
    m_pills.removeIf(
        [&](QHash<QUuid, PillChange>::iterator it) { return expired(it.value().start, Motion::snappy().seconds()); });
    m_leaving.removeIf([&](const Leaving& row) { return expired(row.start, gentle); });
    m_border.removeIf([](QHash<QUuid, std::shared_ptr<Tween>>::iterator it) { return !it.value()->moving(); });
    // A hover tween goes only once it has settled at zero on a link no longer hovered.
    m_hover.removeIf([&](QHash<QUuid, std::shared_ptr<Tween>>::iterator it) {
        return it.key() != m_hovered && !it.value()->moving() && it.value()->value() <= 0;
    });
    // First sightings are kept two seconds past the fresh period, then dropped.
    m_shownAt.removeIf([&](QHash<QUuid, QDateTime>::iterator it) {
        return secondsSince(it.value(), now) > NewFlash::kFreshSeconds + 2;
    });

    const QList<int> visible = visibleIndexes();
    const LinkRows& list = links();
    if (!asGrid()) {
        const LibraryRow::Options options = rowOptions();
        // The gliding selection highlight, under the rows.
        const int highlightAt = selectedAt();
        m_highlightDrawn = m_highlight.value();
        // Picks replace the highlight with tick boxes, so it is drawn only while nothing is
        // picked.
        if (m_highlightPlaced && highlightAt >= 0 && m_selection.picked().isEmpty()) {
            const QRectF row(0, m_highlight.value(), viewport()->width(), rowHeight());
            const QRectF highlight = LibraryRow::layout(row, options).highlight;
            const QColor soft = look.soft();
            m_highlightPicture.paint(painter, QUuid(), highlight, {}, soft.rgba(), [&](QPainter& into) {
                Shapes::fillRounded(into, highlight, DS::Style::libraryRow.radius, soft, 1);
            });
            m_highlightPicture.frameDone();
        }
        // Rows on their way are drawn at whole points, so each is copied from its picture as it goes.
        for (int index : visible) {
            const SavedLink& link = list.at(index);
            // A link saved within the fresh period is stamped the first time it is on screen,
            // which starts its flash.
            if (now.secsTo(link.savedAt) > -NewFlash::kFreshSeconds && !m_shownAt.contains(link.id))
                m_shownAt.insert(link.id, now);
            QRectF rect = itemRect(index);
            painter.save();
            if (const auto in = m_entering.constFind(link.id); in != m_entering.cend()) {
                const double p = progress(Motion::gentle(), *in, now);
                painter.setOpacity(p);
                // An entering row fades in and slides down from one row above, at whole points.
                rect.translate(0, std::round(-(1 - p) * rect.height()));
            }
            if (const auto move = m_moving.constFind(link.id); move != m_moving.cend())
                rect.translate(0, std::round(move->from * (1 - progress(Motion::gentle(), move->start, now))));
            // Rows outside the region asked for are skipped, yet their effects above still run.
            if (rect.intersects(asked)) {
                m_rows.paint(painter, rect, link, options, rowState(link, options), look);
                ++m_itemsPainted;
            }
            painter.restore();
        }
        for (const Leaving& row : std::as_const(m_leaving)) {
            const double out = progress(Motion::gentle(), row.start, now);
            // A leaving row slides left by kLeaveOffset as it fades out.
            const QRectF rect(std::round(-kLeaveOffset * out), row.top, viewport()->width(), rowHeight());
            if (!rect.intersects(asked))
                continue;
            painter.save();
            painter.setOpacity(1 - out);
            m_rows.paint(painter, rect, row.link, options, row.state, look);
            painter.restore();
        }
        m_rows.frameDone();
    } else {
        const bool highlightUnread = unreadDots();
        for (int index : visible) {
            const SavedLink& link = list.at(index);
            // The card's area is widened by its lift and the gap, so a raised card's edge is drawn
            // when only that strip was asked.
            if (!itemRect(index)
                     .adjusted(0, -LinkCard::kLift - kLinksList.gridGap, 0, kLinksList.gridGap)
                     .intersects(asked))
                continue;
            m_cards.paint(painter, itemRect(index), link, cardState(link, highlightUnread), look);
            ++m_itemsPainted;
        }
        m_cards.frameDone();
    }
    painter.resetTransform();
    paintIndicator(painter, look);
    // An effect still running with the ticker stopped (a flash begun in this paint) restarts it
    // without marking anything.
    if (animating() && !m_ticker->ticking())
        kick(QRegion());
}

void LinksView::paintIndicator(QPainter& painter, const Look& look)
{
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() <= 0)
        return;
    const double height = viewport()->height();
    const double total = height + bar->maximum();
    // The thumb's length is the viewport's share of the content, at least 24. Example: viewport
    // 600, range 3420: 600 × 600 / 4020 gives about 90; at value 1710 its top is near 255.
    const double length = std::max(24.0, height * height / total);
    const double y = (height - length) * bar->value() / bar->maximum();
    // The application's scroll bar, thumb and fading alike, drawn from the hidden bar.
    const double x = viewport()->width() - DS::Style::scrollBar.thumbMargin - DS::Style::scrollBar.thumb;
    DesignStyle::paintThumb(painter, QRectF(x, y + 2, DS::Style::scrollBar.thumb, length - 4), look,
                            DesignStyle::scrollBarOpacity(bar));
}

void LinksView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // A resize moves rows in the grid and changes their widths, so a placed highlight is set
    // again.
    if (m_highlightPlaced)
        selectionMoved();
    requestCovers();
    rememberShown();
}

void LinksView::scrollContentsBy(int, int)
{
    // Rows are drawn from the scroll offset, so the whole viewport repaints and the deltas are not
    // needed.
    requestCovers();
    rememberShown();
    viewport()->update();
}

void LinksView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
    // The highlight is placed afresh for the layout the view now has.
    m_highlightPlaced = false;
    if (m_selection.appeared(links())) {
        // After the view is in its window, so the focus lands.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            m_selection.setFocused(true);
        });
    }
    selectionMoved();
    rememberMarks();
    if (const int at = selectedAt(); at >= 0)
        scrollTo(at);
    requestCovers();
    rememberShown();
}

void LinksView::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    m_covers.hidden();
    setHovered(std::nullopt);
}

void LinksView::keyPressEvent(QKeyEvent* event)
{
    LinkKeys::Press press;
    // LinkKeys takes the key with its modifiers and repeat flag; keys it does not handle go to the
    // scroll area.
    press.command = event->modifiers().testFlag(Qt::ControlModifier);
    press.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    press.repeat = event->isAutoRepeat();
    press.key = LinkKeys::fromQt(event->key(), press.command);
    const auto deleteForever = [this](const QSet<QUuid>& ids) { setDeletingForever(ids); };
    if (!LinkKeys::press({m_selection, m_services.store, m_services.nav, links(), m_section, deleteForever}, press)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Up and Down move the selection, which is then scrolled into sight.
    if (press.key == LinkKeys::Key::Up || press.key == LinkKeys::Key::Down) {
        if (const int at = selectedAt(); at >= 0)
            scrollTo(at);
    }
    event->accept();
}

// The tick box comes first, then a row's copy and open buttons, and only then a tap on the
// selection. A click on no item only marks the selection focused.
void LinksView::click(QMouseEvent* event, int clickCount)
{
    const QPoint at = event->position().toPoint();
    const int index = indexAt(at);
    if (index < 0) {
        m_selection.setFocused(true);
        return;
    }
    // Taken by value, so it stays valid if an action changes the rows.
    const SavedLink link = links().at(index);
    const QPointF point(at.x(), at.y() + top());
    const QRectF rect = itemRect(index);
    if (!asGrid()) {
        const LibraryRow::Options options = rowOptions();
        const LibraryRow::Geometry g = LibraryRow::layout(rect, options);
        if (options.tickBox && TickBox::hitArea(g.tick).contains(point)) {
            m_selection.tick(link.id);
            return;
        }
        if (LibraryRow::showsActions(link, options, rowState(link, options))) {
            if (g.copy.contains(point)) {
                copyLink(link, m_services.pasteboard, m_services.notice);
                return;
            }
            if (g.open.contains(point)) {
                m_services.store.edits().open(link);
                return;
            }
        }
    } else {
        const LinkCard::State state = cardState(link, unreadDots());
        if (LinkCard::showsTick(state) &&
            TickBox::hitArea(LinkCard::layout(rect.translated(0, -state.lift)).tick).contains(point)) {
            m_selection.tick(link.id);
            return;
        }
    }
    LinkSelection::Modifiers modifiers;
    modifiers.command = event->modifiers().testFlag(Qt::ControlModifier);
    modifiers.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // A tap that asks for it opens the link in the viewer.
    if (m_selection.tap(link.id, links(), modifiers, clickCount))
        m_services.nav.setViewing(link.id);
}

void LinksView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressAt = event->position().toPoint();
    const int index = indexAt(m_pressAt);
    // The link pressed, kept for starting a pin drag.
    m_pressed = index >= 0 ? std::optional<QUuid>(links().at(index).id) : std::nullopt;
    click(event, 1);
}

void LinksView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    click(event, 2);
}

void LinksView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int index = indexAt(at);
    setHovered(index >= 0 ? std::optional<QUuid>(links().at(index).id) : std::nullopt);
    // A drag begins only with the left button held on a link in the Pinned section, once the
    // pointer has moved the platform's drag distance.
    if (event->buttons().testFlag(Qt::LeftButton) && m_pressed && m_section.kind() == LibrarySection::Kind::Pinned &&
        (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Pins are reordered by dragging a row onto another; the payload is the link's id as text.
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setText(SavedLink::idText(*m_pressed));
        drag->setMimeData(mime);
        // Cleared before the drag runs, so one press starts at most one drag.
        m_pressed.reset();
        drag->exec(Qt::MoveAction);
    }
}

void LinksView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed.reset();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

bool LinksView::viewportEvent(QEvent* event)
{
    // Leaving the viewport clears the hover, which fades out.
    if (event->type() == QEvent::Leave)
        setHovered(std::nullopt);
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = buttonHelp(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // Every tooltip event is consumed here; a point with no button hides any tooltip showing.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString LinksView::buttonHelp(const QPoint& viewportPoint) const
{
    const int index = indexAt(viewportPoint);
    // Only rows have button help; cards have none.
    if (index < 0 || asGrid())
        return {};
    const SavedLink& link = links().at(index);
    const LibraryRow::Options options = rowOptions();
    if (!LibraryRow::showsActions(link, options, rowState(link, options)))
        return {};
    const LibraryRow::Geometry g = LibraryRow::layout(itemRect(index), options);
    const QPointF at(viewportPoint.x(), viewportPoint.y() + top());
    if (g.copy.contains(at))
        return copyHelp();
    if (g.open.contains(at))
        return openHelp(link);
    return {};
}

void LinksView::setHovered(const std::optional<QUuid>& id)
{
    if (m_hovered == id)
        return;
    const bool reduced = m_services.motion.reduced();
    // Cards fade their hover with the quick curve, rows with a 0.12 s ease-out.
    const MotionCurve curve = asGrid() ? Motion::quick() : Motion::easeOut(0.12);
    const auto to = [&](const QUuid& key, double value) {
        auto it = m_hover.find(key);
        if (it == m_hover.end())
            it = m_hover.insert(key, std::make_shared<Tween>(m_services.clock));
        if (reduced)
            (*it)->set(value);
        else
            (*it)->animate(value, curve);
    };
    // The link hovered before fades to 0 as the new one rises to 1.
    if (m_hovered)
        to(*m_hovered, 0);
    m_hovered = id;
    if (id)
        to(*id, 1);
    kick();
}

QMenu* LinksView::menuFor(int index, QWidget* parent)
{
    LinkMenu::Services services{m_services.store,      m_services.nav,
                                m_services.pasteboard, m_services.notice,
                                m_newFolderFor,        [this](const QSet<QUuid>& ids) { setDeletingForever(ids); }};
    // Returned with `parent` as its parent; the caller shows it.
    return new LinkMenu(services, links().at(index), parent);
}

void LinksView::contextMenuEvent(QContextMenuEvent* event)
{
    // The event's point is in this widget's coordinates and is mapped into the viewport's for
    // indexAt.
    int index = indexAt(viewport()->mapFrom(this, event->pos()));
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key (or Shift+F10) opens the selected link's menu, under its row.
        index = selectedAt();
        if (index >= 0) {
            scrollTo(index);
            const QRectF rect = itemRect(index).translated(0, -top());
            // Under the row, 40 points in from its left edge.
            at = viewport()->mapToGlobal(QPointF(rect.left() + 40, rect.bottom()).toPoint());
        }
    }
    if (index < 0)
        return;
    QMenu* menu = menuFor(index, this);
    // Deleted once closed, so no menu stays behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
    // Opened from the keyboard, the menu has its first item under the keyboard, and a screen reader hears the
    // menu open there; a click leaves the pointer to choose.
    if (event->reason() == QContextMenuEvent::Keyboard && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().first());
}

void LinksView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The keyboard lands on a link the list shows: one a search left out gives way to the first one found.
    if (!links().isEmpty() && LinkSelection::position(links(), m_selection.selected()) < 0)
        m_selection.setSelected(links().first().id);
    m_selection.setFocused(true);
    // The keyboard's row is in sight when the keyboard comes; a click comes to the row under the pointer.
    if (event->reason() != Qt::MouseFocusReason)
        keepSelectedInSight();
}

void LinksView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The selection hears the focus leave, as it hears it come in.
    m_selection.setFocused(false);
}

void LinksView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only text that parses as a link id is taken, and only in the Pinned section.
    if (m_section.kind() == LibrarySection::Kind::Pinned && event->mimeData()->hasText() &&
        SavedLink::parseId(event->mimeData()->text()))
        event->acceptProposedAction();
}

void LinksView::dragMoveEvent(QDragMoveEvent* event)
{
    // A drop is offered only over a link; gaps and the space below refuse it.
    if (m_section.kind() == LibrarySection::Kind::Pinned && indexAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void LinksView::dropEvent(QDropEvent* event)
{
    // Section, id and target row are all checked again, since the pins may have changed during the
    // drag.
    const std::optional<QUuid> moving = SavedLink::parseId(event->mimeData()->text());
    const int index = indexAt(event->position().toPoint());
    if (m_section.kind() != LibrarySection::Kind::Pinned || !moving || index < 0)
        return;
    // The dragged pin takes the place of the link it was dropped on.
    m_services.store.pins().movePin(*moving, links().at(index).id);
    event->acceptProposedAction();
}
