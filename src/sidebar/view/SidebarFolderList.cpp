/*
 * Draws the sidebar's browser and folder rows in one widget, instead of one widget per row,
 * reading them from the folder-row model that the sidebar model owns. Model signals keep its
 * row-indexed state in step: the pointed, pressed and keyboard-current indices, and the
 * per-section icon motions and hover tweens. Resets and inserts or removals shift or clamp those
 * indices, and a count change repaints only the area that changed. Each row is painted through
 * SidebarNavRow::paint with the sidebar's selection, hover, glide highlight and icon motion.
 * Pointer and keyboard input become calls to the sidebar's setPointer and choose. Screen readers
 * see each row as a button through accessible interfaces made only when asked for.
 */
#include "sidebar/view/SidebarFolderList.h"

#include "design/AccessibleFactory.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/IconMotion.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "sidebar/view/LibrarySidebar.h"
#include "sidebar/view/PlainTip.h"
#include "sidebar/view/SidebarNavRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace {

// Where Tab (or Shift+Tab) goes from `from`.
const QWidget* tabNeighbour(const QWidget* from, bool next)
{
    // Walks the focus chain in one direction until it comes back to `from`. A widget with a focus
    // proxy is skipped, because focus given to it lands on the proxy.
    for (const QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// One row of the folder list as a screen reader finds it: a button named by its title, as the sidebar's other
// rows are. Found again by its section each time it is asked, since the rows change under it.
class FolderRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Holds a section, not an index. index() looks the section up on every call, so the interface
    // follows its row as other rows come and go, and gives -1 once the row or the list is gone.
    FolderRowAccessible(SidebarFolderList* list, LibrarySection section) : m_list(list), m_section(std::move(section))
    {}

    int index() const { return m_list ? m_list->model().indexOf(m_section) : -1; }
    const LibrarySection& section() const { return m_section; }

    bool isValid() const override { return index() >= 0; }
    // A row has no QObject of its own.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        const int at = index();
        if (at < 0)
            return {};
        if (t == QAccessible::Name)
            return m_list->model().at(at).title;
        // The help text depends on whether the sidebar is collapsed.
        if (t == QAccessible::Help)
            return m_list->model().at(at).help(m_list->sidebar().collapsed());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int at = index();
        if (at < 0)
            return {};
        // The row's rectangle in the list is mapped to screen coordinates, as readers expect.
        const QRect row = m_list->rowRect(at);
        return QRect(m_list->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int at = index();
        if (at < 0) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        // A row counts as focused only while the list has the focus and the keyboard stands on
        // that row.
        state.focused = m_list->hasFocus() && m_list->current() == at;
        state.invisible = !m_list->isVisible();
        // A row counts as offscreen when the list is hidden or when the row lies outside the
        // list's visible region, for example after it is scrolled out of sight.
        state.offscreen = !m_list->isVisible() || m_list->visibleRegion().intersected(m_list->rowRect(at)).isEmpty();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (index() < 0)
            return;
        // Pressing chooses the row's section through the sidebar. Set-focus focuses the list, but
        // leaves its keyboard row unchanged.
        if (action == pressAction())
            m_list->sidebar().choose(m_section);
        else if (action == setFocusAction())
            m_list->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SidebarFolderList> m_list;
    LibrarySection m_section;
};

// The lists whose interface was asked for: only a reader asks, so only they need telling about changes.
QSet<const SidebarFolderList*>& asked()
{
    // One set shared by every list. The list interface's constructor adds its list and its
    // destructor removes it, so forgetGone and tellFocus do work only for lists a reader has asked
    // about.
    static QSet<const SidebarFolderList*> lists;
    return lists;
}

// The list as a screen reader finds it: a group of the row buttons, made on demand (only those a reader asks
// for) and dropped when their rows leave.
class FolderListAccessible final : public QAccessibleWidget
{
public:
    explicit FolderListAccessible(SidebarFolderList* list) : QAccessibleWidget(list, QAccessible::Client), m_list(list)
    {
        asked().insert(list);
    }
    ~FolderListAccessible() override
    {
        // The stored pointer is used because the widget may already be gone by now; only the
        // registry entry is needed.
        asked().remove(m_list);
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    SidebarFolderList* list() const { return static_cast<SidebarFolderList*>(widget()); }

    int childCount() const override { return list()->model().rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const LibrarySection section = list()->model().at(index).section;
        // An id of 0, meaning none stored, or an id whose interface was deleted, falls through and
        // a fresh item is made.
        if (const QAccessible::Id id = m_items.value(section))
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(id))
                return known;
        auto* item = new FolderRowAccessible(list(), section);
        // Registered items are counted by id, so the destructor and forgetGone can delete them.
        m_items.insert(section, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Any interface may be passed in; only this list's row items have an index.
        const auto* item = dynamic_cast<const FolderRowAccessible*>(child);
        return item ? item->index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Outside any row rowAt gives -1, and child(-1) returns null.
        return child(list()->rowAt(list()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override
    {
        return list()->hasFocus() ? child(list()->current()) : nullptr;
    }

    // Drops the items whose rows are gone.
    void forgetGone()
    {
        // Items whose section is no longer in the model are deleted and forgotten; the others
        // stay.
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (list()->model().indexOf(it.key()) >= 0) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_items.erase(it);
        }
    }

private:
    const SidebarFolderList* m_list; // kept to be forgotten when the interface goes, maybe after the list
    // mutable because child(), a const method, fills this cache.
    mutable QHash<LibrarySection, QAccessible::Id> m_items;
};

} // namespace

// m_model refers to the folder-row model inside the sidebar's model, so the sidebar must outlive
// the list. The ticker keeps frames coming while hoverMoving() is true.
SidebarFolderList::SidebarFolderList(LibrarySidebar& sidebar, QWidget* parent)
    : QWidget(parent), m_sidebar(sidebar), m_model(sidebar.model().folderRows()),
      m_ticker(new FrameTicker(this, this, [this] { return hoverMoving(); })), m_keyboardFocus(new KeyboardFocus(this))
{
    // Qt asks this factory whenever a reader wants the list's interface; FolderListAccessible is
    // built from it.
    installAccessibleFactory<SidebarFolderList, FolderListAccessible>();
    setObjectName(QStringLiteral("folderList"));
    // It takes the focus itself, so it is named for a reader; its rows are named by their titles.
    setAccessibleName(QStringLiteral("Folders"));
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &SidebarFolderList::rowsReset);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &SidebarFolderList::rowsChanged);
    connect(&m_model, &SidebarFolderRows::countChanged, this, &SidebarFolderList::countChanged);
    // Inserts and removals both pass through rowsMoved, which shifts the row indices the list
    // keeps.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsMoved(first, last, true); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsMoved(first, last, false); });
    // Remembers the last widget other than this list to hold the focus; focusInEvent uses it to
    // tell whether Tab arrived from a neighbour.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this)
            m_focusBefore = now;
    });
    // The initial sync sets the height and clamps the indices for the rows already present.
    rowsReset();
}

