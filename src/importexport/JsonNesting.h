#pragma once

#include <QByteArray>
#include <optional>

// Bookmark files may nest deeper than the general JSON parser accepts, and it then refuses the whole file.
namespace JsonNesting {

// The document with every object or array nested deeper than `maxDepth` (the outermost one is level 1)
// replaced by null, the rest byte for byte; the same bytes when nothing is that deep. Nothing when the bytes
// are not one JSON object or array. Works without recursion, so any depth is safe. What is kept is for the
// general parser to read and check in full; what is cut is checked for its structure only (brackets,
// strings and escapes, literals, numbers), not for valid UTF-8.
std::optional<QByteArray> capped(const QByteArray& json, int maxDepth);

} // namespace JsonNesting
