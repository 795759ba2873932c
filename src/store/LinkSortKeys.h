#pragma once

#include "store/SavedLink.h"

#include <QCollator>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class LinkChanges;

// The order of the links by title, kept so that a sort by title is a walk over positions: each title's
// collation key is made once, when the link comes or its title changes, and the order follows the list's
// changes. The collation is the one names are sorted by (see SectionLinks::standardCollator()).
//
// Making the keys of a large library takes longer than a frame, so it runs in parts on the pool's threads,
// started by prepare() or by the first sort by title; a list set anew starts it again, taking the keys of
// titles it already has. The store waits for that first sort: the keys take more memory than the titles
// (about a quarter of a 100,000-link library's), and a library never sorted by title goes without them. A
// sort asked for before the keys are made waits for them, making the parts no thread has taken yet itself,
// so it never waits longer than the making alone. Changes heard meanwhile are taken in once the keys are
// there.
class LinkSortKeys
{
public:
    // Runs a task on another thread; the pool's by default. Tests hold tasks back.
    using Start = std::function<void(std::function<void()>)>;

    explicit LinkSortKeys(Start start = {});
    ~LinkSortKeys();
    LinkSortKeys(const LinkSortKeys&) = delete;
    LinkSortKeys& operator=(const LinkSortKeys&) = delete;

    // Starts making the order of `links`, the list this follows, off this thread.
    void prepare(const QList<SavedLink>& links);
    // Positions in `links` by title, links with equal titles in library order; starts the making when
    // prepare() was never asked, and waits for it.
    const std::vector<qsizetype>& byTitle(const QList<SavedLink>& links);
    // Whether the titles at two positions collate as equal; byTitle() must have been asked first.
    bool sameTitle(qsizetype a, qsizetype b) const { return compareTitles(a, b) == 0; }
    // The titles at two positions compared: below 0, 0 or above 0 as the first comes before, with or after.
    int compareTitles(qsizetype a, qsizetype b) const { return m_keys[size_t(a)].compare(m_keys[size_t(b)]); }
    // Takes a change of the list; nothing until prepare() or byTitle() is first asked for.
    void follow(const LinkChanges& changes, const QList<SavedLink>& links);

private:
    struct Build;
    // One change as the keys take it: the titles it brought, so it can be taken in after the list moved on.
    struct Step
    {
        QStringList front;                          // the titles of the links added at the front
        QList<std::pair<qsizetype, QString>> edits; // positions, after the change, whose title changed
        QStringList back;                           // the titles of the links added at the end
    };

    void start(const QList<SavedLink>& links);
    void finish();
    void apply(const Step& step);
    bool before(qsizetype a, qsizetype b) const;
    void insert(qsizetype position);

    Start m_start;
    QCollator m_collator;
    std::vector<QCollatorSortKey> m_keys; // by position
    QStringList m_titles;                 // by position: the titles the keys were made of
    std::vector<qsizetype> m_order;
    bool m_made = false;
    std::shared_ptr<Build> m_build; // the keys being made
    QList<Step> m_heard;            // the changes heard while they are
};
