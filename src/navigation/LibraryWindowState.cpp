/*
 * Holds one library window's search, selection, picks and sheet state, and derives what that
 * window shows. The constructor forwards every change content() depends on (navigation, store
 * links, selection, picks, query) as contentChanged, so the window reloads from one signal. A
 * section change runs sectionChanged(), which rebuilds the selection from the new section's list.
 * New-folder requests stay in LibraryNav until the content is shown, between contentShown() and
 * contentClosed(). content() reads the current state on each call and keeps only a lookup hint
 * between calls.
 */
#include "navigation/LibraryWindowState.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "navigation/LibraryNav.h"
#include "navigation/SectionLinks.h"
#include "store/LinkStore.h"

LibraryWindowState::LibraryWindowState(LinkStore& store, LibraryNav& nav, Defaults& defaults, const Clock& clock,
                                       QObject* parent)
    : QObject(parent), m_store(store), m_nav(nav), m_defaults(defaults), m_clock(clock)
{
    // This connects to the private handler of the same name, not to this class's signals.
    connect(&nav, &LibraryNav::sectionChanged, this, &LibraryWindowState::sectionChanged);
    connect(&nav, &LibraryNav::newFolderForChanged, this, [this] {
        // While the content is away the request is left in LibraryNav; contentShown() takes it
        // later.
        if (m_shown)
            takeNewFolderRequest();
    });
    connect(&nav, &LibraryNav::viewingChanged, this, &LibraryWindowState::contentChanged);
    connect(&store, &LinkStore::linksChanged, this, &LibraryWindowState::contentChanged);
    // Setters emit their own signal first, so one setSelected call produces selectedChanged then
    // contentChanged.
    connect(this, &LibraryWindowState::selectedChanged, this, &LibraryWindowState::contentChanged);
    connect(this, &LibraryWindowState::pickedChanged, this, &LibraryWindowState::contentChanged);
    // The search decides which picks count.
    connect(this, &LibraryWindowState::queryChanged, this, &LibraryWindowState::contentChanged);
}

void LibraryWindowState::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

void LibraryWindowState::setSelected(const std::optional<QUuid>& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    emit selectedChanged();
}

void LibraryWindowState::setPicked(const QSet<QUuid>& ids)
{
    if (ids == m_picked)
        return;
    m_picked = ids;
    emit pickedChanged();
}

void LibraryWindowState::setEditing(const std::optional<FolderEdit>& edit)
{
    if (edit == m_editing)
        return;
    m_editing = edit;
    emit editingChanged();
}

void LibraryWindowState::setDeletingFolder(const std::optional<QString>& name)
{
    if (name == m_deletingFolder)
        return;
    m_deletingFolder = name;
    emit deletingFolderChanged();
}

void LibraryWindowState::newFolder()
{
    setEditing(FolderEdit::make());
}

void LibraryWindowState::editFolder(const QString& name)
{
    setEditing(FolderEdit::make(name));
}

void LibraryWindowState::deleteFolder(const QString& name)
{
    setDeletingFolder(name);
}

void LibraryWindowState::openFolder(const QString& name)
{
    m_nav.setSection(LibrarySection::folder(name));
}

void LibraryWindowState::reviewNapping()
{
    m_nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Napping));
}

void LibraryWindowState::newFolderFor(const QSet<QUuid>& ids)
{
    setEditing(FolderEdit::make(std::nullopt, ids));
}

void LibraryWindowState::closeViewer()
{
    // Read before clearing, because setViewing(std::nullopt) erases it.
    const std::optional<QUuid> viewed = m_nav.viewing();
    m_nav.setViewing(std::nullopt);
    if (viewed)
        setSelected(viewed);
}

void LibraryWindowState::toggleSidebar()
{
    const QString key = QLatin1String(kCollapsedKey);
    m_defaults.setValue(key, !m_defaults.boolValue(key));
}

