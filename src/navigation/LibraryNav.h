#pragma once

#include "navigation/LibrarySection.h"
#include "navigation/SettingsTab.h"

#include <QObject>
#include <QUuid>
#include <optional>

class LinkStore;

// The library window's navigation state: which section it shows and which link the built-in viewer shows.
// The popover, the menu commands and the settings steer the window by writing here, and it follows the store; the
// window reads it. Each setter notifies only when the value really changes. Main thread only.
class LibraryNav : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows the store from now on: the link it is asked to view, and the Inbox after a fresh start.
    void follow(const LinkStore& store);

    const LibrarySection& section() const { return m_section; }
    void setSection(const LibrarySection& section);

    // The link shown in the built-in viewer; none while the viewer is closed.
    const std::optional<QUuid>& viewing() const { return m_viewing; }
    void setViewing(const std::optional<QUuid>& id);

    // The link whose "new folder" sheet is open in the library window; none when no such sheet is open.
    const std::optional<QUuid>& newFolderFor() const { return m_newFolderFor; }
    void setNewFolderFor(const std::optional<QUuid>& id);

    // The tab the settings section shows; kept for the run only, so leaving and re-entering the section
    // comes back to it. General at start.
    SettingsTab settingsTab() const { return m_settingsTab; }
    void setSettingsTab(SettingsTab tab);

signals:
    void sectionChanged();
    void viewingChanged();
    void newFolderForChanged();
    void settingsTabChanged();

private:
    LibrarySection m_section = LibrarySection::fixed(LibrarySection::Kind::All);
    std::optional<QUuid> m_viewing;
    std::optional<QUuid> m_newFolderFor;
    SettingsTab m_settingsTab = SettingsTab::General;
};
