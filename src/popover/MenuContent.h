#pragma once

#include "popover/PopoverHost.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

class Clock;
class Defaults;
class CaptureController;
class LibraryNav;
class LinkStore;
class Notice;
class Pasteboard;
class SearchRunner;

// The tray popover without its widgets: the search text, the folder filter, the highlighted link and the
// review ask's answer, the lists derived from the store, the keys typed into the search field and every
// action of the popover. It keeps no copy of the library's contents, only the places in the store's list of
// its active links in display order, of the listed ones, and the folder counts and pins; each change of the
// store updates them in a few steps, so a pluck, a sync or an edit elsewhere shows at once. A search in a
// large library runs off this thread (see SearchRunner); the list shows its answer when it comes. Main thread
// only.
class MenuContent : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        Defaults& defaults;
        const Clock& clock;
        Notice& notice; // the notice the popover shows while it is open
        Pasteboard& pasteboard;
        PopoverHost& host;
        LibraryNav* nav = nullptr;            // nothing steers the library window
        CaptureController* capture = nullptr; // no shortcut to show
    };

    // One folder's chip: the folder's name and its number of active links.
    struct FolderCount
    {
        QString name;
        int count = 0;
        friend bool operator==(const FolderCount&, const FolderCount&) = default;
    };

    enum class KeyAnswer
    {
        Handled, // the popover used the key
        Ignored, // the key goes on to the search field
    };

    // What the list's place shows when there are no rows.
    enum class Empty
    {
        None,    // there are rows
        Library, // no active link at all
        NoMatch, // links exist, but none passes the search and the folder filter
    };

    static constexpr int kPinTiles = 8;

    explicit MenuContent(const Services& services, QObject* parent = nullptr);
    ~MenuContent() override;

    // From this many active links on, a search runs off the main thread.
    static constexpr qsizetype kSearchInBackgroundFrom = 4'000;
    void setSearchInBackgroundFrom(qsizetype links) { m_backgroundFrom = links; }
    // A search runs off the main thread and the list still shows the answer before it.
    bool searching() const;

    LinkStore& store() const { return m_store; }
    // The shortcut's owner, for its keys; none in a popover without one.
    CaptureController* capture() const { return m_capture; }
    Defaults& defaults() const { return m_defaults; }
    const Clock& clock() const { return m_clock; }

    // The search text, used exactly as typed (not trimmed).
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // The folder chip in force; none is "All".
    const std::optional<QString>& folder() const { return m_folder; }
    // The link the user highlighted with the arrow keys; it may be filtered out for now.
    const std::optional<QUuid>& selection() const { return m_selection; }
    bool askHidden() const { return m_askHidden; }

    // The listed links: the active links that pass the folder filter and the search, newest first, links
    // saved at the same instant in library order.
    int count() const { return int(m_rows.size()); }
    const SavedLink& item(int row) const;
    // The place in the store's list of the link at `row`.
    qsizetype place(int row) const { return m_rows[m_rows.size() - 1 - size_t(row)] + m_front; }
    // The row of the link with `id`, -1 when it is not listed; `near` is where it was in the store's list, so
    // the lookup costs a few steps however long the list.
    int rowOf(const QUuid& id, qsizetype near = 0) const;
    QList<SavedLink> items() const;
    // The highlighted row: the selected link's when it is listed, else the first; -1 with no rows.
    int currentRow() const { return m_currentRow; }
    std::optional<SavedLink> current() const;
    Empty empty() const;

    // Every active link, the Inbox's included.
    int activeCount() const { return int(m_ordered.size()); }
    // Kept as the links change, so a keystroke recomputes none of these.
    // One entry per folder that holds active links, the Inbox excepted, by name in code-point order (so
    // "Zebra" comes before "apple").
    QList<FolderCount> folderCounts() const;
    // The pinned links the popover shows, the first eight, numbered 1 to 8 in this order.
    QList<SavedLink> pinTiles() const;
    // The version of a found update, if any.
    std::optional<QString> availableUpdate() const { return m_host.availableUpdate(); }
    // The review ask shows: not answered here and due.
    bool reviewAskShown() const;

    // Moves the highlight by `offset` rows without wrapping; nothing with no rows.
    void move(int offset);
    // A key typed into the search field: `key` is a Qt::Key, `modifiers` the held modifiers (Command is Ctrl
    // here). Down and Up move; Ctrl+C copies the current link; Ctrl+1..8 open that pin when it exists.
    KeyAnswer key(int key, Qt::KeyboardModifiers modifiers);
    // Return in the search field: opens the current link and dismisses; nothing with no rows.
    void submit();

    // Actions of the rows, tiles, chips, menus and cards.
    void open(const SavedLink& link); // opens, then dismisses whether or not the address opened
    void openPin(int number);         // 1-based; nothing when there is no such tile
    void copy(const SavedLink& link);
    void togglePin(const SavedLink& link);
    void archive(const SavedLink& link);
    void moveTo(const SavedLink& link, const QString& folder);
    void newFolder(const SavedLink& link);
    void chooseAll();
    // Sets the folder filter, or clears it when that folder's chip is in force already.
    void chooseFolder(const QString& name);
    void update();
    void feedback(PopoverHost::Feedback kind);
    void openLibrary();
    void openSettings();
    void quit();
    void writeReview();
    void notNow();

    // The popover came on screen: one sync check.
    void appeared();

signals:
    // The rows changed.
    void listChanged();
    // The links changed: the counts, chips or pins may have.
    void libraryChanged();
    // The highlighted row changed; `followed` when the user moved it, so the list scrolls to it.
    void currentChanged(bool followed);
    void queryChanged();
    void folderChanged();
    void askHiddenChanged();

private:
    void linksChanged();
    void takeLibrary();
    // Follows a described change of the store's list; false when it must be taken whole.
    bool follow();
    void countFolders();
    void takePins();
    void refilter();
    void showRows(std::vector<qsizetype> rows);
    void updateCurrent(bool followed);
    bool passes(const SavedLink& link) const;
    // Display order of two places in the store's list: newest first, then library order.
    bool shownBefore(qsizetype a, qsizetype b) const;
    // The order the kept places are in (see m_ordered): `a` is shown after `b`.
    bool keptBefore(qsizetype a, qsizetype b) const;
    static void insertSorted(std::vector<qsizetype>& into, qsizetype position, const MenuContent& by);
    static void eraseSorted(std::vector<qsizetype>& from, qsizetype position, const MenuContent& by);

    LinkStore& m_store;
    Defaults& m_defaults;
    const Clock& m_clock;
    Notice& m_notice;
    Pasteboard& m_pasteboard;
    PopoverHost& m_host;
    LibraryNav* m_nav;
    CaptureController* m_capture;

    QString m_query;
    std::optional<QString> m_folder;
    std::optional<QUuid> m_selection;
    bool m_askHidden = false;

    // Places in the store's list, less m_front: of the active links in display order, and of the listed ones in
    // that order, both from the last row to the first. A link saved goes in at the store's front and at the
    // display's top, so neither list is moved or renumbered for it.
    std::vector<qsizetype> m_ordered;
    std::vector<qsizetype> m_rows;
    qsizetype m_front = 0; // links added at the store's front since the places were taken
    quint64 m_seen = 0;    // the store's revision these follow
    QHash<QString, int> m_folderCounts;
    QList<SavedLink> m_pins; // the first pins, in order
    int m_currentRow = -1;
    SearchRunner* m_runner;
    qsizetype m_backgroundFrom = kSearchInBackgroundFrom;
};
