/*
 * Compiles parsed network filter rules into one byte block of fixed-size records (filters, domain
 * names, hash slots, entry lists and a shared string pool) and matches lower-cased requests
 * against it. The constructor files each rule under its rarest fixed word in one of two
 * open-addressed tables, block or exception, writes the header and the 8-byte-aligned runs, then
 * calls attach(); fromBytes() calls attach() too, which checks the bytes and points the Records
 * views into them. blocks() tests only the rules filed under the request's own words, plus the
 * wordless ones, and then the exception rules against the request and its page; blocksByScan()
 * reaches the same answer by testing every rule. matches() reuses one third-party answer across
 * all rules tried for a request.
 */
#include "viewing/ContentRuleList.h"

#include "viewing/RegistrableDomain.h"

#include <QHash>
#include <QVarLengthArray>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace {

// Bits of Filter::flags: the constructor packs them from the NetworkFilter's booleans, and
// matchesPattern() and blocksByScan() read them back.
enum FilterFlag : quint8
{
    kHostAnchor = 1,
    kStartAnchor = 2,
    kEndAnchor = 4,
    kException = 8,
};

// Every serialized list starts with these bytes; attach() refuses any block that does not.
constexpr char kMagic[8] = {'B', 'R', 'B', 'R', 'U', 'L', 'E', '2'};

// Only lowercase letters and digits form words, as in the lower-cased addresses
// RuleRequest::make() produces; "ads-v2" holds the words "ads" and "v2".
inline bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// '^' in a pattern: any character that cannot be part of a host name or a plain word.
inline bool isSeparator(char c)
{
    // So '/', '?', '=' and ':' are separators but '.', '-' and '%' are not: "ad^" matches in
    // "/ad/x" but not in "/ad.js".
    return !(isWordChar(c) || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '.' || c == '%');
}

// The loop in matchesIndex() computes this same hash inline; both must stay identical, or look-ups
// stop finding the words filed here.
inline quint32 wordHash(const char* begin, qsizetype length)
{
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < length; ++i)
        hash = (hash ^ uchar(begin[i])) * 16777619u;
    return hash;
}

// Where the host lies in an address written "scheme://[user@]host[:port]...": [begin, end).
std::pair<qsizetype, qsizetype> hostSpan(QByteArrayView url)
{
    const qsizetype scheme = url.indexOf("://");
    // Without "://" there is no host: the span is the empty [0, 0).
    if (scheme < 0)
        return {0, 0};
    qsizetype begin = scheme + 3;
    qsizetype end = begin;
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
        ++end;
    const QByteArrayView authority = url.sliced(begin, end - begin);
    // The last '@' ends any user part, so in that example begin moves onto "a.com".
    if (const qsizetype at = authority.lastIndexOf('@'); at >= 0)
        begin += at + 1;
    qsizetype hostEnd = begin;
    // A bracketed IPv6 host keeps its colons, running through ']' (or to the authority's end when
    // there is none); any other host stops at the first ':' before a port.
    if (hostEnd < end && url[hostEnd] == '[') {
        while (hostEnd < end && url[hostEnd] != ']')
            ++hostEnd;
        hostEnd = qMin(hostEnd + 1, end);
    } else {
        while (hostEnd < end && url[hostEnd] != ':')
            ++hostEnd;
    }
    return {begin, hostEnd};
}

// One word of a pattern: a run of letters and digits that must stand as a whole word in every matching
// address, because what borders it is fixed (a separator, '^', or an anchor) rather than '*'.
struct Word
{
    // Offset and length inside the filter's pattern bytes.
    qsizetype begin;
    qsizetype length;
};

