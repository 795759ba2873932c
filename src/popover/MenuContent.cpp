/*
 * Keeps the popover's lists as places in the store's list of links. takeLibrary rebuilds the
 * active order, folder counts and pins from scratch. follow applies a described change in a few
 * sorted inserts and erases. refilter derives the listed rows, on this thread or through
 * SearchRunner for a large library. m_selection, m_rows and m_front are shared by all of these.
 * updateCurrent runs after each new list, so the highlight stays on the selected link by id.
 */
#include "popover/MenuContent.h"

#include "base/ReviewAsk.h"
#include "linkactions/CopyLink.h"
#include "navigation/LibraryNav.h"
#include "store/LinkStore.h"
#include "store/SearchRunner.h"

#include <algorithm>
#include <map>

namespace {

// A list of places with room for the links the next saves bring: a list made to its size copies itself whole into
// a block twice as large at the first of them, fresh pages and all, a long pause on a large library.
size_t withRoom(size_t count)
{
    // For example, 1,000 links reserve 5,096 places, and 200,000 reserve 206,250, since a
    // thirty-second of the count exceeds 4,096 only above 131,072.
    return count + std::max<size_t>(4096, count / 32);
}

} // namespace

MenuContent::MenuContent(const Services& services, QObject* parent)
    : QObject(parent), m_store(services.store), m_defaults(services.defaults), m_clock(services.clock),
      m_notice(services.notice), m_pasteboard(services.pasteboard), m_host(services.host), m_nav(services.nav),
      m_capture(services.capture), m_runner(new SearchRunner(this))
{
    // The connection is made before the first take, so a change during or after construction is
    // followed from the revision takeLibrary records.
    connect(&m_store, &LinkStore::linksChanged, this, &MenuContent::linksChanged);
    takeLibrary();
}

MenuContent::~MenuContent() = default;

bool MenuContent::searching() const
{
    return m_runner->running();
}

const SavedLink& MenuContent::item(int row) const
{
    // place turns the top-down row into a place in the store's list, so this reads the link
    // without copying the lists.
    return m_store.links().at(place(row));
}

void MenuContent::setQuery(const QString& query)
{
    // An unchanged query emits nothing and does not restart a running search.
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    refilter();
}

QList<SavedLink> MenuContent::items() const
{
    QList<SavedLink> out;
    out.reserve(qsizetype(m_rows.size()));
    // m_rows is stored from the last row to the first, so reading it backwards gives row 0 first;
    // adding m_front turns each kept place into a place in the store.
    for (auto at = m_rows.crbegin(); at != m_rows.crend(); ++at)
        out.append(m_store.links().at(*at + m_front));
    return out;
}

std::optional<SavedLink> MenuContent::current() const
{
    if (m_currentRow < 0)
        return std::nullopt;
    return item(m_currentRow);
}

MenuContent::Empty MenuContent::empty() const
{
    if (!m_rows.empty())
        return Empty::None;
    // With no rows, an empty active order means the library has no active link, while a non-empty
    // one means the filters removed them all.
    return m_ordered.empty() ? Empty::Library : Empty::NoMatch;
}

QList<MenuContent::FolderCount> MenuContent::folderCounts() const
{
    // QString's operator< compares UTF-16 code units, which orders like code points for every name but those
    // mixing characters above U+FFFF with ones in U+E000..U+FFFF; the code-point order is taken for those too.
    struct CodePointLess
    {
        bool operator()(const QString& a, const QString& b) const
        {
            const QList<uint> left = a.toUcs4();
            const QList<uint> right = b.toUcs4();
            return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
        }
    };
    // The ordered map sorts the hash's entries by the comparator above; the hash itself has no
    // order.
    const std::map<QString, int, CodePointLess> groups(m_folderCounts.keyValueBegin(), m_folderCounts.keyValueEnd());
    QList<FolderCount> out;
    out.reserve(qsizetype(groups.size()));
    for (const auto& [name, count] : groups)
        out.append({name, count});
    return out;
}

QList<SavedLink> MenuContent::pinTiles() const
{
    return m_pins;
}

bool MenuContent::reviewAskShown() const
{
    // Hiding is checked first, so an answer given in this popover hides the ask even while
    // ReviewAsk still reports it due.
    return !m_askHidden && ReviewAsk::due(m_defaults, m_clock);
}

void MenuContent::move(int offset)
{
    if (m_rows.empty())
        return;
    // With no current row the move counts from the top. For example, with 5 rows and row 4
    // current, +1 stays at 4, and from no current row -1 gives row 0.
    const int from = std::max(m_currentRow, 0);
    const int to = std::min(count() - 1, std::max(0, from + offset));
    // The highlight is kept as the link's id, so it stays on that link when rows are added or
    // removed above it.
    m_selection = item(to).id;
    updateCurrent(true);
}

