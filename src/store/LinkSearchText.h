#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

class LinkChanges;

// The text a search looks through, folded once per link: the title, the address and the summary, each folded
// for case code point by code point (as a case-insensitive comparison folds them) and written in UTF-8, joined
// by NUL bytes. A search is then a byte search of the folded query: UTF-8 matches only on whole characters,
// and a NUL character folds to a byte UTF-8 never holds, so a match never spans two fields.
//
// The list is made on first use and kept in step with the links after; a copy of texts() may be searched on
// another thread while the list goes on changing.
class LinkSearchText
{
public:
    enum class Fields
    {
        TitleAndAddress, // the tray popover's search
        All,             // the library window's search: the summary too
    };

    static QByteArray fold(const SavedLink& link);
    static QByteArray foldQuery(QStringView query);
    // Whether a link's folded text holds the folded query in one of `fields`. Every text holds the empty query.
    static bool holds(QByteArrayView text, QByteArrayView query, Fields fields);

    // The folded text of each link of `links`, by position. `links` is the list this follows.
    const QList<QByteArray>& texts(const QList<SavedLink>& links);
    // Takes a change of the list; nothing until texts() is first asked for.
    void follow(const LinkChanges& changes, const QList<SavedLink>& links);

private:
    QList<QByteArray> m_texts;
    bool m_made = false;
};