QList<Word> wordsOf(const NetworkFilter& filter)
{
    QList<Word> words;
    const QByteArray& p = filter.pattern;
    qsizetype i = 0;
    while (i < p.size()) {
        if (!isWordChar(p[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < p.size() && isWordChar(p[j]))
            ++j;
        // At the pattern's start a host or start anchor fixes the left side; elsewhere any
        // neighbour but '*' does. "||ads.example.com^" yields "ads", "example" and "com", while in
        // "ad*" without an end anchor "ad" is dropped because '*' follows it.
        const bool leftFixed = i == 0 ? (filter.hostAnchor || filter.startAnchor) : p[i - 1] != '*';
        const bool rightFixed = j == p.size() ? filter.endAnchor : p[j] != '*';
        if (leftFixed && rightFixed)
            words.append({i, j - i});
        i = j;
    }
    return words;
}

// Matches one '*'-free piece of a pattern at `at`; the end of the match, or -1.
qsizetype matchPiece(QByteArrayView piece, QByteArrayView url, qsizetype at)
{
    qsizetype u = at;
    for (qsizetype k = 0; k < piece.size(); ++k) {
        const char c = piece[k];
        // Past the address's end only '^' may still match, consuming nothing: "ad^" matches at the
        // end of ".../ad".
        if (u >= url.size()) {
            // '^' also stands for the end of the address.
            if (c == '^')
                continue;
            return -1;
        }
        if (c == '^') {
            if (!isSeparator(url[u]))
                return -1;
        } else if (c != url[u]) {
            return -1;
        }
        ++u;
    }
    return u;
}

// Finds `piece` at or after `from`, leftmost first; sets the end of the match.
qsizetype findPiece(QByteArrayView piece, QByteArrayView url, qsizetype from, qsizetype& end)
{
    // The literal text before the first '^' narrows the search to the places where it occurs.
    const qsizetype caret = piece.indexOf('^');
    const QByteArrayView literal = caret < 0 ? piece : piece.first(caret);
    // A piece starting with '^' has no literal, so every position from `from` through the end
    // itself is tried.
    if (literal.isEmpty()) {
        for (qsizetype at = from; at <= url.size(); ++at) {
            end = matchPiece(piece, url, at);
            if (end >= 0)
                return at;
        }
        return -1;
    }
    for (qsizetype at = url.indexOf(literal, from); at >= 0; at = url.indexOf(literal, at + 1)) {
        // Without a '^' the literal is the whole piece, so its end follows directly.
        end = caret < 0 ? at + literal.size() : matchPiece(piece, url, at);
        if (end >= 0)
            return at;
    }
    return -1;
}

// The pieces after the first, each found leftmost after the one before (enough for '*' alone); with an end
// anchor the last piece must also end the address.
using Pieces = QVarLengthArray<QByteArrayView, 8>;

bool matchRest(const Pieces& pieces, qsizetype first, QByteArrayView url, qsizetype from, bool endAnchor)
{
    // pos moves to the end of each piece found, so later pieces never overlap earlier ones.
    qsizetype pos = from;
    for (qsizetype k = first; k < pieces.size(); ++k) {
        const bool last = k + 1 == pieces.size();
        // The leftmost occurrence may not end the address, so the last end-anchored piece is tried
        // at every position from pos.
        if (last && endAnchor) {
            for (qsizetype at = pos; at <= url.size(); ++at) {
                if (matchPiece(pieces[k], url, at) == url.size())
                    return true;
            }
            return false;
        }
        qsizetype end = 0;
        if (findPiece(pieces[k], url, pos, end) < 0)
            return false;
        pos = end;
    }
    // With an end anchor this is reached only when no piece follows the first, which must then
    // have ended the address itself.
    return !endAnchor || pos == url.size();
}

bool domainMatches(QByteArrayView host, QByteArrayView domain)
{
    // A name matches itself or a subdomain at a dot: "example.com" matches "shop.example.com" but
    // not "badexample.com".
    return host == domain ||
           (host.size() > domain.size() && host.endsWith(domain) && host[host.size() - domain.size() - 1] == '.');
}

template <typename T> void appendRaw(QByteArray& out, const std::vector<T>& items)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(items.data()), qsizetype(items.size() * sizeof(T)));
    // Pads to the next multiple of 8 so the following run starts aligned: when out is 44 bytes
    // long, 4 zero bytes follow.
    out.append((8 - out.size() % 8) % 8, '\0');
}