SidebarFolderList::~SidebarFolderList()
{
    // Deleting the list moves the focus, while its members are going.
    disconnect(m_focusWatch);
}

QRect SidebarFolderList::rowRect(int index) const
{
    // Rows are stacked with no gap: row 3 starts three row heights down and spans the list's full
    // width.
    return {0, index * DS::Style::sidebarRow.height, width(), DS::Style::sidebarRow.height};
}

int SidebarFolderList::rowAt(const QPoint& point) const
{
    if (!rect().contains(point))
        return -1;
    // Integer division picks the row. A point halfway into the third row gives 2, and a point
    // below the last row gives -1.
    const int index = point.y() / DS::Style::sidebarRow.height;
    return index < m_model.rowCount() ? index : -1;
}

QSize SidebarFolderList::sizeHint() const
{
    // The height is exactly the rows' total height; the width hint leaves room for the icon plus
    // an inset on each side.
    return {int(DS::Style::sidebarRow.icon) + 2 * DS::Space::inset, m_model.rowCount() * DS::Style::sidebarRow.height};
}

QVariant SidebarFolderList::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input-method queries for the cursor get the keyboard's current row.
    if (query == Qt::ImCursorRectangle)
        return rowRect(m_current);
    return QWidget::inputMethodQuery(query);
}

void SidebarFolderList::rowsReset()
{
    // The list is always exactly as tall as its rows, so an empty model gives a height of 0.
    setFixedHeight(m_model.rowCount() * DS::Style::sidebarRow.height);
    // Clamping keeps the keyboard row valid, and an empty model gives 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_model.rowCount() - 1));
    // After a reset, old pointer and press indices may name other rows, so both are dropped.
    m_pointed = -1;
    m_pressed = -1;
    forgetGone();
    // forgetGone has just removed motions for sections that left, so each key here is found. Icons
    // are read again because a reset may give a section a different icon.
    for (auto it = m_motions.begin(); it != m_motions.end(); ++it) {
        const QString icon = m_model.at(m_model.indexOf(it.key())).icon;
        it.value()->setMove(Moves::icon(icon), Moves::anchor(icon));
    }
    update();
}

