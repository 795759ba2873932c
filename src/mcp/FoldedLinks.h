#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

// What agents' searches read: each link's title, address, note and summary folded to one case once, as UTF-8,
// all links in one block with a zero byte after every field, so a search is one byte search through the block
// and no field is folded again until its link changes. A table is never changed once made, so any thread may
// read it.
class FoldedLinks
{
public:
    // The table for `links`, folding only the links that differ from those of `previous`.
    FoldedLinks(const QList<SavedLink>& links, const FoldedLinks* previous);

    // What to look for, ignoring case, within one field.
    class Query
    {
    public:
        explicit Query(const QString& text);
        bool isEmpty() const { return m_text.isEmpty(); }

    private:
        friend class FoldedLinks;
        QString m_text;
        QByteArray m_folded;
        bool m_crossesFields; // holds a zero byte: only the fields one by one tell
    };

    const QList<SavedLink>& links() const { return m_links; }
    // The positions in links() of the links whose fields hold the query, in order; every link for an empty one.
    std::vector<qsizetype> matching(const Query& query) const;

private:
    QByteArrayView textOf(qsizetype index) const;

    QList<SavedLink> m_links;
    QByteArray m_text;
    std::vector<qsizetype> m_starts; // where each link's text starts in m_text, and its end
};

// The latest table, shared by every search, made again when the library's revision moves on.
class FoldedLinksCache
{
public:
    std::shared_ptr<const FoldedLinks> table(const QList<SavedLink>& links, quint64 revision);

private:
    std::mutex m_mutex;
    quint64 m_revision = 0;
    std::shared_ptr<const FoldedLinks> m_table;
};