// Points `records` at `count` items at `pos`, keeping every run aligned; false when they do not fit.
template <typename T>
bool place(QByteArrayView bytes, qsizetype& pos, quint32 count, ContentRuleList::Records<T>& records)
{
    // The 32-bit count is widened before multiplying, so a damaged count cannot wrap; a run larger
    // than the bytes left fails.
    const qsizetype size = qsizetype(count) * qsizetype(sizeof(T));
    if (size > bytes.size() - pos)
        return false;
    records.items = reinterpret_cast<const T*>(bytes.data() + pos);
    records.count = count;
    pos += size;
    // Skips the padding appendRaw() wrote; the clamp keeps pos within the block so attach()'s
    // final pos == size test decides.
    pos += (8 - pos % 8) % 8;
    pos = qMin(pos, bytes.size());
    return true;
}

} // namespace

RuleRequest RuleRequest::make(const QUrl& url, const QUrl& page, ResourceType type)
{
    RuleRequest request;
    request.url = url.toEncoded(QUrl::RemoveFragment).toLower();
    std::tie(request.hostBegin, request.hostEnd) = hostSpan(request.url);
    // Without a page, pageUrl and pageHost stay empty: rules with include domains then never
    // apply, and exceptionApplies() skips its page check.
    if (!page.isEmpty()) {
        request.pageUrl = page.toEncoded(QUrl::RemoveFragment).toLower();
        const auto [begin, end] = hostSpan(request.pageUrl);
        request.pageHost = request.pageUrl.mid(begin, end - begin);
    }
    request.type = type;
    return request;
}