void SidebarFolderList::forgetGone()
{
    for (auto it = m_motions.begin(); it != m_motions.end();) {
        if (m_model.indexOf(it.key()) >= 0) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_motions.erase(it);
    }
    // Only a list a reader has asked about is checked, so no interface is created just to prune
    // it.
    if (asked().contains(this))
        if (auto* accessible = dynamic_cast<FolderListAccessible*>(QAccessible::queryAccessibleInterface(this)))
            accessible->forgetGone();
}

void SidebarFolderList::rowsMoved(int first, int last, bool came)
{
    const int count = last - first + 1;
    // Moves an index to match the change. Removing rows 2 to 4 leaves index 1 alone, turns 3 into
    // -1 and turns 6 into 3. Inserting rows 2 to 4 turns index 2 into 5.
    const auto follow = [&](int& index) {
        if (index < first)
            return;
        if (came)
            index += count;
        else if (index > last)
            index -= count;
        else
            index = -1;
    };
    follow(m_pointed);
    follow(m_pressed);
    // Removing rows 2 to 4 while the keyboard is on row 3 puts it on row 2. With it on row 6, it
    // goes to row 3.
    if (m_current >= first) {
        // The keyboard's row went: it stays at the same place, on the row that took it.
        if (!came && m_current <= last)
            m_current = first;
        else
            m_current += came ? count : -count;
    }
    // A removal at the end can leave the keyboard row past the last row; clamping brings it back.
    m_current = std::clamp(m_current, 0, std::max(0, m_model.rowCount() - 1));
    setFixedHeight(m_model.rowCount() * DS::Style::sidebarRow.height);
    // Only removals can leave motions or reader items behind.
    if (!came)
        forgetGone();
    // Everything from the first changed row down shifts, so that whole span is repainted.
    update(rect().adjusted(0, first * DS::Style::sidebarRow.height, 0, 0));
}

void SidebarFolderList::rowsChanged(const QModelIndex& first, const QModelIndex& last)
{
    // When a dataChanged covers exactly the row that countChanged last marked, that row has
    // already been repainted more narrowly, so the full-row repaint is skipped. The mark is
    // cleared either way.
    const int counted = std::exchange(m_counted, -1);
    if (first.row() == counted && last.row() == counted)
        return;
    update(rowRect(first.row()).united(rowRect(last.row())));
}

void SidebarFolderList::countChanged(int index, qsizetype before)
{
    // Each change of the library changes a few counts: only where they stand is drawn again.
    const SidebarRow now = m_model.at(index);
    // A copy with the old count lets SidebarNavRow work out which pixels differ.
    SidebarRow was = now;
    was.count = before;
    const QRect row = rowRect(index);
    update(SidebarNavRow::changedArea(QRectF(0, 0, row.width(), row.height()), was, now, m_sidebar.collapsed(),
                                      m_sidebar.isSelected(now.section))
               .translated(row.topLeft()));
    // Marks the row so that the matching dataChanged, when it arrives, does not repaint it again.
    m_counted = index;
}

void SidebarFolderList::refresh()
{
    // Each row's hover follows the sidebar's: the hovered row rises, every other one fades.
    const std::optional<LibrarySection>& hovered = m_sidebar.hovered();
    // The newly hovered row gets a tween, but only if it belongs to this list.
    if (hovered && m_model.indexOf(*hovered) >= 0 && !m_hover.contains(*hovered))
        m_hover.insert(*hovered, std::make_shared<Tween>(m_sidebar.clock()));
    for (auto it = m_hover.begin(); it != m_hover.end();) {
        const double target = hovered == it.key() ? 1 : 0;
        Tween& tween = *it.value();
        // Tweens that have settled at 0 are dropped, so the map holds only rows whose hover still
        // shows.
        if (target == 0 && tween.value() == 0 && !tween.moving()) {
            it = m_hover.erase(it);
            continue;
        }
        // A tween is restarted only when its target changes; repeated refreshes leave a running
        // fade alone.
        if (target != tween.target())
            tween.animate(target, Motion::easeOut(0.18));
        ++it;
    }
    // Kicking the ticker keeps repaints coming for as long as a tween moves.
    m_ticker->kick();
    update();
}

