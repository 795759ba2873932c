#include "links/view/LinksViewAccessible.h"

#include "design/AccessibleFactory.h"
#include "links/LinkSelection.h"
#include "links/view/LinksView.h"
#include "widgets/LinksListModel.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The row of the link with `id` in `links`, or -1. Rows read by position in a list of links are found through
// that list: `stored`, where the link was last found there, is looked at first (a sort or a search moves no link
// in it), then the list is walked; then its position among the rows'. A link held twice is found by the copy
// found first there.
int rowOf(const LinkRows& links, const QUuid& id, qsizetype& stored)
{
    if (!links.byPosition())
        return LinkSelection::position(links, id);
    const QList<SavedLink>& source = *links.source();
    if (stored < 0 || stored >= source.size() || source.at(stored).id != id) {
        const auto found =
            std::find_if(source.cbegin(), source.cend(), [&id](const SavedLink& link) { return link.id == id; });
        if (found == source.cend())
            return -1;
        stored = qsizetype(found - source.cbegin());
    }
    const std::vector<qsizetype>& positions = links.positions();
    const auto row = std::find(positions.cbegin(), positions.cend(), stored);
    return row == positions.cend() ? -1 : int(row - positions.cbegin());
}

// One link of the list, found again by its id each time it is asked, since the list changes under it.
class LinkItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The item of the link at `row` of the view's list now.
    LinkItemAccessible(LinksView* view, const QUuid& id, int row) : m_view(view), m_id(id), m_hint(row)
    {
        if (const LinkRows& links = view->links(); links.byPosition())
            m_stored = links.positions()[size_t(row)];
    }

    // The link's place in the list now, or -1; the last place found is tried first.
    int index() const
    {
        if (!m_view)
            return -1;
        const LinkRows& links = m_view->links();
        if (m_hint >= 0 && m_hint < links.size() && links.at(m_hint).id == m_id)
            return m_hint;
        m_hint = rowOf(links, m_id, m_stored);
        return m_hint;
    }
    const QUuid& id() const { return m_id; }
    // Whether the link is still where it was last found in `source`, the list its rows are read from, and
    // `listed` (by position there) says whether it is listed; nothing when it is not found there.
    std::optional<bool> listedAt(const QList<SavedLink>& source, const std::vector<char>& listed) const
    {
        if (m_stored < 0 || m_stored >= source.size() || source.at(m_stored).id != m_id)
            return std::nullopt;
        return listed[size_t(m_stored)] != 0;
    }

    bool isValid() const override { return index() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const int at = index();
        if (at < 0)
            return {};
        const SavedLink& link = m_view->links().at(at);
        switch (t) {
        case QAccessible::Name:
            return LinksListModel::spokenTitle(link);
        case QAccessible::Description:
            return LinksListModel::spokenDetails(link);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int at = index();
        if (at < 0)
            return {};
        const QRect inViewport =
            m_view->itemRect(at).translated(0, -m_view->verticalScrollBar()->value()).toAlignedRect();
        return QRect(m_view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int at = index();
        if (at < 0) {
            state.invalid = true;
            return state;
        }
        const LinkSelection& selection = m_view->selection();
        state.selectable = true;
        state.focusable = true;
        state.checkable = true;
        state.checked = selection.ticked(m_id);
        state.selected = selection.selected() == m_id;
        state.focused = state.selected && m_view->hasFocus();
        const QRect inViewport = m_view->itemRect(at).translated(0, -m_view->verticalScrollBar()->value()).toRect();
        state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(inViewport);
        state.invisible = !m_view->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Readers select an item with "SetFocus" and pick it with "Toggle", as a click and a tick do.
    QStringList actionNames() const override { return {setFocusAction(), toggleAction()}; }
    void doAction(const QString& action) override
    {
        if (index() < 0)
            return;
        LinkSelection& selection = m_view->selection();
        if (action == setFocusAction()) {
            selection.setSelected(m_id);
            m_view->setFocus(Qt::OtherFocusReason);
        } else if (action == toggleAction()) {
            selection.tick(m_id);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<LinksView> m_view;
    QUuid m_id;
    mutable int m_hint = -1;
    mutable qsizetype m_stored = -1; // where the link was last found in the list the rows are read from
};

// The views whose interface was asked for: only a reader asks, so only they need telling about changes.
QSet<const LinksView*>& asked()
{
    static QSet<const LinksView*> views;
    return views;
}

// Sends `type` about the item of `id` in the view, when it is listed and a reader asked about the view.
void notifyItem(LinksView* view, const std::optional<QUuid>& id, QAccessible::Event type)
{
    if (!id || !asked().contains(view))
        return;
    const int at = LinkSelection::position(view->links(), id);
    if (at < 0)
        return;
    QAccessibleEvent event(view, type);
    event.setChild(at);
    QAccessible::updateAccessibility(&event);
}

// How the selected link reads aloud.
struct Spoken
{
    QUuid id;
    QString name;
    QString description;
};

// `stored` is where the selected link was last found (see rowOf()).
std::optional<Spoken> spokenSelected(const LinksView& view, qsizetype& stored)
{
    const std::optional<QUuid> id = view.selection().selected();
    const int at = id ? rowOf(view.links(), *id, stored) : -1;
    if (at < 0)
        return std::nullopt;
    const SavedLink& link = view.links().at(at);
    return Spoken{*id, LinksListModel::spokenTitle(link), LinksListModel::spokenDetails(link)};
}

// Says which item has the focus when the list takes it. Qt announces the list itself after the list's focus-in
// event, so the item follows on the next turn of the event loop.
class FocusFollower final : public QObject
{
public:
    explicit FocusFollower(LinksView& view) : QObject(&view), m_view(&view) { view.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, this, [this] {
                if (m_view->hasFocus())
                    notifyItem(m_view, m_view->selection().selected(), QAccessible::Focus);
            });
        }
        return false;
    }

private:
    LinksView* m_view;
};

} // namespace

LinksViewAccessible::LinksViewAccessible(LinksView* view) : QAccessibleWidget(view, QAccessible::List), m_view(view)
{
    asked().insert(view);
}

LinksViewAccessible::~LinksViewAccessible()
{
    asked().remove(m_view);
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

void LinksViewAccessible::watch(LinksView& view)
{
    installAccessibleFactory<LinksView, LinksViewAccessible>();
    new FocusFollower(view);
    LinksView* v = &view;
    std::shared_ptr<std::optional<QUuid>> previous = std::make_shared<std::optional<QUuid>>();
    QObject::connect(&view.selection(), &LinkSelection::selectedChanged, v, [v, previous] {
        const std::optional<QUuid> now = v->selection().selected();
        if (*previous == now)
            return;
        notifyItem(v, *previous, QAccessible::SelectionRemove);
        notifyItem(v, now, QAccessible::Selection);
        if (v->hasFocus())
            notifyItem(v, now, QAccessible::Focus);
        *previous = now;
    });
    QObject::connect(&view.selection(), &LinkSelection::pickedChanged, v, [v] {
        if (!asked().contains(v))
            return;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(v, changed);
        QAccessible::updateAccessibility(&event);
        // The selected link is the one a key picks or unpicks (Ctrl+Space, Shift+arrows): a reader hears it.
        const int at = LinkSelection::position(v->links(), v->selection().selected());
        if (at >= 0) {
            QAccessibleStateChangeEvent item(v, changed);
            item.setChild(at);
            QAccessible::updateAccessibility(&item);
        }
    });
    // The rows that leave, one by one or all at once, are noted as they go; their items are dropped once the
    // list has settled, unless their link came back in another row.
    const auto list = [v]() -> LinksViewAccessible* {
        if (!asked().contains(v))
            return nullptr;
        return static_cast<LinksViewAccessible*>(QAccessible::queryAccessibleInterface(v));
    };
    if (auto* model = v->findChild<LinksListModel*>()) {
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, v,
                         [list, model](const QModelIndex&, int first, int last) {
                             if (LinksViewAccessible* a = list())
                                 a->noteRows(a->m_leaving, model->links(), first, last);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, v,
                         [list, model](const QModelIndex&, int first, int last) {
                             if (LinksViewAccessible* a = list())
                                 a->noteRows(a->m_entering, model->links(), first, last);
                         });
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, v, [list] {
            if (LinksViewAccessible* a = list())
                a->m_allLeaving = true;
        });
    }
    // The focused link rewritten where it stands (moved to another folder, the move undone, renamed): a reader
    // is told its new reading, as it would hear it had the focus just come to it.
    const auto told = std::make_shared<std::optional<Spoken>>();
    const auto stored = std::make_shared<qsizetype>(-1);
    QObject::connect(v, &LinksView::linksChanged, v, [list, v, told, stored] {
        if (LinksViewAccessible* a = list())
            a->forgetGone();
        if (!asked().contains(v))
            return;
        const std::optional<Spoken> now = spokenSelected(*v, *stored);
        if (*told && now && v->hasFocus() && (*told)->id == now->id) {
            if ((*told)->name != now->name)
                notifyItem(v, now->id, QAccessible::NameChanged);
            if ((*told)->description != now->description)
                notifyItem(v, now->id, QAccessible::DescriptionChanged);
        }
        *told = now;
    });
    QObject::connect(&view.selection(), &LinkSelection::selectedChanged, v,
                     [v, told, stored] { *told = asked().contains(v) ? spokenSelected(*v, *stored) : std::nullopt; });
}

LinksView* LinksViewAccessible::view() const
{
    return static_cast<LinksView*>(widget());
}

void LinksViewAccessible::noteRows(QSet<QUuid>& into, const LinkRows& links, int first, int last) const
{
    if (m_items.isEmpty() || m_allLeaving)
        return;
    for (int row = first; row <= last && row < links.size(); ++row) {
        if (m_items.contains(links.at(row).id))
            into.insert(links.at(row).id);
    }
}

void LinksViewAccessible::forgetGone()
{
    const LinkRows& links = view()->links();
    const auto forget = [this](QHash<QUuid, QAccessible::Id>::iterator it) {
        QAccessible::deleteAccessibleInterface(it.value());
        return m_items.erase(it);
    };
    if (m_allLeaving && !m_items.isEmpty() && links.byPosition()) {
        // Rows read by position: the positions listed are marked, and each item's link is looked for where it
        // was in the list they are read from, with no walk of the links. An item whose link moved there (links
        // came in before it) leaves the answer to the walk below.
        const QList<SavedLink>& source = *links.source();
        std::vector<char> listed(size_t(source.size()), char(0));
        for (const qsizetype at : links.positions()) {
            if (at < source.size())
                listed[size_t(at)] = 1;
        }
        QList<QUuid> gone;
        bool placed = true;
        for (auto it = m_items.cbegin(); placed && it != m_items.cend(); ++it) {
            const auto* item = dynamic_cast<const LinkItemAccessible*>(QAccessible::accessibleInterface(it.value()));
            const std::optional<bool> shown = item ? item->listedAt(source, listed) : std::nullopt;
            placed = shown.has_value();
            if (shown == false)
                gone.append(it.key());
        }
        if (placed) {
            for (const QUuid& id : std::as_const(gone))
                forget(m_items.find(id));
            m_allLeaving = false;
            m_leaving.clear();
            m_entering.clear();
            return;
        }
    }
    if (m_allLeaving && !m_items.isEmpty()) {
        // The list is looked through for the few items made, until each is found.
        QSet<QUuid> listed;
        for (const SavedLink& link : links) {
            if (m_items.contains(link.id)) {
                listed.insert(link.id);
                if (listed.size() == m_items.size())
                    break;
            }
        }
        for (auto it = m_items.begin(); it != m_items.end();)
            it = listed.contains(it.key()) ? std::next(it) : forget(it);
    } else {
        // Only the items whose rows left: one whose link also came into a row (a move within the list) is looked
        // for once in the list; the others are gone.
        for (const QUuid& id : std::as_const(m_leaving)) {
            const auto it = m_items.find(id);
            if (it != m_items.end() && (!m_entering.contains(id) || LinkSelection::position(links, id) < 0))
                forget(it);
        }
    }
    m_allLeaving = false;
    m_leaving.clear();
    m_entering.clear();
}

QAccessibleInterface* LinksViewAccessible::child(int index) const
{
    const LinkRows& links = view()->links();
    if (index < 0 || index >= links.size())
        return nullptr;
    const QUuid& id = links.at(index).id;
    if (const auto found = m_items.constFind(id); found != m_items.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface* item = new LinkItemAccessible(view(), id, index);
    m_items.insert(id, QAccessible::registerAccessibleInterface(item));
    return item;
}

int LinksViewAccessible::childCount() const
{
    return int(view()->links().size());
}

int LinksViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const LinkItemAccessible*>(child);
    if (!item || !m_items.contains(item->id()))
        return -1;
    return item->index();
}

QAccessibleInterface* LinksViewAccessible::childAt(int x, int y) const
{
    const int at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at >= 0 ? child(at) : nullptr;
}

QAccessibleInterface* LinksViewAccessible::focusChild() const
{
    if (!view()->hasFocus())
        return nullptr;
    const int at = LinkSelection::position(view()->links(), view()->selection().selected());
    return at >= 0 ? child(at) : nullptr;
}

QAccessible::State LinksViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    return state;
}

QString LinksViewAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // Named after its section ("Inbox", "Unread"), as the pane's title names it.
    if (t == QAccessible::Name && text.isEmpty())
        text = view()->section().title();
    if (t == QAccessible::Name && text.isEmpty())
        text = QStringLiteral("Links");
    return text;
}
