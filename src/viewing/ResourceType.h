#pragma once

#include <QtGlobal>

// What a request fetches, as the filter lists name it. The engine's own kinds are mapped onto these by the
// viewer; `Document` is a top-level page.
enum class ResourceType : quint8
{
    Document,
    Subdocument,
    Stylesheet,
    Script,
    Image,
    Font,
    Object,
    Media,
    Xhr,
    Ping,
    WebSocket,
    Other,
};

constexpr quint16 resourceBit(ResourceType type)
{
    return quint16(1u << quint8(type));
}

// Rules that name no type apply to every kind of request except a top-level page.
constexpr quint16 kAllSubresources =
    quint16((1u << (quint8(ResourceType::Other) + 1)) - 1) & quint16(~resourceBit(ResourceType::Document));
