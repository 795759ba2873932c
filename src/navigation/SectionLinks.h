#pragma once

#include "navigation/LibrarySection.h"
#include "store/SavedLink.h"

#include <QByteArray>
#include <QCollator>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Defaults;
class QObject;
class LinkChanges;
class LinkStore;

// The links one section of the library window shows: chosen by section, filtered by the search text and put
// in the chosen order. Pure functions of the store and the time given; nothing is kept between calls.
class SectionLinks
{
public:
    // One sort choice: the value stored under "linkSort" and the label the sort menu shows.
    struct Sort
    {
        QString value;
        QString label;
    };
    static constexpr auto kSortKey = "linkSort";
    static constexpr auto kNewest = "newest";
    // In the order the sort menu lists them.
    static const QList<Sort>& sorts();
    // The stored sort value as it stands ("newest" when absent or not text); unknown values are kept and
    // sort newest first.
    static QString sortValue(const Defaults& defaults);

    // The section list: the section's links, those matching `query`, then sorted by `sort` (Pinned keeps
    // pin order). `now` decides which links are napping.
    static QList<SavedLink> links(const LinkStore& store, const LibrarySection& section, const QString& query,
                                  const QString& sort, const QDateTime& now);
    // The title, the address or the summary holds `query`, ignoring case; the query is used as typed, so one
    // space finds links holding a space. An empty query matches everything.
    static bool matches(const SavedLink& link, const QString& query);
    // A stable sort by one of the sort values; any other value sorts newest first.
    static QList<SavedLink> sorted(const QList<SavedLink>& links, const QString& key);
    // The links of `links` that are napping at `now`; archived links are not.
    static qsizetype nappingCount(const QList<SavedLink>& links, const QDateTime& now);

    // The ordering people expect of names in a file manager: by the user's locale, letter case ignored,
    // digit runs compared by their value ("Title 2" before "Title 10").
    static QCollator standardCollator();
};

// The section list kept in step with the store, by position in the store's list: the section's links in the
// chosen order (its members) and those of them the search lets through (its rows, what the list shows). A change
// of the links moves, adds and drops single rows instead of choosing and sorting every link again; the search is
// run by the caller (see members()) and its answer handed back.
class SectionRows
{
public:
    // One step of turning the rows before a change into the rows after it; `row` counts the rows as they stand
    // when the step comes.
    struct Edit
    {
        enum class Kind
        {
            Remove,
            Insert, // `position`'s link comes in at `row`
            Change, // the link at `row` (at `position`) changed in place
        };
        Kind kind;
        int row;
        qsizetype position;
    };

    explicit SectionRows(const LinkStore& store);

    // Chooses and orders the section's links afresh; the rows are those holding `query` (folded).
    void rebuild(const LibrarySection& section, const QString& sort, const QByteArray& query, const QDateTime& now);
    // Follows one change of the links (not a whole one): the edits that turn the rows before it into the rows
    // after, in order. A change of a few links costs about as many searches along the rows; a section that
    // depends on the time (Napping), or a change of many links, is chosen again and the two lists compared.
    std::vector<Edit> follow(const LinkChanges& changes, const QDateTime& now);
    // From this many links added or edited by one change on, follow() chooses the section again.
    static constexpr qsizetype kChooseAgainFrom = 32;
    // The answer of a search for `query` (folded) among the members: those that hold it, in member order.
    // Answers the rows before it, handed over rather than copied.
    std::vector<qsizetype> setAnswer(const QByteArray& query, std::vector<qsizetype> passed);
    // Lets every member through; answers the rows before.
    std::vector<qsizetype> clearQuery() { return setAnswer({}, *m_members); }

    const LibrarySection& section() const { return m_section; }
    const QString& sort() const { return m_sort; }
    const QByteArray& query() const { return m_query; }
    const std::vector<qsizetype>& members() const { return *m_members; }
    // The members shared for reading off this thread (a search's): they hold still as the members change.
    std::shared_ptr<const std::vector<qsizetype>> sharedMembers() const { return m_members.share(); }
    const std::vector<qsizetype>& rows() const { return m_rows; }
    // The links of the rows, in order.
    QList<SavedLink> links() const;

    // Whether a link belongs to the section at `now`.
    bool isMember(const SavedLink& link, const QDateTime& now) const;

    // Whether the members can be put in the order of `sort` off the main thread (see orderAside()): Title A–Z or
    // Z–A, in a section whose members do not depend on the time, that follow the store's list as it is now.
    bool ordersAside(const QString& sort) const;
    // Picks the members along the order by title (made by now) on another thread; `done` runs on the main thread
    // while `context` lasts, once the new order is taken in, rows and all, with a copy of the rows made on that
    // thread (for a list that keeps its own); or with none when the members changed meanwhile and nothing was.
    void orderAside(QObject* context, const QString& sort,
                    std::function<void(std::optional<std::vector<qsizetype>> rows)> done);
    // The order being picked is not taken in when it comes (nor is it by a rebuild()); `done` is told nothing.
    void dropOrderAside() { m_picking.reset(); }

