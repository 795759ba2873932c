#include "store/OutsideInput.h"

#include "base/HostText.h"
#include "store/SavedLink.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace OutsideInput {

namespace {

struct Limit
{
    const char* name;
    qsizetype size;
    bool characters; // counted in code points rather than UTF-8 bytes
    const char* said;
};

Limit limitOf(Field field)
{
    switch (field) {
    case Field::Address:
        return {"url", kMaxAddressBytes, false, "8 KiB"};
    case Field::Title:
        return {"title", kMaxTitleBytes, false, "2 KiB"};
    case Field::Note:
        return {"note", kMaxNoteBytes, false, "64 KiB"};
    case Field::Summary:
        return {"summary", kMaxNoteBytes, false, "64 KiB"};
    case Field::Folder:
        return {"folder", kMaxFolderCharacters, true, "200 characters"};
    }
    Q_UNREACHABLE();
}

// The size of one UTF-16 unit in the limit's count.
qsizetype sizeOf(char16_t c, bool characters)
{
    if (characters)
        return QChar::isLowSurrogate(c) ? 0 : 1;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isLowSurrogate(c) ? 1 : 3; // a pair counts 3 + 1
}

// Stops counting at the first unit past `limit`, so a huge text costs no more than a small one.
bool within(QStringView text, qsizetype limit, bool characters)
{
    if (characters ? text.size() <= limit : text.size() * 3 <= limit)
        return true;
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        size += sizeOf(text[i].unicode(), characters);
        if (size > limit)
            return false;
    }
    return true;
}

bool hasControlCharacter(QStringView text)
{
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

bool fits(Field field, QStringView text)
{
    const Limit limit = limitOf(field);
    return within(text, limit.size, limit.characters);
}

QString fitted(Field field, const QString& text)
{
    const Limit limit = limitOf(field);
    if (within(text, limit.size, limit.characters))
        return text;
    // Every unit counts at least one, so what fits lies within the first limit + 1 units; a boundary found before
    // their end is final, since it depends on what precedes it and the one unit after.
    const QString head = text.left(limit.size + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    qsizetype size = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        for (qsizetype i = end; i < next; ++i)
            size += sizeOf(head[i].unicode(), limit.characters);
        if (size > limit.size)
            break;
        end = next;
    }
    return text.left(end);
}

QString tooLong(Field field)
{
    const Limit limit = limitOf(field);
    return QStringLiteral("%1 is longer than %2").arg(QLatin1String(limit.name), QLatin1String(limit.said));
}

std::optional<Field> oversized(const SavedLink& link)
{
    if (!fits(Field::Address, link.url))
        return Field::Address;
    if (!fits(Field::Title, link.title))
        return Field::Title;
    if (link.note && !fits(Field::Note, *link.note))
        return Field::Note;
    if (link.summary && !fits(Field::Summary, *link.summary))
        return Field::Summary;
    if (!fits(Field::Folder, link.folder))
        return Field::Folder;
    return std::nullopt;
}

bool isWebAddress(const QString& address)
{
    // QUrl takes raw line breaks and escapes them, which would store a different address than the one
    // checked; a control character is refused before parsing.
    if (hasControlCharacter(address))
        return false;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           HostText::of(address).contains(QLatin1Char('.'));
}

} // namespace OutsideInput