MenuContent::KeyAnswer MenuContent::key(int key, Qt::KeyboardModifiers modifiers)
{
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Down:
        move(+1);
        return KeyAnswer::Handled;
    case Qt::Key_Up:
        move(-1);
        return KeyAnswer::Handled;
    case Qt::Key_C:
        if (!command || m_currentRow < 0)
            return KeyAnswer::Ignored;
        copy(item(m_currentRow));
        return KeyAnswer::Handled;
    default:
        break;
    }
    // Ctrl+0 gives number 0 and Ctrl+9 exceeds the eight tiles, so both are ignored, as is a digit
    // past the pins that exist.
    if (!command || key < Qt::Key_0 || key > Qt::Key_9)
        return KeyAnswer::Ignored;
    const int number = key - Qt::Key_0;
    const QList<SavedLink> pins = pinTiles();
    if (number < 1 || number > pins.size())
        return KeyAnswer::Ignored;
    open(pins.at(number - 1));
    return KeyAnswer::Handled;
}

void MenuContent::submit()
{
    if (const auto link = current())
        open(*link);
}

void MenuContent::open(const SavedLink& link)
{
    // The popover dismisses whether or not the store's open succeeded.
    m_store.edits().open(link);
    m_host.dismiss();
}

void MenuContent::openPin(int number)
{
    const QList<SavedLink> pins = pinTiles();
    if (number >= 1 && number <= pins.size())
        open(pins.at(number - 1));
}

void MenuContent::copy(const SavedLink& link)
{
    copyLink(link, m_pasteboard, m_notice);
}

void MenuContent::togglePin(const SavedLink& link)
{
    m_store.pins().togglePin(link);
}

void MenuContent::archive(const SavedLink& link)
{
    m_store.linkArchive().archive(link);
}

void MenuContent::moveTo(const SavedLink& link, const QString& folder)
{
    m_store.edits().move(link, folder);
}

void MenuContent::newFolder(const SavedLink& link)
{
    m_host.setNewFolderFor(link.id);
    m_host.dismiss();
    m_host.openLibrary();
}

void MenuContent::chooseAll()
{
    if (!m_folder)
        return;
    m_folder.reset();
    emit folderChanged();
    refilter();
}

void MenuContent::chooseFolder(const QString& name)
{
    // Choosing the chip already in force clears the filter, so chips toggle.
    if (m_folder == name)
        m_folder.reset();
    else
        m_folder = name;
    emit folderChanged();
    refilter();
}

void MenuContent::update()
{
    m_host.installUpdate();
}

void MenuContent::feedback(PopoverHost::Feedback kind)
{
    m_host.dismiss();
    m_host.showFeedback(kind);
}

void MenuContent::openLibrary()
{
    m_host.dismiss();
    m_host.openLibrary();
}

void MenuContent::openSettings()
{
    if (m_nav)
        m_nav->setSection(LibrarySection::fixed(LibrarySection::Kind::Settings));
    m_host.dismiss();
    m_host.openLibrary();
}

void MenuContent::quit()
{
    m_host.quit();
}

void MenuContent::writeReview()
{
    // The signal fires only on a real change, so a repeat call emits nothing.
    if (!m_askHidden) {
        m_askHidden = true;
        emit askHiddenChanged();
    }
    m_host.dismiss();
    // The feedback window records the ask as answered when it opens for a review.
    m_host.showFeedback(PopoverHost::Feedback::Review);
}

void MenuContent::notNow()
{
    // Unlike writeReview, this records the answer in the defaults here, so the ask stays away in
    // later popovers too.
    ReviewAsk::done(m_defaults);
    if (!m_askHidden) {
        m_askHidden = true;
        emit askHiddenChanged();
    }
}

void MenuContent::appeared()
{
    m_host.checkSync();
}

void MenuContent::linksChanged()
{
    // The change log gets the revision these lists follow, follow for an update in steps, and
    // takeLibrary for a rebuild of everything.
    m_store.changes().take(
        m_seen, m_store.revision(), [this] { return follow(); }, [this] { takeLibrary(); });
}

void MenuContent::takeLibrary()
{
    // The revision is recorded first, and the lists built below match it.
    m_seen = m_store.revision();
    // Sorting (time, place) pairs is several times quicker than sorting by reading each link's time.
    const QList<SavedLink>& links = m_store.links();
    // Only unarchived links enter; the pairs carry each link's milliseconds so the sort does not
    // read SavedLink objects.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(links.size()));
    for (qsizetype at = 0; at < links.size(); ++at) {
        if (!links.at(at).archivedAt)
            order.emplace_back(links.at(at).savedAt.toMSecsSinceEpoch(), at);
    }
    // A stable sort by descending time keeps links saved in the same millisecond in place order,
    // the same tie rule shownBefore uses.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The rows shown until the list is filtered again keep their places.
    for (qsizetype& at : m_rows)
        at += m_front;
    // For example, with m_front 3 a kept 10 stands for place 13; it becomes 13 once m_front is 0.
    m_front = 0;
    m_ordered.clear();
    m_ordered.reserve(withRoom(order.size()));
    // Reversed into the last-row-first order, so a newly saved link belongs at the vector's end.
    for (auto entry = order.crbegin(); entry != order.crend(); ++entry)
        m_ordered.push_back(entry->second);
    countFolders();
    takePins();
    emit libraryChanged();
    refilter();
}

