/*
 * Implements the Plist look-ups on libplist. parse hands the parsed tree to m_root, which frees it
 * along with the Plist. Each static reader checks the node's type before reading, so a null node
 * or one of another type gives nothing. Dates are moved from the property-list epoch of 2001 to
 * seconds since 1970 before ImportedBookmark::dateFromSeconds turns them into times.
 */
#include "importexport/Plist.h"

#include "importexport/ImportedBookmark.h"

#include <limits>

namespace {

// Seconds from 1970-01-01 to 2001-01-01 UTC, the start that property-list dates count from.
constexpr double kSecondsBefore2001 = 978'307'200;

} // namespace

std::optional<Plist> Plist::parse(const QByteArray& bytes)
{
    // plist_from_memory takes a uint32_t length, so a larger input cannot be passed whole. An
    // empty input is refused before any parsing.
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    // The return code is not read; a failed parse is detected only by root still being null.
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    Plist plist;
    // From here the tree belongs to m_root and is freed when the Plist is destroyed.
    plist.m_root.reset(root);
    return plist;
}

plist_t Plist::member(plist_t node, const char* key)
{
    return isDict(node) ? plist_dict_get_item(node, key) : nullptr;
}

std::optional<QString> Plist::text(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    // Not plist_get_string_val: it aborts the program on a text holding a NUL character, which a binary
    // property list can carry.
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value, qsizetype(length));
}

std::optional<double> Plist::number(plist_t node)
{
    if (!node)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers arrive as their two's-complement bit pattern.
        return double(int64_t(value));
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> Plist::date(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATE)
        return std::nullopt;
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // Example: seconds 0 and micros 500000 give 978,307,200.5 seconds since 1970.
    return ImportedBookmark::dateFromSeconds(kSecondsBefore2001 + double(seconds) + double(micros) / 1e6);
}

std::optional<QList<plist_t>> Plist::dictionaries(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    const uint32_t count = plist_array_get_size(node);
    QList<plist_t> items;
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(node, i);
        // A single non-dictionary element refuses the whole array, not just that element.
        if (!isDict(item))
            return std::nullopt;
        items.append(item);
    }
    return items;
}
