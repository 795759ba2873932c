/*
 * Setters that store the library window's navigation state and emit their change signal only when
 * the value really differs, plus follow(), which routes two store signals into those setters so
 * the store can steer the window.
 */
#include "navigation/LibraryNav.h"

#include "store/LinkStore.h"

void LibraryNav::follow(const LinkStore& store)
{
    connect(&store, &LinkStore::viewRequested, this, [this](const QUuid& id) { setViewing(id); });
    // Both connections use this object as context, so they end when it is destroyed; a full clear
    // always lands on the Inbox through setSection, which notifies only if that is not already the
    // section.
    connect(&store, &LinkStore::clearedAll, this,
            [this] { setSection(LibrarySection::fixed(LibrarySection::Kind::Inbox)); });
}

void LibraryNav::setSection(const LibrarySection& section)
{
    // Skipping equal values matters because listeners react heavily: LibraryWindowState resets its
    // query, selection and picks on every sectionChanged.
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

void LibraryNav::setViewing(const std::optional<QUuid>& id)
{
    if (id == m_viewing)
        return;
    m_viewing = id;
    emit viewingChanged();
}

void LibraryNav::setNewFolderFor(const std::optional<QUuid>& id)
{
    if (id == m_newFolderFor)
        return;
    m_newFolderFor = id;
    emit newFolderForChanged();
}

void LibraryNav::setSettingsTab(SettingsTab tab)
{
    if (tab == m_settingsTab)
        return;
    m_settingsTab = tab;
    emit settingsTabChanged();
}