bool SidebarFolderList::hoverMoving() const
{
    return std::any_of(m_hover.cbegin(), m_hover.cend(), [](const auto& tween) { return tween->moving(); });
}

void SidebarFolderList::setBumps(const LibrarySection& section, int bumps)
{
    const int index = m_model.indexOf(section);
    if (index < 0)
        return;
    // operator[] inserts a null entry the first time a section is bumped; the entry is filled just
    // below.
    IconMotion*& motion = m_motions[section];
    if (!motion) {
        motion = new IconMotion(this, m_sidebar.motion(), m_sidebar.clock(), m_sidebar.scheduler());
        const QString icon = m_model.at(index).icon;
        motion->setMove(Moves::icon(icon), Moves::anchor(icon));
        // The first value plays nothing; a row bumped for the first time plays.
        motion->setTrigger(bumps - 1);
    }
    motion->setTrigger(bumps);
}

double SidebarFolderList::iconScale(int index) const
{
    const LibrarySection section = m_model.at(index).section;
    const std::shared_ptr<Tween> hover = m_hover.value(section);
    // The icon's scale comes from the row being selected, reduced motion and the hover tween,
    // taken as 0 when the row has no tween.
    return SidebarNavRow::iconScaleOf(m_sidebar.isSelected(section), m_sidebar.motion().reduced(),
                                      hover ? hover->value() : 0);
}

QMenu* SidebarFolderList::makeMenu(int index, QWidget* parent)
{
    // An index outside the rows, such as -1 from a click below them, gives no menu.
    if (index < 0 || index >= m_model.rowCount())
        return nullptr;
    return SidebarNavRow::makeMenu(m_model.at(index), m_sidebar, parent);
}

void SidebarFolderList::paintEvent(QPaintEvent* event)
{
    const int count = m_model.rowCount();
    if (count == 0)
        return;
    QPainter painter(this);
    const Look look(this);
    const QRect area = event->rect();
    // Only rows the dirty rectangle touches are painted. With rows 32 high, an area spanning y 70
    // to 100 paints rows 2 and 3.
    const int first = std::max(0, area.top() / DS::Style::sidebarRow.height);
    const int last = std::min(count - 1, area.bottom() / DS::Style::sidebarRow.height);
    const bool collapsed = m_sidebar.collapsed();
    const std::optional<QRectF> highlight = m_sidebar.highlightIn(this);
    for (int index = first; index <= last; ++index) {
        const SidebarRow& row = m_model.at(index);
        // Each row is painted in its own coordinates, starting at 0; the translation below puts it
        // in place.
        const QRectF bounds(0, 0, width(), DS::Style::sidebarRow.height);
        const QRectF place = rowRect(index);
        SidebarNavRow::Paint how;
        how.collapsed = collapsed;
        how.selected = m_sidebar.isSelected(row.section);
        how.hovered = m_sidebar.hovered() == row.section;
        if (const std::shared_ptr<Tween> hover = m_hover.value(row.section))
            how.hover = hover->value();
        how.iconScale = iconScale(index);
        if (IconMotion* motion = m_motions.value(row.section))
            how.iconMotion = motion->transform(SidebarNavRow::iconRectIn(bounds, collapsed));
        // The glide highlight is given in list coordinates and is shifted into the row's.
        if (highlight && highlight->intersects(place))
            how.highlight = highlight->translated(0, -place.top());
        how.highlightOpacity = m_sidebar.highlightOpacity();
        // Only rows with an app id get an app image.
        if (row.appId)
            how.appImage = m_sidebar.appIcon(row.appId);
        // save and restore keep each row's translation from building on the last.
        painter.save();
        painter.translate(0, place.top());
        SidebarNavRow::paint(painter, look, bounds, row, how);
        // The row the keyboard is on wears the ring other controls get from FocusRing.
        if (index == m_current && m_keyboardFocus->shown())
            RowPaint::focusRing(painter,
                                Shapes::rounded(bounds, std::min<qreal>(9, DS::Style::sidebarRow.height / 2.0)), look);
        painter.restore();
    }
}

bool SidebarFolderList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = rowAt(help->pos());
        // Empty help, or a point outside every row, hides any tooltip, and the event is ignored.
        const QString text = index >= 0 ? m_model.at(index).help(m_sidebar.collapsed()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The tooltip is tied to the row's rectangle, so moving off the row ends it.
            QToolTip::showText(help->globalPos(), plainTip(text), this, rowRect(index));
        }
        return true;
    }
    return QWidget::event(event);
}

