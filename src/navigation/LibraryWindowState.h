#pragma once

#include "navigation/FolderEdit.h"
#include "store/SavedLink.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

class Clock;
class Defaults;
class LibraryNav;
class LinkStore;

// The library window's own state, shared by its panes: the search text, the single selection, the picked
// links, the folder sheet and the folder awaiting deletion. It lives as long as the window; the section and
// the viewed link live in LibraryNav and outlive it. The panes ask for changes through the requests below,
// which only change state (none touches the library), and the window asks content() what to show.
// Main thread only.
class LibraryWindowState : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kCollapsedKey = "sidebarCollapsed";

    // What fills the content, and the column beside the links pane.
    struct Content
    {
        enum class Page
        {
            Settings,
            Folders,
            Viewer, // the built-in viewer of `link`
            Links,
        };
        enum class Column
        {
            None,
            BulkSummary, // `picked`: the picked links in library order
            Inspector,   // of `link`
        };
        Page page = Page::Links;
        Column column = Column::None;
        QUuid link;
        QList<SavedLink> picked;
    };

    LibraryWindowState(LinkStore& store, LibraryNav& nav, Defaults& defaults, const Clock& clock,
                       QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const std::optional<QUuid>& selected() const { return m_selected; }
    void setSelected(const std::optional<QUuid>& id);
    const QSet<QUuid>& picked() const { return m_picked; }
    void setPicked(const QSet<QUuid>& ids);
    // The folder sheet's item; the sheet clears it when it closes.
    const std::optional<FolderEdit>& editing() const { return m_editing; }
    void setEditing(const std::optional<FolderEdit>& edit);
    // The folder whose deletion awaits confirmation; the confirmation clears it when it closes.
    const std::optional<QString>& deletingFolder() const { return m_deletingFolder; }
    void setDeletingFolder(const std::optional<QString>& name);

    // The requests of the sidebar, the folders page, the links pane and the viewer.
    void newFolder();
    void editFolder(const QString& name);
    void deleteFolder(const QString& name);
    void openFolder(const QString& name);
    void reviewNapping();
    // A new folder that these links move into once it is saved.
    void newFolderFor(const QSet<QUuid>& ids);
    // Closes the viewer and selects the link it showed.
    void closeViewer();
    // Flips the stored "sidebarCollapsed"; the window follows the setting.
    void toggleSidebar();

    // Decided afresh at every call from the navigation, this state and the library: the settings page, the
    // folders page, the viewer of a stored link (archived ones too), else the links pane with the bulk summary
    // for two or more picks, the inspector of a stored selected link, or nothing beside it.
    Content content() const;

    // The window's content came on screen: a new-folder request made while it was away opens its sheet now,
    // and later ones at once. While the content is away (before this and after contentClosed()), requests wait
    // in the navigation.
    void contentShown();
    void contentClosed();
    // Back to how a new window starts: no search, selection, picks, sheet or pending deletion.
    void reset();

signals:
    void queryChanged();
    void selectedChanged();
    void pickedChanged();
    void editingChanged();
    void deletingFolderChanged();
    // Something content() depends on may have changed: the library, the navigation, the selection or picks.
    void contentChanged();

private:
    void sectionChanged();
    void takeNewFolderRequest();
    // Whether the store holds a link with this id: looked for first where the last one was found, since the
    // same few links are asked for at every change of the window's content.
    bool stored(const QUuid& id) const;

    LinkStore& m_store;
    LibraryNav& m_nav;
    Defaults& m_defaults;
    const Clock& m_clock;
    QString m_query;
    std::optional<QUuid> m_selected;
    QSet<QUuid> m_picked;
    std::optional<FolderEdit> m_editing;
    std::optional<QString> m_deletingFolder;
    bool m_shown = false;
    mutable qsizetype m_foundAt = 0; // where stored() last found a link
};