bool MenuContent::follow()
{
    const LinkChanges& changes = m_store.changes();
    const QList<SavedLink>& links = m_store.links();
    // A link that moved in time moves in the order, which places alone cannot find again.
    for (const LinkChanges::Edited& edited : changes.edited()) {
        // An edited link whose time changed would be searched for at its old spot in the order, so
        // the whole list is taken again.
        if (edited.before.savedAt != links.at(edited.position).savedAt)
            return false;
    }
    // Links added at the front shift every place by the same amount, and kept places stay valid.
    // For example, a link at place 5 with m_front 0 is kept as 5; after 2 links are added in front
    // it sits at place 7 with m_front 2, still kept as 5.
    m_front += changes.addedFront();
    bool pins = false;
    const auto count = [this](const SavedLink& link, int by) {
        // Archived links and the Inbox have no chip, so they are never tallied.
        if (link.archivedAt || link.folder == SavedLink::kInbox)
            return;
        int& tally = m_folderCounts[link.folder];
        tally += by;
        // A folder whose tally drops to zero loses its entry, and with it its chip.
        if (tally <= 0)
            m_folderCounts.remove(link.folder);
    };
    const auto place = [&](qsizetype position, bool wasActive) {
        const SavedLink& link = links.at(position);
        const bool active = !link.archivedAt;
        // The binary search with keptBefore holds because follow has already returned for any
        // edited link whose time changed, so the link sorts where it did before.
        const bool wasListed =
            wasActive && std::binary_search(m_rows.cbegin(), m_rows.cend(), position - m_front,
                                            [this](qsizetype a, qsizetype b) { return keptBefore(a, b); });
        if (active && !wasActive)
            insertSorted(m_ordered, position, *this);
        else if (!active && wasActive)
            eraseSorted(m_ordered, position, *this);
        // The link is listed again only when it is active and passes the current folder and query.
        const bool listed = active && passes(link);
        if (listed && !wasListed)
            insertSorted(m_rows, position, *this);
        else if (!listed && wasListed)
            eraseSorted(m_rows, position, *this);
        count(link, +1);
        // The pins are taken again only when a link that is, or was, pinned took part.
        pins |= link.pin.has_value();
    };
    for (qsizetype at = 0; at < changes.addedFront(); ++at)
        place(at, false);
    // Links added at the back are the last addedBack places of the store's list.
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        place(at, false);
    for (const LinkChanges::Edited& edited : changes.edited()) {
        // An edited link's old folder is untallied before place tallies its new one, so a folder
        // change moves one from chip to chip.
        count(edited.before, -1);
        pins |= edited.before.pin.has_value();
        place(edited.position, !edited.before.archivedAt);
    }
    if (pins)
        takePins();
    emit libraryChanged();
    // A search still running holds places from before: it starts again.
    if (searching()) {
        // The rows from the old search would mix in places from before the change, so the search
        // starts over and its answer replaces them.
        refilter();
        return true;
    }
    emit listChanged();
    // false keeps the list still; the highlight only finds its selected link again.
    updateCurrent(false);
    return true;
}

void MenuContent::countFolders()
{
    m_folderCounts.clear();
    const QList<SavedLink>& links = m_store.links();
    // Only active links are in m_ordered, so archived links are never counted.
    for (const qsizetype at : m_ordered) {
        if (links.at(at + m_front).folder != SavedLink::kInbox)
            ++m_folderCounts[links.at(at + m_front).folder];
    }
}

void MenuContent::takePins()
{
    // For example, twelve pins give tiles for the first eight in the store's pinned order.
    m_pins = m_store.pins().pinned().mid(0, kPinTiles);
}

bool MenuContent::shownBefore(qsizetype a, qsizetype b) const
{
    const QList<SavedLink>& links = m_store.links();
    const qint64 first = links.at(a).savedAt.toMSecsSinceEpoch();
    const qint64 second = links.at(b).savedAt.toMSecsSinceEpoch();
    // Newer sorts first; for two links in the same millisecond at places 4 and 9, place 4 comes
    // first.
    return first != second ? first > second : a < b;
}

bool MenuContent::keptBefore(qsizetype a, qsizetype b) const
{
    // The arguments are swapped so that ascending order in the kept vectors runs from the last
    // displayed link to the first.
    return shownBefore(b + m_front, a + m_front);
}