void SidebarFolderList::point(int index)
{
    if (index == m_pointed)
        return;
    // As the pointer leaves one row and enters the next.
    if (m_pointed >= 0 && m_pointed < m_model.rowCount())
        m_sidebar.setPointer(m_model.at(m_pointed).section, false);
    // The new row is told after the old one leaves, so the sidebar's hover ends up on the new row.
    m_pointed = index;
    if (index >= 0)
        m_sidebar.setPointer(m_model.at(index).section, true);
}

void SidebarFolderList::mouseMoveEvent(QMouseEvent* event)
{
    point(rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void SidebarFolderList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The pressed row is remembered, or -1 outside the rows; a left press is not passed on.
    m_pressed = rowAt(event->position().toPoint());
}

void SidebarFolderList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int index = rowAt(event->position().toPoint());
    // A click chooses only when the release lands on the row that was pressed. The press is
    // cleared either way.
    const int pressed = std::exchange(m_pressed, -1);
    if (index >= 0 && index == pressed)
        m_sidebar.choose(m_model.at(index).section);
}

void SidebarFolderList::leaveEvent(QEvent* event)
{
    // Leaving the list ends the hover on whichever row had it.
    point(-1);
    QWidget::leaveEvent(event);
}

void SidebarFolderList::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click outside every row opens no menu.
    if (QMenu* menu = makeMenu(rowAt(event->pos()), this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void SidebarFolderList::setCurrent(int index)
{
    const int before = m_current;
    m_current = index;
    // Both rows are repainted because the focus ring moves. sightWanted asks for the new row to be
    // scrolled into view, and a reader is told.
    update(rowRect(before));
    update(rowRect(index));
    emit sightWanted(rowRect(index));
    tellFocus();
}

void SidebarFolderList::tellFocus()
{
    // Readers are told only while the list has the focus and a reader has asked about it.
    if (!hasFocus() || !asked().contains(this))
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The event names the keyboard row as the focused child.
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

void SidebarFolderList::keyPressEvent(QKeyEvent* event)
{
    const int count = m_model.rowCount();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
        // All four arrows act as Tab or Shift+Tab: they move from row to row inside the list and
        // leave it at either end.
        focusNextPrevChild(event->key() == Qt::Key_Down || event->key() == Qt::Key_Right);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        Qt::KeyboardModifiers held = event->modifiers();
        // The keypad flag is dropped so that the keypad's Enter counts as an unmodified key.
        held.setFlag(Qt::KeypadModifier, false);
        // With no rows the current index, 0, is not below the count, so nothing is chosen and the
        // key goes on to QWidget.
        if (held == Qt::NoModifier && m_current < count) {
            // A held key chooses once.
            if (!event->isAutoRepeat())
                m_sidebar.choose(m_model.at(m_current).section);
            return;
        }
        break;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool SidebarFolderList::focusNextPrevChild(bool next)
{
    // Within the list, the keyboard goes from row to row; from its first or last row, on to the controls around.
    const int to = m_current + (next ? 1 : -1);
    // Qt also calls this when the list lacks the focus; only a focused list steps through its
    // rows. Otherwise Qt's focus chain takes over.
    if (hasFocus() && to >= 0 && to < m_model.rowCount()) {
        setCurrent(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void SidebarFolderList::focusInEvent(QFocusEvent* event)
{
    // Tab or an arrow from a neighbouring row enters at the near end; coming back from another part of the
    // window (F6), the keyboard finds the row it left.
    const int last = std::max(0, m_model.rowCount() - 1);
    // Tab from the widget before the list starts at the first row, and Shift+Tab from the widget
    // after it starts at the last. Any other arrival keeps the row the keyboard left.
    if (event->reason() == Qt::TabFocusReason && m_focusBefore && tabNeighbour(m_focusBefore, true) == this)
        m_current = 0;
    else if (event->reason() == Qt::BacktabFocusReason && m_focusBefore && tabNeighbour(m_focusBefore, false) == this)
        m_current = last;
    // The model may have shrunk while the list had no focus, so the row is clamped again.
    m_current = std::clamp(m_current, 0, last);
    QWidget::focusInEvent(event);
    update(rowRect(m_current));
    // The row being entered is scrolled into sight.
    emit sightWanted(rowRect(m_current));
    // Qt tells of the list itself after this; the row follows on the next turn.
    QTimer::singleShot(0, this, [this] { tellFocus(); });
}

void SidebarFolderList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Repainting the keyboard row removes its focus ring.
    update(rowRect(m_current));
}
