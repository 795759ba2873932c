#pragma once

#include "navigation/LibrarySection.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class LinkStore;
class SidebarFolderRows;

// One navigation row of the library sidebar: the section it selects, its icon and title, and its count.
struct SidebarRow
{
    // What stands at the trailing end of an expanded row.
    enum class Trailing
    {
        None,
        Pill,  // the count on an accent capsule
        Count, // the count as faint text
    };

    LibrarySection section;
    QString icon; // a duotone icon name
    QString title;
    qsizetype count = 0;
    bool pill = false;   // a non-zero count shows as a pill, and collapsed as a dot
    bool tinted = false; // folder rows: the icon takes the folder's colour and the count shows even at 0
    // Browser rows: the application id whose installed application's icon stands in for the glyph.
    std::optional<QString> appId;

    Trailing trailing() const;
    // The dot over the icon of a collapsed row: work waiting in Inbox or unread links.
    bool dot() const;
    // Collapsed, the title followed by " · " and the count when there is one ("Unread · 3"); expanded, none.
    QString help(bool collapsed) const;

    friend bool operator==(const SidebarRow&, const SidebarRow&) = default;
};

// A folder's row as it is kept: its name and its count. Every folder row is otherwise alike; row() makes the
// whole row. A library can hold tens of thousands of folders.
struct SidebarFolder
{
    QString name;
    qsizetype count = 0;

    SidebarRow row() const;

    friend bool operator==(const SidebarFolder&, const SidebarFolder&) = default;
};

// Everything the sidebar shows, worked out in one pass over the library.
struct SidebarContent
{
    QList<SidebarRow> fixed;    // Inbox, All links, Unread, Napping, Archive, and Pinned while any link is
    QList<SidebarRow> browsers; // one per source of the active links, most links first
    SidebarRow allFolders;
    QList<SidebarFolder> folders; // one per folder name, in the store's folder order
    SidebarRow settings;
    QList<SavedLink> pinned; // the active pinned links in pin order
};

// The sidebar's rows and counts over the store. The counts are tallies that each change of the library
// updates in a few steps (links are counted again only when a change cannot be followed); the rows are made
// from them whenever the library or its custom folders change, and when refresh() is asked, since Napping
// depends on the time. The folder rows are kept once, in the store's folder order, and followed in place: a
// folder that comes or goes is a row put in or taken out, a changed count one row changed, each told through
// folderRows() as it happens. Main thread only.
class SidebarModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString kAssistantSource = QStringLiteral("AI assistant");

    SidebarModel(const LinkStore& store, const Clock& clock, QObject* parent = nullptr);
    ~SidebarModel() override;

    const SidebarContent& content() const { return m_content; }
    // "All folders" and the folder rows of content() as a list model.
    SidebarFolderRows& folderRows() { return *m_folderRows; }
    // Counts again against the time now; tells observers only when something shown changed.
    void refresh();

    // The rows for `links` in library order, with the user's own folders and the time now. Archived links
    // count only under Archive.
    static SidebarContent compute(const QList<SavedLink>& links, const QStringList& customFolders,
                                  const QDateTime& now);
    // The pinned flyout's hint: "Ctrl+1–3 in the tray", the number capped at the eight keys.
    static QString pinnedHint(qsizetype pins);
    // The order of names with equal counts: case-insensitive, digit runs by value, in the user's language.
    static bool nameBefore(const QString& a, const QString& b);

    // The counts the rows are made from.
    struct Tally
    {
        struct Source
        {
            qsizetype count = 0;
            std::optional<QString> appId; // of its first link in library order that has one
            qsizetype firstSeen = 0;      // the order sources were first met in
        };
        qsizetype inbox = 0;
        qsizetype active = 0;
        qsizetype archived = 0;
        QHash<QString, qsizetype> perFolder;
        QHash<QString, Source> sources;
        qsizetype sourcesMet = 0;
        std::vector<qint64> unreadTimes; // when each active unread link was saved, in ms, ascending
        QList<SavedLink> pinned;         // the active pinned links in pin order
        // Made from scratch: the folders are put in order afresh. Otherwise, with `track`, each count notes
        // the folders that came (true) or went (false) and those whose count changed, for the model to follow.
        bool fresh = true;
        bool track = false;
        QList<std::pair<QString, bool>> folderMoves;
        QSet<QString> touched;

        // `by` is +1 for a link that comes, -1 for one that goes; `front`: it comes first in library order.
        // Without `sorted`, unread times are only gathered, to be sorted once all are in.
        void count(const SavedLink& link, int by, bool front, bool sorted = true);
    };
    static Tally tally(const QList<SavedLink>& links);
    static SidebarContent compute(const Tally& tally, const QStringList& customFolders, const QDateTime& now);
    // The folder names to list, in the store's folder order: those of active links and the user's own.
    static QStringList folderOrder(const Tally& tally, const QStringList& customFolders);

signals:
    void changed();

private:
    void linksChanged();
    // Notes the user's own folders that came and went since they were last seen.
    void customChanged();
    // Follows a described change of the list; false when the links must be counted again.
    bool follow();
    void show();
    // Counts are followed from now on: folders that come and go and counts that change are noted.
    void track();
    static SidebarContent contentOf(const Tally& tally, const QStringList& folderOrder, const QDateTime& now);
    // Follows the folders that came and went, and the counts that changed, in the folder rows; true when any did.
    bool followFolders();
    // Brings the folder rows to `next`, in the same order, telling only the rows that came, went or changed;
    // true when any did.
    bool placeFolders(QList<SidebarFolder> next);
    // Where the row of the folder `name` stands, or would stand, in m_content.folders.
    qsizetype folderPlace(const QString& name) const;
    SidebarFolder folderFor(const QString& name) const;

    const LinkStore& m_store;
    const Clock& m_clock;
    Tally m_tally;
    quint64 m_seen = 0;
    // The user's own folders as last seen.
    QStringList m_custom;
    SidebarContent m_content;
    std::unique_ptr<SidebarFolderRows> m_folderRows;
};