void MenuContent::insertSorted(std::vector<qsizetype>& into, qsizetype position, const MenuContent& by)
{
    const qsizetype kept = position - by.m_front;
    // Inserting at the lower bound keeps the vector sorted, and it puts a newest link at the end
    // without moving the others.
    into.insert(std::lower_bound(into.begin(), into.end(), kept,
                                 [&by](qsizetype a, qsizetype b) { return by.keptBefore(a, b); }),
                kept);
}

void MenuContent::eraseSorted(std::vector<qsizetype>& from, qsizetype position, const MenuContent& by)
{
    const qsizetype kept = position - by.m_front;
    const auto at = std::lower_bound(from.begin(), from.end(), kept,
                                     [&by](qsizetype a, qsizetype b) { return by.keptBefore(a, b); });
    // Only an exact match is erased; a place not in the vector leaves it unchanged.
    if (at != from.end() && *at == kept)
        from.erase(at);
}

bool MenuContent::passes(const SavedLink& link) const
{
    if (m_folder && link.folder != *m_folder)
        return false;
    // An empty query passes every link in the folder; otherwise it matches a case-insensitive
    // substring of the title or the address.
    return m_query.isEmpty() || link.title.contains(m_query, Qt::CaseInsensitive) ||
           link.url.contains(m_query, Qt::CaseInsensitive);
}

void MenuContent::refilter()
{
    // Filtering keeps the order of m_ordered, which is the display order already.
    if (m_query.isEmpty() || qsizetype(m_ordered.size()) < m_backgroundFrom) {
        m_runner->cancel();
        // With neither filter, every active link is listed, copied with room so follow can insert
        // without reallocating at once.
        if (!m_folder && m_query.isEmpty()) {
            std::vector<qsizetype> rows;
            rows.reserve(withRoom(m_ordered.size()));
            rows.assign(m_ordered.cbegin(), m_ordered.cend());
            showRows(std::move(rows));
            return;
        }
        std::vector<qsizetype> rows;
        const QList<SavedLink>& links = m_store.links();
        for (const qsizetype at : m_ordered) {
            if (passes(links.at(at + m_front)))
                rows.push_back(at);
        }
        showRows(std::move(rows));
        return;
    }
    // The answer holds places as they are now, in display order; a change of the links before it comes starts
    // a new search.
    std::vector<qsizetype> candidates;
    candidates.reserve(m_ordered.size());
    for (auto at = m_ordered.crbegin(); at != m_ordered.crend(); ++at)
        candidates.push_back(*at + m_front);
    SearchRunner::Search search{m_store.links(),
                                m_store.searchTextIfMade(),
                                std::make_shared<const std::vector<qsizetype>>(std::move(candidates)),
                                LinkSearchText::foldQuery(m_query),
                                LinkSearchText::Fields::TitleAndAddress,
                                m_folder};
    m_runner->run(std::move(search), [this](std::vector<qsizetype> rows) {
        // The answer comes back top-down and absolute, so it is reversed and reduced by m_front
        // into the kept form of m_rows.
        std::reverse(rows.begin(), rows.end());
        for (qsizetype& at : rows)
            at -= m_front;
        showRows(std::move(rows));
    });
}

void MenuContent::showRows(std::vector<qsizetype> rows)
{
    m_rows = std::move(rows);
    emit listChanged();
    updateCurrent(false);
}

int MenuContent::rowOf(const QUuid& id, qsizetype near) const
{
    // near lets the store look near where the link was; -1 means the store does not hold it.
    const qsizetype position = m_store.indexOf(id, near);
    if (position < 0)
        return -1;
    const qsizetype kept = position - m_front;
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), kept,
                                     [this](qsizetype a, qsizetype b) { return keptBefore(a, b); });
    // A vector index counts from the last row, so it is turned into a row from the top. For
    // example, with 5 rows, index 4 is row 0.
    return at != m_rows.end() && *at == kept ? int(m_rows.end() - at) - 1 : -1;
}

void MenuContent::updateCurrent(bool followed)
{
    // Without a selection the first row is highlighted, or none when there are no rows.
    int row = m_rows.empty() ? -1 : 0;
    if (m_selection) {
        // The current row's place is the hint, since the selected link is usually still near it.
        const qsizetype near = m_currentRow >= 0 && m_currentRow < count() ? place(m_currentRow) : 0;
        // A selected link that is no longer listed falls back to the first row.
        row = std::max(0, rowOf(*m_selection, near));
        if (m_rows.empty())
            row = -1;
    }
    const bool changed = row != m_currentRow;
    m_currentRow = row;
    // A move to the row already current still scrolls to it.
    if (changed || followed)
        emit currentChanged(followed);
}
