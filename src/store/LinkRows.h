#pragma once

#include "store/SavedLink.h"

#include <QList>
#include <algorithm>
#include <compare>
#include <iterator>
#include <vector>

// A list of links read in place: either positions in a list kept elsewhere (the store's), so that a long list
// is put in another order or narrowed without copying a link, or a list of its own. A list given where
// LinkRows are asked for is taken as it is (an implicit share, no copy of its links).
//
// Positions are read in the source as it stands: whoever holds them moves them with the source's changes. A
// position past the source's end reads as an empty link, so that a reader between a change and its
// following gets no crash.
class LinkRows
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SavedLink;
        using difference_type = qsizetype;
        using pointer = const SavedLink*;
        using reference = const SavedLink&;

        const_iterator() = default;
        const_iterator(const LinkRows* rows, qsizetype at) : m_rows(rows), m_at(at) {}
        reference operator*() const { return m_rows->at(m_at); }
        pointer operator->() const { return &m_rows->at(m_at); }
        reference operator[](difference_type n) const { return m_rows->at(m_at + n); }
        const_iterator& operator++() { return ++m_at, *this; }
        const_iterator operator++(int) { return {m_rows, m_at++}; }
        const_iterator& operator--() { return --m_at, *this; }
        const_iterator operator--(int) { return {m_rows, m_at--}; }
        const_iterator& operator+=(difference_type n) { return m_at += n, *this; }
        const_iterator& operator-=(difference_type n) { return m_at -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }

    private:
        const LinkRows* m_rows = nullptr;
        qsizetype m_at = 0;
    };
    using iterator = const_iterator;

    LinkRows() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a list is a LinkRows of its own links.
    LinkRows(const QList<SavedLink>& list) : m_own(list) {}
    // The links of `source` at `positions`; `source` must outlive these rows.
    LinkRows(const QList<SavedLink>& source, std::vector<qsizetype> positions)
        : m_source(&source), m_positions(std::move(positions))
    {}

    // Whether the rows are positions in another list (and not a list of their own).
    bool byPosition() const { return m_source != nullptr; }
    const QList<SavedLink>* source() const { return m_source; }
    const std::vector<qsizetype>& positions() const { return m_positions; }
    const QList<SavedLink>& own() const { return m_own; }
    // For the holder that keeps the rows in step with their source.
    std::vector<qsizetype>& positions() { return m_positions; }
    QList<SavedLink>& own() { return m_own; }

    qsizetype size() const { return m_source ? qsizetype(m_positions.size()) : m_own.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    const SavedLink& at(qsizetype row) const
    {
        if (!m_source)
            return m_own.at(row);
        const qsizetype position = m_positions[size_t(row)];
        return position < m_source->size() ? m_source->at(position) : empty();
    }
    const SavedLink& operator[](qsizetype row) const { return at(row); }
    const SavedLink& first() const { return at(0); }
    const SavedLink& last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    QList<SavedLink> toList() const
    {
        if (!m_source)
            return m_own;
        QList<SavedLink> out;
        out.reserve(size());
        for (const SavedLink& link : *this)
            out.append(link);
        return out;
    }
    QList<QUuid> ids() const
    {
        QList<QUuid> out;
        out.reserve(size());
        for (const SavedLink& link : *this)
            out.append(link.id);
        return out;
    }

    friend bool operator==(const LinkRows& a, const LinkRows& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    static const SavedLink& empty()
    {
        static const SavedLink none{};
        return none;
    }

    const QList<SavedLink>* m_source = nullptr;
    std::vector<qsizetype> m_positions;
    QList<SavedLink> m_own;
};