// One handler in a fixed order, so the new selection is taken from the list the section shows with the query
// already cleared, and the picks of the old section never reach the new one.
void LibraryWindowState::sectionChanged()
{
    m_nav.setViewing(std::nullopt);
    setQuery(QString());
    const LibrarySection& section = m_nav.section();
    using Kind = LibrarySection::Kind;
    std::optional<QUuid> first;
    // Settings and All folders list no links, so they leave nothing selected.
    if (section.kind() != Kind::Settings && section.kind() != Kind::AllFolders) {
        const QList<SavedLink> list =
            SectionLinks::links(m_store, section, m_query, SectionLinks::sortValue(m_defaults), m_clock.now());
        if (!list.isEmpty())
            first = list.first().id;
    }
    setSelected(first);
    setPicked({});
    // Emitted unconditionally, since each setter above stays silent when its value is unchanged,
    // yet the section, and so the page, did change.
    emit contentChanged();
}

void LibraryWindowState::takeNewFolderRequest()
{
    const std::optional<QUuid> link = m_nav.newFolderFor();
    if (!link)
        return;
    // Cleared first, so the request is honoured once, also when the window opens again later.
    m_nav.setNewFolderFor(std::nullopt);
    // The single pending link becomes the set of links that move into the new folder.
    setEditing(FolderEdit::make(std::nullopt, {*link}));
}

void LibraryWindowState::contentShown()
{
    m_shown = true;
    takeNewFolderRequest();
}

void LibraryWindowState::contentClosed()
{
    m_shown = false;
}

void LibraryWindowState::reset()
{
    // The section and the viewed link belong to LibraryNav and are left as they are.
    setQuery(QString());
    setSelected(std::nullopt);
    setPicked({});
    setEditing(std::nullopt);
    setDeletingFolder(std::nullopt);
}

bool LibraryWindowState::stored(const QUuid& id) const
{
    const qsizetype at = m_store.indexOf(id, m_foundAt);
    if (at < 0)
        return false;
    // Only a hit moves the hint; a miss keeps the previous one.
    m_foundAt = at;
    return true;
}

LibraryWindowState::Content LibraryWindowState::content() const
{
    using Page = Content::Page;
    using Column = Content::Column;
    Content content;
    // These two pages ignore the viewer, selection and picks entirely.
    switch (m_nav.section().kind()) {
    case LibrarySection::Kind::Settings:
        content.page = Page::Settings;
        return content;
    case LibrarySection::Kind::AllFolders:
        content.page = Page::Folders;
        return content;
    default:
        break;
    }
    // A viewed link that has left the store falls through to the links page rather than an empty
    // viewer.
    if (const std::optional<QUuid>& viewing = m_nav.viewing(); viewing && stored(*viewing)) {
        content.page = Page::Viewer;
        content.link = *viewing;
        return content;
    }
    content.page = Page::Links;
    // Only the picks the links pane shows count, as they do for its bulk bar; a pick hidden by the search
    // or gone from the library is neither summarised nor counted.
    QList<SavedLink> picked;
    // With fewer than two picks the summary cannot apply, so the section is not listed at all.
    if (m_picked.size() >= 2) {
        QSet<QUuid> shown;
        // An empty sort is passed because only membership matters here; order comes from the store
        // pass below.
        for (const SavedLink& link : SectionLinks::links(m_store, m_nav.section(), m_query, QString(), m_clock.now())) {
            if (m_picked.contains(link.id))
                shown.insert(link.id);
        }
        // Walking the store rather than `shown` gives the summary library order.
        for (const SavedLink& link : m_store.links()) {
            if (shown.contains(link.id))
                picked.append(link);
        }
    }
    // Example: picks {a, b, c} with the search hiding c leave [a, b], so the summary shows; if it
    // hides b too, one remains and the inspector of the selection is shown instead.
    if (picked.size() >= 2) {
        content.column = Column::BulkSummary;
        content.picked = picked;
    } else if (m_selected && stored(*m_selected)) {
        content.column = Column::Inspector;
        content.link = *m_selected;
    }
    return content;
}