ContentRuleList::ContentRuleList(const QList<NetworkFilter>& rules)
{
    // How often each word occurs across all rules: each rule is filed under its rarest word, so that the
    // lists a request walks stay short.
    std::vector<Filter> filters;
    std::vector<Domain> domains;
    std::vector<Slot> table;
    std::vector<quint32> entries;
    QByteArray strings;
    QHash<quint32, int> frequency;
    QList<QList<Word>> words;
    words.reserve(rules.size());
    for (const NetworkFilter& filter : rules) {
        // Counted per occurrence, so a word used twice by one rule counts twice.
        words.append(wordsOf(filter));
        for (const Word& word : words.last())
            ++frequency[wordHash(filter.pattern.constData() + word.begin, word.length)];
    }

    // Set 0 holds block rules, set 1 exception rules; each maps a word hash to the indices of the
    // rules filed under it.
    QHash<quint32, std::vector<quint32>> byWord[2];
    std::vector<quint32> wordless[2];
    filters.reserve(size_t(rules.size()));
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const NetworkFilter& filter = rules[i];
        Filter record{};
        record.patternOffset = quint32(strings.size());
        record.patternLength = quint32(filter.pattern.size());
        strings += filter.pattern;
        record.domainsOffset = quint32(domains.size());
        // Include names go first, then exclude names, so matchesPage() tells them apart by
        // position alone.
        for (const QList<QByteArray>* list : {&filter.includeDomains, &filter.excludeDomains}) {
            for (const QByteArray& domain : *list) {
                domains.push_back({quint32(strings.size()), quint32(domain.size())});
                strings += domain;
            }
        }
        record.includeCount = quint16(filter.includeDomains.size());
        record.excludeCount = quint16(filter.excludeDomains.size());
        record.types = filter.types;
        record.flags = quint8((filter.hostAnchor ? kHostAnchor : 0) | (filter.startAnchor ? kStartAnchor : 0) |
                              (filter.endAnchor ? kEndAnchor : 0) | (filter.exception ? kException : 0));
        record.party = quint8(filter.party);
        const quint32 index = quint32(filters.size());
        filters.push_back(record);

        const int set = filter.exception ? 1 : 0;
        const Word* best = nullptr;
        int bestCount = 0;
        for (const Word& word : words[i]) {
            const int count = frequency.value(wordHash(filter.pattern.constData() + word.begin, word.length));
            // Rarest word wins, ties going to the longer word: with "ads" in 40 rules and
            // "example" in 1, the rule is filed under "example".
            if (!best || count < bestCount || (count == bestCount && word.length > best->length)) {
                best = &word;
                bestCount = count;
            }
        }
        // A rule with no fixed word joins the wordless list, tried for every request.
        if (best)
            byWord[set][wordHash(filter.pattern.constData() + best->begin, best->length)].push_back(index);
        else
            wordless[set].push_back(index);
    }

    for (int set = 0; set < 2; ++set) {
        Index& index = set ? m_allow : m_block;
        index.wordlessBegin = quint32(entries.size());
        index.wordlessCount = quint32(wordless[set].size());
        entries.insert(entries.end(), wordless[set].begin(), wordless[set].end());
        quint32 tableSize = 0;
        if (!byWord[set].isEmpty()) {
            // The smallest power of two at least twice the number of distinct words: 5 words give
            // 16 slots, so at least half stay empty, which attach() requires and probing relies on
            // to stop.
            tableSize = 1;
            while (tableSize < quint32(byWord[set].size()) * 2)
                tableSize <<= 1;
        }
        index.tableBegin = quint32(table.size());
        index.tableSize = tableSize;
        table.resize(table.size() + tableSize, Slot{0, 0, 0});
        for (auto it = byWord[set].cbegin(); it != byWord[set].cend(); ++it) {
            // Linear probing from hash & (size - 1); count 0 marks an empty slot, and every filed
            // word has at least one rule, so a used slot never looks empty.
            quint32 slot = it.key() & (tableSize - 1);
            while (table[index.tableBegin + slot].count != 0)
                slot = (slot + 1) & (tableSize - 1);
            table[index.tableBegin + slot] = {it.key(), quint32(entries.size()), quint32(it.value().size())};
            entries.insert(entries.end(), it.value().begin(), it.value().end());
        }
    }

    // Layout: magic, the five counts, the block and exception Index records, padding, then
    // filters, domains, slots, entries and strings, each run padded to 8 bytes.
    m_storage = QByteArray(kMagic, sizeof(kMagic));
    const quint32 counts[] = {quint32(filters.size()), quint32(domains.size()), quint32(table.size()),
                              quint32(entries.size()), quint32(strings.size())};
    m_storage.append(reinterpret_cast<const char*>(counts), sizeof(counts));
    m_storage.append(reinterpret_cast<const char*>(&m_block), sizeof(Index));
    m_storage.append(reinterpret_cast<const char*>(&m_allow), sizeof(Index));
    m_storage.append((8 - m_storage.size() % 8) % 8, '\0');
    appendRaw(m_storage, filters);
    appendRaw(m_storage, domains);
    appendRaw(m_storage, table);
    appendRaw(m_storage, entries);
    m_storage.append(strings);
    m_storage.append((8 - m_storage.size() % 8) % 8, '\0');
    // The Records views now point into m_storage itself.
    attach();
}

ContentRuleList ContentRuleList::compile(QByteArrayView listText, int* skipped)
{
    QList<NetworkFilter> filters;
    int refused = 0;
    for (qsizetype from = 0; from < listText.size();) {
        qsizetype end = listText.indexOf('\n', from);
        if (end < 0)
            end = listText.size();
        // Trimming also strips a '\r' left by "\r\n" line ends.
        const QByteArrayView line = listText.sliced(from, end - from).trimmed();
        from = end + 1;
        // Empty lines and '!' comment lines are neither rules nor counted as skipped.
        if (line.isEmpty() || line.startsWith('!'))
            continue;
        if (auto filter = NetworkFilter::parse(line))
            filters.append(std::move(*filter));
        else
            ++refused;
    }
    if (skipped)
        *skipped = refused;
    return ContentRuleList(filters);
}

