// The library file reader and the reader of one link, differentially: whatever the fast reader accepts must read
// exactly as the general JSON reader followed by the record rules reads it, and what either refuses, both refuse.
// What is read also survives being written and read again.
#include "FuzzInput.h"
#include "store/LibraryCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The general reader, built from the public pieces only, so it shares no code with the fast one.
std::optional<QList<SavedLink>> generalRead(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<SavedLink> links;
    for (const QJsonValue& value : document.array()) {
        std::optional<SavedLink> link = value.isObject() ? SavedLink::fromJson(value.toObject()) : std::nullopt;
        if (!link)
            return std::nullopt;
        links.append(*link);
    }
    return links;
}

std::optional<SavedLink> generalReadOne(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return SavedLink::fromJson(document.object());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<QList<SavedLink>> links = LibraryCodec::decodeLinks(bytes);
    const std::optional<QList<SavedLink>> general = generalRead(bytes);
    FUZZ_CHECK(links.has_value() == general.has_value());
    if (links) {
        FUZZ_CHECK(*links == *general);
        FUZZ_CHECK(LibraryCodec::decodeLinks(LibraryCodec::encodeLinks(*links)) == links);
    }
    const std::optional<SavedLink> link = LibraryCodec::decodeLink(bytes);
    FUZZ_CHECK(link == generalReadOne(bytes));
    if (link)
        FUZZ_CHECK(LibraryCodec::decodeLink(LibraryCodec::encodeLinkCompact(*link)) == link);
    if (const std::optional<Tombstones> tombstones = LibraryCodec::decodeTombstones(bytes))
        FUZZ_CHECK(LibraryCodec::decodeTombstones(LibraryCodec::encodeTombstones(*tombstones)) == tombstones);
    return 0;
}
