#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class LinkChanges;

// The text every search looks through (the tray popover's, the library window's and agents'), folded once
// per link: the title, the address, the summary and the note, each folded for case code point by code point
// (as a case-insensitive comparison folds them) and written in UTF-8, with a zero byte after each field, all
// links in one block. A search is then one byte search of the folded query through the block: UTF-8 matches
// only on whole characters, and a NUL character folds to a byte UTF-8 never holds, so a match never spans two
// fields or two links.
//
// A table is never changed once made, so any thread may read it; the store keeps the one for its list (see
// LinkSearchText::Follower) and makes the next from it, folding only the links that changed.
class LinkSearchText
{
public:
    // The fields a search looks in: the first two, three or four of each link's.
    enum class Fields
    {
        TitleAndAddress = 2, // the tray popover's search
        Library = 3,         // the library window's: the summary too
        All = 4,             // agents': the note too
    };

    // The texts of one link the table holds, in its order.
    struct Texts
    {
        QString title;
        QString url;
        std::optional<QString> summary;
        std::optional<QString> note;
    };

    LinkSearchText() = default;
    explicit LinkSearchText(const QList<SavedLink>& links);
    explicit LinkSearchText(const std::vector<Texts>& links);
    // The table of `links`, which `changes` made from the list `previous` was made of; only links added or
    // edited are folded. `changes` must not be whole.
    LinkSearchText(const QList<SavedLink>& links, const LinkSearchText& previous, qsizetype addedFront,
                   qsizetype addedBack, const std::set<qsizetype>& editedBefore);

    // One link's text, as the table holds it.
    static QByteArray fold(const SavedLink& link);
    static QByteArray foldQuery(QStringView query);
    // Whether a link's folded text holds the folded query in one of `fields`. Every text holds the empty query.
    static bool holds(QByteArrayView text, QByteArrayView query, Fields fields);
    static bool holds(const SavedLink& link, QByteArrayView query, Fields fields)
    {
        return holds(fold(link), query, fields);
    }
    // The same, folding the link's fields one by one into `scratch` (kept between calls, so a long walk
    // allocates once) and stopping at the first that holds the query: a search with no table made yet.
    static bool holds(const SavedLink& link, QByteArrayView query, Fields fields, QByteArray& scratch);
    // The positions of `candidates` in `links`, in their order, whose `fields` hold the folded query, each link
    // folded as it is looked at: what a search answers while the table is still being made. A long list is
    // searched in parts on free helper threads; once `cancelled` answers true the answer is empty.
    static std::vector<qsizetype> matchingUnfolded(const QList<SavedLink>& links,
                                                   const std::vector<qsizetype>& candidates, QByteArrayView query,
                                                   Fields fields, const std::function<bool()>& cancelled = {});

    qsizetype size() const { return m_starts.empty() ? 0 : qsizetype(m_starts.size()) - 1; }
    QByteArrayView textOf(qsizetype position) const;
    // Marks, by position, of the links whose `fields` hold the folded query (every link for an empty one).
    // `cancelled` is asked now and then, also on other threads; once it answers true no marks come (an empty
    // list). A large table is searched on several threads at once.
    std::vector<char> marks(QByteArrayView query, Fields fields, const std::function<bool()>& cancelled = {}) const;
    // The positions of the links whose `fields` hold the query, in order.
    std::vector<qsizetype> matching(QByteArrayView query, Fields fields) const;

    // Keeps the table of a list in step with its changes: the next table is made when asked for, from the last
    // one and what changed since.
    class Follower
    {
    public:
        // Runs a task on another thread; the store's threads' by default (see StoreThreads). Tests hold tasks back.
        using Start = std::function<void(std::function<void()>)>;

        explicit Follower(Start start = {});
        // Starts making the table of `links`, the list this follows, off this thread, so that a search soon
        // finds it made instead of folding a whole library on the thread that asks. The table's thread shares the
        // list only until it has taken the links' texts; the owner of the list calls letGo() before it edits it.
        void prepare(const QList<SavedLink>& links);
        // Ends any share of the list a table being made still holds, taking the texts it has not taken yet here
        // (or waiting for those being taken), so that an edit of the list that follows copies no link.
        void letGo();
        // The table of `links`, the list this follows; waits for a table being made by prepare().
        std::shared_ptr<const LinkSearchText> table(const QList<SavedLink>& links);
        // The same without waiting: none while a table is being made off this thread, which this starts when
        // none is made yet (as prepare() does) or, after the list changed, for the next one.
        std::shared_ptr<const LinkSearchText> tableIfMade(const QList<SavedLink>& links);
        // Takes a change of the list; nothing until prepare() or table() is first asked for.
        void follow(const LinkChanges& changes);

    private:
        struct Build;

        // Starts making the first table, of `links`, off this thread.
        void begin(const QList<SavedLink>& links);

        Start m_start;
        std::shared_ptr<Build> m_build; // the table being made, of a list of m_buildSize links
        qsizetype m_buildSize = 0;
        std::shared_ptr<const LinkSearchText> m_table;
        // What changed since m_table was made: links added at either end and positions in m_table edited.
        bool m_pending = false;
        qsizetype m_front = 0;
        qsizetype m_back = 0;
        std::set<qsizetype> m_edited;
    };

private:
    // The table of `links`, SavedLinks or Texts, or of a list of links made from an older table.
    template <class Links> void make(const Links& links);
    // The links from `first` up to `last` (-1: the end).
    template <class Each>
    bool scan(QByteArrayView query, Fields fields, const std::function<bool()>& cancelled, Each each, qsizetype first,
              qsizetype last) const;

    QByteArray m_text;
    std::vector<qsizetype> m_starts; // where each link's text starts in m_text, and its end
};
