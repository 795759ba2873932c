#pragma once

#include "viewing/ResourceType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// One network rule of an Adblock Plus filter list: `||host^`, `|` anchors, `*` and `^` in the pattern, `@@`
// exceptions, `third-party`, resource types and `domain=`. Everything else a list may hold (comments,
// element hiding, regular expressions, any other option) is refused by parse(), so a rule is never applied
// more widely than its author meant.
struct NetworkFilter
{
    enum class Party : quint8
    {
        Any,
        ThirdOnly,
        FirstOnly
    };

    QByteArray pattern; // lower case, anchors removed; may hold '*' and '^'
    bool exception = false;
    bool hostAnchor = false;  // "||": matches at the start of the host or of one of its labels
    bool startAnchor = false; // "|" at the start: matches at the start of the address
    bool endAnchor = false;   // "|" at the end: matches at the end of the address
    quint16 types = kAllSubresources;
    Party party = Party::Any;
    QList<QByteArray> includeDomains; // page hosts the rule is limited to (and their subdomains)
    QList<QByteArray> excludeDomains; // page hosts the rule never applies on

    // The rule a line of a filter list holds, or nothing when the line is no network rule this blocker can
    // apply exactly.
    static std::optional<NetworkFilter> parse(QByteArrayView line);
};