bool ContentRuleList::blocks(const RuleRequest& request) const
{
    // Filled in by the first rule that needs it and shared with the exception pass through these
    // references.
    bool thirdParty = false;
    bool partyKnown = false;
    // Exception rules are tried only once a block rule has matched.
    return matchesIndex(m_block, request, thirdParty, partyKnown) && !exceptionApplies(request, thirdParty, partyKnown);
}

bool ContentRuleList::exceptionApplies(const RuleRequest& request, bool& thirdParty, bool& partyKnown) const
{
    if (matchesIndex(m_allow, request, thirdParty, partyKnown))
        return true;
    // "@@...$document" rules let a whole page load unblocked.
    if (request.pageUrl.isEmpty())
        return false;
    // The page is tested as a Document request against the exception rules, preset as known
    // first-party.
    RuleRequest page;
    page.url = request.pageUrl;
    std::tie(page.hostBegin, page.hostEnd) = hostSpan(page.url);
    page.pageUrl = request.pageUrl;
    page.pageHost = request.pageHost;
    page.type = ResourceType::Document;
    bool pageThird = false;
    bool pageKnown = true;
    return matchesIndex(m_allow, page, pageThird, pageKnown);
}

bool ContentRuleList::blocksByScan(const RuleRequest& request) const
{
    bool thirdParty = false;
    bool partyKnown = false;
    bool blocked = false;
    bool allowed = false;
    // Once a block rule matches, the rest are passed over without testing.
    for (const Filter& filter : m_filters) {
        if (!(filter.flags & kException) && !blocked)
            blocked = matches(filter, request, thirdParty, partyKnown);
    }
    if (!blocked)
        return false;
    // Built the same way as in exceptionApplies(), so both paths agree.
    RuleRequest page;
    if (!request.pageUrl.isEmpty()) {
        page.url = request.pageUrl;
        std::tie(page.hostBegin, page.hostEnd) = hostSpan(page.url);
        page.pageUrl = request.pageUrl;
        page.pageHost = request.pageHost;
        page.type = ResourceType::Document;
    }
    for (const Filter& filter : m_filters) {
        if (!(filter.flags & kException) || allowed)
            continue;
        bool pageThird = false;
        bool pageKnown = true;
        allowed = matches(filter, request, thirdParty, partyKnown) ||
                  (!page.url.isEmpty() && matches(filter, page, pageThird, pageKnown));
    }
    return !allowed;
}

bool ContentRuleList::matchesIndex(const Index& index, const RuleRequest& request, bool& thirdParty,
                                   bool& partyKnown) const
{
    // Wordless rules first; then each word of the address is hashed and looked up.
    for (quint32 i = 0; i < index.wordlessCount; ++i) {
        if (matches(m_filters[m_entries[index.wordlessBegin + i]], request, thirdParty, partyKnown))
            return true;
    }
    if (index.tableSize == 0)
        return false;
    const Slot* table = m_slots.items + index.tableBegin;
    const quint32 mask = index.tableSize - 1;
    const char* url = request.url.constData();
    const qsizetype size = request.url.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isWordChar(url[i])) {
            ++i;
            continue;
        }
        quint32 hash = 2166136261u;
        while (i < size && isWordChar(url[i]))
            hash = (hash ^ uchar(url[i++])) * 16777619u;
        // Probing stops at the first empty slot; once the hash is found only that slot's rules are
        // tried, and break moves on to the next word. A different word with the same hash only
        // costs extra tests, since matches() checks the full pattern.
        for (quint32 slot = hash & mask; table[slot].count != 0; slot = (slot + 1) & mask) {
            if (table[slot].hash != hash)
                continue;
            const quint32* entry = m_entries.items + table[slot].begin;
            for (quint32 k = 0; k < table[slot].count; ++k) {
                if (matches(m_filters[entry[k]], request, thirdParty, partyKnown))
                    return true;
            }
            break;
        }
    }
    return false;
}

