#pragma once

#include <QString>
#include <QStringView>
#include <optional>

struct SavedLink;

// The rules every text from outside the application meets before it is stored, whichever road it comes by
// (an agent, a sync record, an import): how long each field may be, and what counts as a web address. One
// place, so a link refused on one road is refused on every road.
namespace OutsideInput {

enum class Field
{
    Address,
    Title,
    Note,
    Summary,
    Folder
};

// Sizes in UTF-8 bytes; the folder name in characters (code points), as the user counts them.
constexpr qsizetype kMaxAddressBytes = 8 * 1024;
constexpr qsizetype kMaxTitleBytes = 2 * 1024;
constexpr qsizetype kMaxNoteBytes = 64 * 1024; // notes and summaries
constexpr qsizetype kMaxFolderCharacters = 200;

// Within the field's limit.
bool fits(Field field, QStringView text);
// The longest beginning of `text` within the field's limit, cut between user-perceived characters; `text` itself
// when it fits. For text Brambin takes in rather than refuses, such as a captured tab's title.
QString fitted(Field field, const QString& text);
// "url is longer than 8 KiB" and the like, naming the field as agents name it.
QString tooLong(Field field);
// The first field of `link` over its limit, or nothing.
std::optional<Field> oversized(const SavedLink& link);

// The address rule of a typed link: no control characters, an http or https scheme and a host with a dot.
bool isWebAddress(const QString& address);

} // namespace OutsideInput
