#include "viewing/NetworkFilter.h"

#include <array>
#include <utility>

namespace {

struct TypeName
{
    const char* name;
    ResourceType type;
};

// The resource-type options of the lists, with the short names some lists use.
constexpr std::array kTypeNames{
    TypeName{"document", ResourceType::Document},  TypeName{"subdocument", ResourceType::Subdocument},
    TypeName{"frame", ResourceType::Subdocument},  TypeName{"stylesheet", ResourceType::Stylesheet},
    TypeName{"css", ResourceType::Stylesheet},     TypeName{"script", ResourceType::Script},
    TypeName{"image", ResourceType::Image},        TypeName{"font", ResourceType::Font},
    TypeName{"object", ResourceType::Object},      TypeName{"media", ResourceType::Media},
    TypeName{"xmlhttprequest", ResourceType::Xhr}, TypeName{"xhr", ResourceType::Xhr},
    TypeName{"ping", ResourceType::Ping},          TypeName{"websocket", ResourceType::WebSocket},
    TypeName{"other", ResourceType::Other},
};

std::optional<ResourceType> typeNamed(QByteArrayView name)
{
    for (const TypeName& entry : kTypeNames) {
        if (name == QByteArrayView(entry.name))
            return entry.type;
    }
    return std::nullopt;
}

bool isCosmetic(QByteArrayView line)
{
    // Element hiding and its exceptions, extended selectors, snippets and injected styles.
    for (const char* marker : {"##", "#@#", "#?#", "#$#", "#%#", "#@$#", "#@?#", "#@%#"}) {
        if (line.contains(QByteArrayView(marker)))
            return true;
    }
    return false;
}

bool isAscii(QByteArrayView text)
{
    for (char c : text) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Applies `domain=a.com|~b.com`; false when a value is one this blocker cannot judge exactly (an entity such
// as "example.*", a regular expression, an empty name).
bool readDomains(QByteArrayView value, NetworkFilter& filter)
{
    for (QByteArrayView part : QByteArray(value.toByteArray()).split('|')) {
        const bool exclude = part.startsWith('~');
        if (exclude)
            part = part.sliced(1);
        if (part.isEmpty() || part.contains('*') || part.contains('/') || !isAscii(part))
            return false;
        (exclude ? filter.excludeDomains : filter.includeDomains).append(part.toByteArray().toLower());
    }
    return true;
}

bool readOptions(QByteArrayView options, NetworkFilter& filter)
{
    quint16 included = 0;
    quint16 excluded = 0;
    for (QByteArrayView option : QByteArray(options.toByteArray()).split(',')) {
        option = option.trimmed();
        const QByteArray lower = option.toByteArray().toLower();
        if (lower == "third-party" || lower == "3p" || lower == "~first-party" || lower == "~1p") {
            filter.party = NetworkFilter::Party::ThirdOnly;
        } else if (lower == "~third-party" || lower == "~3p" || lower == "first-party" || lower == "1p") {
            filter.party = NetworkFilter::Party::FirstOnly;
        } else if (lower.startsWith("domain=")) {
            if (!readDomains(QByteArrayView(lower).sliced(7), filter))
                return false;
        } else if (const bool negated = lower.startsWith('~'); auto type = typeNamed(negated ? lower.mid(1) : lower)) {
            (negated ? excluded : included) |= resourceBit(*type);
        } else {
            return false;
        }
    }
    if (included)
        filter.types = included;
    else if (excluded)
        filter.types = kAllSubresources;
    filter.types &= quint16(~excluded);
    // A blocking rule for whole pages only: the viewer never blocks the page the user asked for.
    if (!filter.exception)
        filter.types &= quint16(~resourceBit(ResourceType::Document));
    return filter.types != 0;
}

} // namespace

std::optional<NetworkFilter> NetworkFilter::parse(QByteArrayView line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('!') || line.startsWith('[') || isCosmetic(line))
        return std::nullopt;

    NetworkFilter filter;
    if (line.startsWith("@@")) {
        filter.exception = true;
        line = line.sliced(2);
    }
    if (const qsizetype dollar = line.lastIndexOf('$'); dollar >= 0) {
        if (!readOptions(line.sliced(dollar + 1), filter))
            return std::nullopt;
        line = line.first(dollar);
    }
    // Regular expressions are not applied.
    if (line.size() > 1 && line.startsWith('/') && line.endsWith('/'))
        return std::nullopt;
    if (line.startsWith("||")) {
        filter.hostAnchor = true;
        line = line.sliced(2);
    } else if (line.startsWith('|')) {
        filter.startAnchor = true;
        line = line.sliced(1);
    }
    if (line.endsWith('|')) {
        filter.endAnchor = true;
        line.chop(1);
    }
    // Addresses are matched as sent, percent-encoded; a pattern with other bytes could never match one.
    if (!isAscii(line) || line.contains('|') || line.contains(' '))
        return std::nullopt;
    QByteArray pattern = line.toByteArray().toLower();
    // Runs of '*' say no more than one '*'; a leading or trailing one says nothing unless anchored.
    while (pattern.contains("**"))
        pattern.replace("**", "*");
    if (!filter.hostAnchor && !filter.startAnchor && pattern.startsWith('*'))
        pattern.remove(0, 1);
    if (!filter.endAnchor && pattern.endsWith('*'))
        pattern.chop(1);
    // A bare `||` or `|` with nothing after it: the anchor alone would claim every address.
    if (pattern.isEmpty() && (filter.hostAnchor || filter.startAnchor || filter.endAnchor))
        return std::nullopt;
    filter.pattern = std::move(pattern);
    return filter;
}