bool ContentRuleList::matches(const Filter& filter, const RuleRequest& request, bool& thirdParty,
                              bool& partyKnown) const
{
    // Cheapest tests first: type bit, then party, then page domains, then pattern.
    if (!(filter.types & resourceBit(request.type)))
        return false;
    if (filter.party != quint8(NetworkFilter::Party::Any)) {
        if (!partyKnown) {
            thirdParty = RegistrableDomain::isThirdParty(request.host(), request.pageHost);
            partyKnown = true;
        }
        // A rule whose party is neither Any nor ThirdOnly applies only to first-party requests.
        if (thirdParty != (filter.party == quint8(NetworkFilter::Party::ThirdOnly)))
            return false;
    }
    return matchesPage(filter, request) && matchesPattern(filter, request);
}

bool ContentRuleList::matchesPage(const Filter& filter, const RuleRequest& request) const
{
    if (filter.includeCount == 0 && filter.excludeCount == 0)
        return true;
    // The most specific name decides: "domain=example.com|~shop.example.com" spares the shop only.
    qsizetype included = -1;
    qsizetype excluded = -1;
    for (quint32 k = 0; k < quint32(filter.includeCount) + filter.excludeCount; ++k) {
        const Domain& domain = m_domains[filter.domainsOffset + k];
        const QByteArrayView name(m_strings.items + domain.offset, domain.length);
        if (domainMatches(request.pageHost, name)) {
            qsizetype& best = k < filter.includeCount ? included : excluded;
            best = qMax(best, name.size());
        }
    }
    // With include names the longest matching one must outrank every matching exclude; with
    // excludes only, the rule applies unless one matches.
    if (filter.includeCount > 0)
        return included > excluded;
    return excluded < 0;
}

bool ContentRuleList::matchesPattern(const Filter& filter, const RuleRequest& request) const
{
    const QByteArrayView pattern(m_strings.items + filter.patternOffset, filter.patternLength);
    const QByteArrayView url(request.url);
    Pieces pieces;
    // Split at each '*' with empty pieces dropped: "ad*banner**x" gives "ad", "banner" and "x".
    for (qsizetype from = 0;;) {
        const qsizetype star = pattern.indexOf('*', from);
        const QByteArrayView piece = pattern.sliced(from, (star < 0 ? pattern.size() : star) - from);
        if (!piece.isEmpty())
            pieces.append(piece);
        if (star < 0)
            break;
        from = star + 1;
    }
    // "foo*|" ends nowhere in particular.
    const bool endAnchor = (filter.flags & kEndAnchor) && !pattern.endsWith('*');
    const bool leadingStar = pattern.startsWith('*');
    // A pattern of only '*' matches every address.
    if (pieces.isEmpty())
        return true;

    if (filter.flags & kHostAnchor) {
        // At the host's start or just after one of its dots; with a leading '*' anywhere from the host on.
        for (qsizetype at = request.hostBegin; at <= request.hostEnd; ++at) {
            if (!leadingStar && at != request.hostBegin && url[at - 1] != '.')
                continue;
            if (!leadingStar && at == request.hostEnd)
                break;
            qsizetype end = 0;
            if (leadingStar) {
                // With a leading '*' only the first position is tried, since the search from there
                // covers the rest of the address.
                return findPiece(pieces[0], url, at, end) >= 0 && matchRest(pieces, 1, url, end, endAnchor);
            }
            end = matchPiece(pieces[0], url, at);
            if (end >= 0 && matchRest(pieces, 1, url, end, endAnchor))
                return true;
        }
        return false;
    }
    if (filter.flags & kStartAnchor) {
        if (leadingStar) {
            qsizetype end = 0;
            return findPiece(pieces[0], url, 0, end) >= 0 && matchRest(pieces, 1, url, end, endAnchor);
        }
        const qsizetype end = matchPiece(pieces[0], url, 0);
        return end >= 0 && matchRest(pieces, 1, url, end, endAnchor);
    }
    // An end-anchored single piece without a start anchor is tried at every start until one ends
    // at the address's end.
    if (pieces.size() == 1 && endAnchor) {
        for (qsizetype at = 0; at <= url.size(); ++at) {
            if (matchPiece(pieces[0], url, at) == url.size())
                return true;
        }
        return false;
    }
    qsizetype end = 0;
    return findPiece(pieces[0], url, 0, end) >= 0 && matchRest(pieces, 1, url, end, endAnchor);
}

