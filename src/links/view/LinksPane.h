#pragma once

#include "links/NapTally.h"
#include "links/view/LinksView.h"
#include "navigation/LibrarySection.h"
#include "navigation/SectionLinks.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DSSearch;
class FirstRunEmpty;
class LibraryWindowState;
class BulkActions;
class BulkBar;
class LinkSelection;
class LinksColumnHeader;
class LinksControls;
class LinksEmptyState;
class NappingBanner;
class PaneBar;
class QStackedWidget;
class QTimer;
class SearchRunner;

// The links of the section the library window shows: works out the section list (section, search and sort)
// when the section or the sort changes, follows the library's changes row by row, and hands the list to the
// list or grid. The search of a large library runs off this thread (see SearchRunner): a key cancels the search
// still running and the list shows the newest answer. Above
// the list sit the header (title, count line, search and controls), the napping banner and, over rows, the
// column header; an empty list gives way to an empty state, an empty library to the first-run welcome. The
// pane is one widget across sections; its selection and picks are the window's, kept equal both ways.
class LinksPane : public QWidget
{
    Q_OBJECT
public:
    // Asks a yes-or-no question before a destructive action: true when the user took `action`.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& action)>;

    LinksPane(const LinksView::Services& services, LibraryWindowState& state, QWidget* parent = nullptr);
    ~LinksPane() override;

    // Asks before deleting every archived link, counted in the whole store, and empties the Archive on yes.
    void askToEmptyArchive();

    // Whether a search is still running off this thread.
    bool searching() const;
    // Libraries of fewer section links than this are searched on this thread, at once.
    static constexpr qsizetype kSearchInBackgroundFrom = 4'000;
    void setSearchInBackgroundFrom(qsizetype links) { m_backgroundFrom = links; }

    // What shows below the header now.
    enum class Content
    {
        List,
        Empty,
        FirstRun,
    };
    Content content() const;

    // The welcome standing in for an empty library; the window gives it the way links are added.
    FirstRunEmpty* firstRun() const { return m_firstRun; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Works out the section list afresh, the search included, and the napping tally unless `recount` is false
    // (the same links in another order).
    void rebuildRows(bool recount = true);
    // The napping links of the list shown: the section's from the tally, which `recount` counts afresh; the
    // shown list's walked only while a search leaves some of the section out and the section has any.
    // `later`: the marks of a large section are made once the changes pause, not at once (see m_markLater).
    void countNapping(bool recount, bool later = false);
    // Starts making the napping marks off this thread unless they are made or being made for the list as it is.
    void markNapping();
    // "Wake or toss": reviews the napping links the banner counts.
    void reviewNapping();
    void followLinks();
    // Puts the list in the stored sort's order. A large section waits, off this thread's way, for the order by
    // title while it is still being made: the list keeps its order until then.
    void resort();
    // Shows the rows in the order just taken in.
    void showOrder(std::vector<qsizetype> rows);
    void search();
    // Readies what the first search of a large section needs, off this thread: the threads it runs on and their
    // memory.
    void readySearch();
    // Shows the search's answer in place of the rows at `before`.
    void showAnswer(const std::vector<qsizetype>& before);
    bool asGrid() const;

    LinkStore& m_store;
    Confirm m_confirm;
    LibraryNav& m_nav;
    Defaults& m_defaults;
    const Clock& m_clock;
    LibraryWindowState& m_state;
    LinkSelection* m_selection;
    LinksView* m_view;
    // The actions on the picked links the list shows, and the bar that offers them while there are any.
    std::unique_ptr<BulkActions> m_bulkActions;
    BulkBar* m_bulkBar;
    LibrarySection m_section;
    SectionRows m_rows;
    quint64 m_seen = 0; // the store's revision m_rows reflects
    NapTally m_sectionNapping;
    qsizetype m_napping = 0;
    // By position in the store's list: the links that napped when marked, for the store's revision and the
    // section's napping count then, made off this thread. A search's rows are counted by them, not by reading
    // each link, once they are made.
    std::vector<char> m_nappingMarks;
    std::optional<std::pair<quint64, qsizetype>> m_nappingMarksFor;
    std::optional<std::pair<quint64, qsizetype>> m_markingNapping; // the marks being made
    SearchRunner* m_runner;
    QTimer* m_sortWait; // looks again whether the order by title is made
    // Makes the marks once a run of changes pauses: the walk holds a share of the store's list, so the next change
    // while it runs would copy every link.
    QTimer* m_markLater;
    static constexpr std::chrono::milliseconds kMarkAfterChanges{300};
    std::optional<QString> m_orderingAside; // the sort whose order is being picked off this thread
    bool m_shownBefore = false;
    qsizetype m_backgroundFrom = kSearchInBackgroundFrom;
    PaneBar* m_bar;
    DSSearch* m_search;
    LinksControls* m_controls;
    NappingBanner* m_banner;
    QStackedWidget* m_stack;
    QWidget* m_listPage;
    LinksColumnHeader* m_columns;
    LinksEmptyState* m_empty;
    FirstRunEmpty* m_firstRun;
};
