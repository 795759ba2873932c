#include "popover/MenuContent.h"

#include "base/ReviewAsk.h"
#include "library/LibraryNav.h"
#include "linkactions/CopyLink.h"
#include "store/LinkStore.h"

#include <algorithm>
#include <map>

MenuContent::MenuContent(const Services& services, QObject* parent)
    : QObject(parent), m_store(services.store), m_defaults(services.defaults), m_clock(services.clock),
      m_notice(services.notice), m_pasteboard(services.pasteboard), m_host(services.host), m_nav(services.nav),
      m_capture(services.capture)
{
    connect(&m_store, &LinkStore::linksChanged, this, &MenuContent::takeLibrary);
    takeLibrary();
}

void MenuContent::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    refilter();
}

QList<SavedLink> MenuContent::items() const
{
    QList<SavedLink> out;
    out.reserve(m_rows.size());
    for (qsizetype at : m_rows)
        out.append(m_ordered.at(at));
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
    if (!m_rows.isEmpty())
        return Empty::None;
    return m_ordered.isEmpty() ? Empty::Library : Empty::NoMatch;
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
    std::map<QString, int, CodePointLess> groups;
    for (const SavedLink& link : m_ordered) {
        if (link.folder != SavedLink::kInbox)
            ++groups[link.folder];
    }
    QList<FolderCount> out;
    out.reserve(qsizetype(groups.size()));
    for (const auto& [name, count] : groups)
        out.append({name, count});
    return out;
}

QList<SavedLink> MenuContent::pinTiles() const
{
    return m_store.pins().pinned().mid(0, kPinTiles);
}

bool MenuContent::reviewAskShown() const
{
    return !m_askHidden && ReviewAsk::due(m_defaults, m_clock);
}

void MenuContent::move(int offset)
{
    if (m_rows.isEmpty())
        return;
    const int from = std::max(m_currentRow, 0);
    const int to = std::min(count() - 1, std::max(0, from + offset));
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

void MenuContent::takeLibrary()
{
    // The active links are those of links() without an archive date. Sorting (time, position) pairs and copying
    // each link once is several times quicker than copying the active list and sorting the links themselves,
    // which matters with a library of a hundred thousand.
    const QList<SavedLink>& links = m_store.links();
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(links.size()));
    for (qsizetype at = 0; at < links.size(); ++at) {
        if (!links.at(at).archivedAt)
            order.emplace_back(links.at(at).savedAt.toMSecsSinceEpoch(), at);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_ordered.clear();
    m_ordered.reserve(qsizetype(order.size()));
    for (const auto& [time, at] : order)
        m_ordered.append(links.at(at));
    refilter();
}

bool MenuContent::passes(const SavedLink& link) const
{
    if (m_folder && link.folder != *m_folder)
        return false;
    return m_query.isEmpty() || link.title.contains(m_query, Qt::CaseInsensitive) ||
           link.url.contains(m_query, Qt::CaseInsensitive);
}

void MenuContent::refilter()
{
    // Filtering keeps the order of m_ordered, which is the display order already.
    m_rows.clear();
    for (qsizetype at = 0; at < m_ordered.size(); ++at) {
        if (passes(m_ordered.at(at)))
            m_rows.append(at);
    }
    emit listChanged();
    updateCurrent(false);
}

void MenuContent::updateCurrent(bool followed)
{
    int row = m_rows.isEmpty() ? -1 : 0;
    if (m_selection) {
        for (int at = 0; at < count(); ++at) {
            if (item(at).id == *m_selection) {
                row = at;
                break;
            }
        }
    }
    const bool changed = row != m_currentRow;
    m_currentRow = row;
    // A move to the row already current still scrolls to it.
    if (changed || followed)
        emit currentChanged(followed);
}