    // Whether a sort by `sort` reads the links' times and sources, and they are not read for the store's list
    // as it is now.
    bool lacksTimeKeys(const QString& sort) const;
    // Reads them on another thread; `done` runs on the main thread once they are read, while `context` lasts
    // (they are taken in unless the list changed meanwhile). Asked again for the same list meanwhile, nothing
    // more starts.
    void readTimeKeys(QObject* context, std::function<void()> done);

private:
    // The store's links at a revision, read once and kept for the sorts that follow: each link's time and its
    // source's rank among every source (links without one last), by position, and the positions oldest first,
    // equal times in library order.
    struct TimeKeys
    {
        std::optional<quint64> revision;
        std::vector<qint64> times;
        std::vector<int> sources;
        int sourceCount = 0;
        std::vector<qsizetype> oldestFirst;
    };

    // The keys of `links`, sources compared by `collator`.
    static TimeKeys timeKeysOf(const QList<SavedLink>& links, const QCollator& collator);
    static int compareSources(const QCollator& collator, const SavedLink& a, const SavedLink& b);
    bool holdsQuery(const SavedLink& link) const;
    // Marks by position of the section's links at `now`: from the members when they were chosen for this
    // section at the store's revision (and the section does not depend on the time), else read afresh.
    std::vector<char> memberMarks(const QDateTime& now) const;
    const TimeKeys& timeKeys();
    // The rows become the members the search lets through.
    void takeRows();
    // Whether the member at `a` comes before the one at `b`.
    bool before(qsizetype a, qsizetype b) const;
    int compareSources(const SavedLink& a, const SavedLink& b) const;
    void chooseMembers(const QDateTime& now);
    // follow() by choosing the members again and comparing the rows before and after, over every member.
    std::vector<Edit> followAfresh(const LinkChanges& changes, const QDateTime& now);
    // follow() one link at a time: each edited member is found by a search along the order, and stays where it
    // is when it still belongs there.
    std::vector<Edit> followAlong(const LinkChanges& changes, const QDateTime& now);
    // Where `position` stands in `list` (in member order), or -1: found by a search along the order while its
    // link still belongs at the place it was put, else by a walk.
    qsizetype indexIn(const std::vector<qsizetype>& list, qsizetype position, bool searchable) const;

    // Positions another thread may read while these rows go on: handed out as they stand, and copied before a
    // change while a share is out, so that a sort picked aside copies none on this thread.
    class SharedPositions
    {
    public:
        const std::vector<qsizetype>& operator*() const { return *m_positions; }
        const std::vector<qsizetype>* operator->() const { return m_positions.get(); }
        std::shared_ptr<const std::vector<qsizetype>> share() const { return m_positions; }
        std::vector<qsizetype>& edit()
        {
            if (m_positions.use_count() > 1)
                m_positions = std::make_shared<std::vector<qsizetype>>(*m_positions);
            return *m_positions;
        }
        void operator=(std::vector<qsizetype> positions)
        {
            m_positions = std::make_shared<std::vector<qsizetype>>(std::move(positions));
        }

    private:
        std::shared_ptr<std::vector<qsizetype>> m_positions = std::make_shared<std::vector<qsizetype>>();
    };

    enum class Order
    {
        Newest,
        Oldest,
        Az,
        Za,
        Browser,
    };

    static Order orderOf(const QString& sort);

    const LinkStore& m_store;
    LibrarySection m_section;
    QString m_sort;
    Order m_order = Order::Newest;
    QByteArray m_query;
    QCollator m_collator;
    SharedPositions m_members;
    // The section and revision the members were chosen for, while nothing changed them since.
    std::optional<std::pair<LibrarySection, quint64>> m_chosenFor;
    std::optional<quint64> m_membersAt; // the store's revision the members follow
    quint64 m_membersVersion = 0;       // counts the changes of the members
    quint64 m_picks = 0;                // counts the orders picked aside
    std::optional<quint64> m_picking;   // the one to take in when it comes
    TimeKeys m_timeKeys;
    std::optional<quint64> m_readingTimeKeys; // the revision whose keys are being read on another thread
    std::vector<qsizetype> m_rows;
    std::vector<char> m_holds;        // by position: the link holds the query (while there is one)
    std::optional<quint64> m_holdsAt; // the store's revision m_holds was last made or kept for
};
