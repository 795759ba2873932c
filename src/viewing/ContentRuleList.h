#pragma once

#include "viewing/NetworkFilter.h"
#include "viewing/ResourceType.h"

#include <QByteArray>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

// One request as the rules see it: the address lower-cased as sent, where its host lies in it, and the page
// that made the request.
struct RuleRequest
{
    QByteArray url;
    qsizetype hostBegin = 0;
    qsizetype hostEnd = 0;
    QByteArray pageUrl;  // lower case; empty when the request comes from no page
    QByteArray pageHost; // lower case
    ResourceType type = ResourceType::Other;

    static RuleRequest make(const QUrl& url, const QUrl& page, ResourceType type);
    QByteArrayView host() const { return QByteArrayView(url).sliced(hostBegin, hostEnd - hostBegin); }
};

// A compiled, indexed set of network rules. Each rule is filed under one word of its pattern that every
// address it matches must contain, so a request only tests the rules filed under its own words. The whole
// list turns into one block of bytes and back without parsing anything again.
class ContentRuleList
{
public:
    ContentRuleList() = default;
    explicit ContentRuleList(const QList<NetworkFilter>& rules);
    // Compiles the network rules of a filter list's text, one rule a line; `skipped` counts the lines that
    // hold something else or a rule this blocker cannot apply exactly.
    static ContentRuleList compile(QByteArrayView listText, int* skipped = nullptr);

    // True when a blocking rule matches the request and no exception rule matches it or its page.
    bool blocks(const RuleRequest& request) const;
    // The same answer found by testing every rule in turn: the reference the index must agree with.
    bool blocksByScan(const RuleRequest& request) const;

    int size() const { return int(m_filters.size()); }

    // The list as one block of bytes, and the list back from them without copying; nothing when the bytes
    // are not one (another format, cut short, inconsistent).
    QByteArray toBytes() const { return m_storage; }
    // `owner` keeps memory alive that `bytes` only points into (a mapped file).
    static std::optional<ContentRuleList> fromBytes(QByteArray bytes, std::shared_ptr<const void> owner = {});

    struct Filter
    {
        quint32 patternOffset;
        quint32 patternLength;
        quint32 domainsOffset; // index into m_domains
        quint16 includeCount;
        quint16 excludeCount;
        quint16 types;
        quint8 flags;
        quint8 party;
    };
    struct Domain
    {
        quint32 offset;
        quint32 length;
    };
    struct Slot
    {
        quint32 hash;
        quint32 begin; // into m_entries
        quint32 count; // 0: empty slot
    };
    // One set of rules reachable by word: block rules or exception rules.
    struct Index
    {
        quint32 tableBegin = 0;    // into m_slots
        quint32 tableSize = 0;     // a power of two, or 0
        quint32 wordlessBegin = 0; // into m_entries: rules without a usable word, tried for every request
        quint32 wordlessCount = 0;
    };

    // A read-only run of records inside the list's bytes.
    template <typename T> struct Records
    {
        const T* items = nullptr;
        quint32 count = 0;
        const T& operator[](size_t i) const { return items[i]; }
        size_t size() const { return count; }
        const T* begin() const { return items; }
        const T* end() const { return items + count; }
    };

private:
    bool attach();
    bool matchesIndex(const Index& index, const RuleRequest& request, bool& thirdParty, bool& partyKnown) const;
    bool matches(const Filter& filter, const RuleRequest& request, bool& thirdParty, bool& partyKnown) const;
    bool matchesPattern(const Filter& filter, const RuleRequest& request) const;
    bool matchesPage(const Filter& filter, const RuleRequest& request) const;
    bool exceptionApplies(const RuleRequest& request, bool& thirdParty, bool& partyKnown) const;

    // Every record lives in m_storage; the runs below point into it (shared, never written).
    QByteArray m_storage;
    std::shared_ptr<const void> m_owner;
    Records<Filter> m_filters;
    Records<Domain> m_domains;
    Records<Slot> m_slots;
    Records<quint32> m_entries;
    Records<char> m_strings;
    Index m_block;
    Index m_allow;
};