std::optional<ContentRuleList> ContentRuleList::fromBytes(QByteArray bytes, std::shared_ptr<const void> owner)
{
    // The list takes the bytes over; `owner` stays alive as long as the list does.
    ContentRuleList list;
    list.m_storage = std::move(bytes);
    list.m_owner = std::move(owner);
    if (!list.attach())
        return std::nullopt;
    return list;
}

bool ContentRuleList::attach()
{
    const QByteArrayView bytes(m_storage);
    quint32 counts[5];
    // The fixed header before its padding; shorter blocks are refused.
    const qsizetype head = qsizetype(sizeof(kMagic) + sizeof(counts) + 2 * sizeof(Index));
    // Records are read in place, so the bytes must start aligned for them (heap blocks always are).
    if (bytes.size() < head || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0 ||
        quintptr(bytes.data()) % alignof(Slot) != 0)
        return false;
    qsizetype pos = sizeof(kMagic);
    std::memcpy(counts, bytes.data() + pos, sizeof(counts));
    pos += sizeof(counts);
    std::memcpy(&m_block, bytes.data() + pos, sizeof(Index));
    pos += sizeof(Index);
    std::memcpy(&m_allow, bytes.data() + pos, sizeof(Index));
    pos += sizeof(Index);
    pos += (8 - pos % 8) % 8;
    // The runs must fit in order and the last must end exactly at the block's end, so missing or
    // extra bytes refuse the list.
    if (!place(bytes, pos, counts[0], m_filters) || !place(bytes, pos, counts[1], m_domains) ||
        !place(bytes, pos, counts[2], m_slots) || !place(bytes, pos, counts[3], m_entries) ||
        !place(bytes, pos, counts[4], m_strings) || pos != bytes.size())
        return false;

    // Every offset must stay inside the list, so a damaged file can never make matching read astray.
    const quint64 strings = m_strings.size();
    // Sums are formed in 64 bits so an offset plus a length cannot wrap.
    for (const Filter& filter : m_filters) {
        if (quint64(filter.patternOffset) + filter.patternLength > strings ||
            quint64(filter.domainsOffset) + filter.includeCount + filter.excludeCount > m_domains.size())
            return false;
    }
    for (const Domain& domain : m_domains) {
        if (quint64(domain.offset) + domain.length > strings)
            return false;
    }
    for (quint32 entry : m_entries) {
        if (entry >= m_filters.size())
            return false;
    }
    for (const Slot& slot : m_slots) {
        if (quint64(slot.begin) + slot.count > m_entries.size())
            return false;
    }
    for (const Index& index : {m_block, m_allow}) {
        // A size of 0 passes this test too, and needs no empty slot.
        const bool powerOfTwo = (index.tableSize & (index.tableSize - 1)) == 0;
        if (!powerOfTwo || quint64(index.tableBegin) + index.tableSize > m_slots.size() ||
            quint64(index.wordlessBegin) + index.wordlessCount > m_entries.size())
            return false;
        // A full table would make a look-up search forever.
        bool hasEmpty = index.tableSize == 0;
        for (quint32 k = 0; k < index.tableSize && !hasEmpty; ++k)
            hasEmpty = m_slots[index.tableBegin + k].count == 0;
        if (!hasEmpty)
            return false;
    }
    return true;
}
