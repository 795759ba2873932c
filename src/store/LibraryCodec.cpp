#include "store/LibraryCodec.h"

#include "base/IsoDate.h"
#include "base/JsonText.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where QJsonDocument puts its white space around an object's members: indented one level inside the
// library file's array, or compact.
struct Layout
{
    const char* open;
    const char* firstKey;
    const char* nextKey;
    const char* afterKey;
    const char* close;
};
constexpr Layout kInArray{"    {", "\n        \"", ",\n        \"", "\": ", "\n    }"};
constexpr Layout kCompact{"{", "\"", ",\"", "\":", "}"};

// Members are written in the sorted order of QJsonObject; each call writes the separator of the member
// before it.
class ObjectWriter
{
public:
    ObjectWriter(QByteArray& out, const Layout& layout) : m_out(out), m_layout(layout) { m_out.append(layout.open); }
    ~ObjectWriter() { m_out.append(m_layout.close); }

    void text(const char* name, QStringView value)
    {
        key(name);
        JsonText::appendString(m_out, value);
    }
    void date(const char* name, const QDateTime& value)
    {
        key(name);
        m_out.append('"');
        IsoDate::append(m_out, value);
        m_out.append('"');
    }
    void integer(const char* name, qint64 value)
    {
        key(name);
        m_out.append(QByteArray::number(value));
    }
    void boolean(const char* name, bool value)
    {
        key(name);
        m_out.append(value ? "true" : "false");
    }

private:
    void key(const char* name)
    {
        m_out.append(m_first ? m_layout.firstKey : m_layout.nextKey);
        m_first = false;
        m_out.append(name);
        m_out.append(m_layout.afterKey);
    }

    QByteArray& m_out;
    const Layout& m_layout;
    bool m_first = true;
};

// The first quote, backslash or control character at or after `p` (or `end`); `ascii` turns false when a
// byte passed over is not ASCII. Titles and summaries make up most of a library file, so this loop is the
// reader's hot path and looks at sixteen bytes at a time where the processor allows.
const char* scanText(const char* p, const char* end, bool& ascii)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, lastControl), lastControl);
        const int stops = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control));
        const int high = _mm_movemask_epi8(v);
        if (stops) {
            const int at = __builtin_ctz(unsigned(stops));
            ascii = ascii && (high & ((1 << at) - 1)) == 0;
            return p + at;
        }
        ascii = ascii && high == 0;
        p += 16;
    }
#endif
    for (; p != end; ++p) {
        const uchar c = uchar(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            return p;
        ascii = ascii && c < 0x80;
    }
    return end;
}

// Reads a library file straight from its bytes, as this application writes it. It gives up on anything it
// does not expect (unknown or repeated members, numbers with a fraction or an exponent, raw control
// characters, a byte order mark, a missing required member) and the general JSON reader then decides; what
// it does accept, it reads exactly as the general reader followed by the record rules would.
// An empty list with room for `count` links and, before them, for the links saved in the coming months: new
// links go to the front, and a list that fills its memory from the start would move every link for the
// first of them.
QList<SavedLink> withRoomInFront(qsizetype count)
{
    const qsizetype front = count / 16 + 16;
    auto [header, data] = QTypedArrayData<SavedLink>::allocate(count + front);
    if (!header)
        return {};
    return QList<SavedLink>(QArrayDataPointer<SavedLink>(header, data + front, 0));
}

// The texts of a library file written one after another into blocks they share. A text in an allocation of its
// own costs a header and the allocator's rounding besides its letters, about a fifth of what the texts of a
// large library take. A block is one of Qt's string buffers whose count of users is the number of texts in it,
// so it goes with the last of them. A shared text is copied before it changes, as any shared string is; a text
// left alone in its block may change there like any string that owns its buffer.
class TextBlocks
{
public:
    // Code units in a block, and the longest text put in one: longer texts take an allocation of their own.
    static constexpr qsizetype kBlockUnits = 16 * 1024;
    static constexpr qsizetype kLongest = kBlockUnits / 16;

    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    ~TextBlocks() { release(); }

    // Where up to `units` code units can be written (a text, whose end take() is told); nothing when no block
    // can be had.
    char16_t* room(qsizetype units)
    {
        if (m_block && m_end - m_next > units)
            return m_next;
        release();
        auto [block, data] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        if (!block)
            return nullptr;
        m_block = block;
        m_next = data;
        m_end = data + kBlockUnits;
        return m_next;
    }
    // The text written at room() up to `end`, terminated as every string's letters are.
    QString take(char16_t* end)
    {
        char16_t* const start = m_next;
        *end = u'\0';
        m_next = end + 1;
        m_block->ref();
        return QString(QStringPrivate(m_block, start, end - start));
    }

private:
    // The blocks hold their texts' counts, and this one its own while texts are added.
    void release()
    {
        if (m_block && !m_block->deref())
            QTypedArrayData<char16_t>::deallocate(m_block);
        m_block = nullptr;
    }

    QTypedArrayData<char16_t>* m_block = nullptr;
    char16_t* m_next = nullptr;
    char16_t* m_end = nullptr;
};

class FastLinkReader
{
public:
    // With `pieces`, notes where each link's bytes stand when they are as the writer lays them out.
    explicit FastLinkReader(QByteArrayView bytes, QList<QByteArrayView>* pieces = nullptr)
        : m_begin(bytes.data()), m_p(bytes.data()), m_end(bytes.data() + bytes.size()), m_pieces(pieces)
    {}

    // The bytes as one link object alone. Its texts take allocations of their own: a block shared by the
    // texts of one link would hold far more memory than they need for as long as the link lives.
    std::optional<SavedLink> readOne()
    {
        m_blocks = false;
        SavedLink link;
        skipSpace();
        if (!readObject(link))
            return std::nullopt;
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return link;
    }

    std::optional<QList<SavedLink>> read()
    {
        QList<SavedLink> links;
        skipSpace();
        if (!consume('['))
            return std::nullopt;
        const qsizetype count = countObjects();
        links = withRoomInFront(count);
        if (m_pieces)
            m_pieces->reserve(count);
        skipSpace();
        if (!consume(']')) {
            do {
                skipSpace();
                const char* const start = m_p;
                m_canonical = true;
                if (!readObject(links.emplace_back()))
                    return std::nullopt;
                if (m_pieces)
                    m_pieces->append(piece(start));
                skipSpace();
            } while (consume(','));
            if (!consume(']'))
                return std::nullopt;
        }
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return links;
    }

private:
    // The bytes of the object read from `start`, with the indent before it, when the writer would write
    // exactly these; else an empty view.
    QByteArrayView piece(const char* start) const
    {
        if (!m_canonical || start - m_begin < 5 || std::string_view(start - 5, 5) != "\n    ")
            return {};
        return QByteArrayView(start - 4, m_p - (start - 4));
    }

    // Skips white space, noting whether it was exactly `expected`.
    void skipSpaceAs(std::string_view expected)
    {
        const char* const start = m_p;
        skipSpace();
        if (std::string_view(start, size_t(m_p - start)) != expected)
            m_canonical = false;
    }

    // Members in the order the writer puts them (sorted by name), by Member.
    static constexpr int kWrittenRank[] = {2, 13, 11, 1, 7, 5, 4, 8, 9, 0, 6, 10, 3, 12};

    // How many objects the array holds, at most: each opens with a brace, and a brace inside a text only
    // makes the guess a little high. The list is then allocated once at its size and never grows.
    qsizetype countObjects() const
    {
        qsizetype count = 0;
        for (const char* p = m_p; (p = static_cast<const char*>(memchr(p, '{', m_end - p))); ++p)
            ++count;
        return count;
    }

    enum Member
    {
        Id,
        Url,
        Title,
        Folder,
        SavedAt,
        OpenedAt,
        Note,
        Source,
        SourceID,
        ArchivedAt,
        Pin,
        Summary,
        NoFit,
        UpdatedAt,
        MemberCount
    };
    static constexpr unsigned kRequired = 1u << Id | 1u << Url | 1u << Title | 1u << Folder | 1u << SavedAt;

    static int member(QByteArrayView name)
    {
        static constexpr std::string_view kNames[MemberCount] = {
            "id",     "url",      "title",      "folder", "savedAt", "openedAt", "note",
            "source", "sourceID", "archivedAt", "pin",    "summary", "noFit",    "updatedAt"};
        for (int i = 0; i < MemberCount; ++i) {
            if (kNames[i] == std::string_view(name.data(), size_t(name.size())))
                return i;
        }
        return -1;
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool consume(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool consumeWord(std::string_view word)
    {
        if (m_end - m_p < qsizetype(word.size()) || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // The writer leaves an absent member out instead of writing null.
    bool atNull()
    {
        if (!consumeWord("null"))
            return false;
        m_canonical = false;
        return true;
    }

    // A string without escapes, as raw bytes (member names, ids and dates).
    bool readPlain(QByteArrayView& out)
    {
        if (!consume('"'))
            return false;
        const char* start = m_p;
        while (m_p != m_end && *m_p != '"') {
            if (*m_p == '\\' || uchar(*m_p) < 0x20)
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        out = QByteArrayView(start, m_p - start);
        ++m_p;
        return true;
    }

    // `escaped` tells whether the whole text has escapes: QJsonDocument drops a byte order mark at the start
    // of a text without escapes and keeps it otherwise, and this reader does the same.
    static bool appendUtf8(QString& out, const char* start, qsizetype size, bool ascii, bool escaped)
    {
        if (ascii) {
            out.append(QLatin1StringView(start, size));
            return true;
        }
        // One pass that decodes and notices bad input, instead of a validation pass before the decoding.
        QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
        if (escaped)
            flags |= QStringDecoder::Flag::ConvertInitialBom;
        QStringDecoder decoder(QStringDecoder::Utf8, flags);
        const QString text = decoder.decode(QByteArrayView(start, size));
        if (decoder.hasError())
            return false;
        out.append(text);
        return true;
    }

    // The text of `size` bytes at `start` written at `at`, from TextBlocks::room() for as many code units: as
    // fromLatin1() or appendUtf8() would read it, without an allocation of its own.
    bool decodeInto(QString& out, char16_t* at, const char* start, qsizetype size, bool ascii)
    {
        char16_t* end = at;
        if (ascii) {
            for (const char* p = start; p != start + size; ++p)
                *end++ = char16_t(uchar(*p));
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            end = reinterpret_cast<char16_t*>(
                decoder.appendToBuffer(reinterpret_cast<QChar*>(at), QByteArrayView(start, size)));
            if (decoder.hasError())
                return false;
        }
        out = m_texts.take(end);
        return true;
    }

    // A table rather than range tests: ids are random hexadecimal, so tests by range would mispredict on
    // nearly every other digit.
    static constexpr std::array<signed char, 256> kHexValues = [] {
        std::array<signed char, 256> values{};
        values.fill(-1);
        for (int i = 0; i < 10; ++i)
            values['0' + i] = char(i);
        for (int i = 0; i < 6; ++i) {
            values['a' + i] = char(10 + i);
            values['A' + i] = char(10 + i);
        }
        return values;
    }();

    static int hexValue(char c) { return kHexValues[uchar(c)]; }

    bool readText(QString& out)
    {
        if (!consume('"'))
            return false;
        const char* start = m_p;
        bool ascii = true;
        m_p = scanText(m_p, m_end, ascii);
        if (m_p == m_end || uchar(*m_p) < 0x20)
            return false;
        if (*m_p == '"') {
            const qsizetype size = m_p - start;
            char16_t* const at = m_blocks && size > 0 && size <= TextBlocks::kLongest ? m_texts.room(size) : nullptr;
            if (at) {
                if (!decodeInto(out, at, start, size, ascii))
                    return false;
            } else {
                out = ascii ? QString::fromLatin1(start, size) : QString();
                if (!ascii && !appendUtf8(out, start, size, false, false))
                    return false;
                // Decoding leaves room for as many code units as the text has bytes; what the library keeps for
                // as long as it is open is only the text (shrunk in place).
                if (!ascii)
                    out.squeeze();
            }
            // A byte order mark the decoding dropped is not written again.
            if (!ascii && std::string_view(start, size_t(m_p - start)).starts_with("\xEF\xBB\xBF"))
                m_canonical = false;
            ++m_p;
            return true;
        }
        // Escapes: decode piece by piece. A \u escape is one UTF-16 code unit, also half a pair or a lone
        // half, which is what the general reader keeps too.
        out = QString();
        for (;;) {
            if (!appendUtf8(out, start, m_p - start, ascii, true))
                return false;
            if (m_p == m_end)
                return false;
            if (*m_p == '"') {
                ++m_p;
                out.squeeze(); // the room appending left
                return true;
            }
            ++m_p; // the backslash
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '/': // the writer does not escape a slash
                m_canonical = false;
                out.append(QLatin1Char(e));
                break;
            case '"':
            case '\\':
                out.append(QLatin1Char(e));
                break;
            case 'b':
                out.append(QLatin1Char('\b'));
                break;
            case 'f':
                out.append(QLatin1Char('\f'));
                break;
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(m_p[i]);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                }
                m_p += 4;
                // The writer escapes only controls and lone surrogates this way; rare enough to re-encode.
                m_canonical = false;
                out.append(QChar(char16_t(unit)));
                break;
            }
            default:
                return false;
            }
            start = m_p;
            ascii = true;
            m_p = scanText(m_p, m_end, ascii);
            if (m_p != m_end && uchar(*m_p) < 0x20)
                return false;
        }
    }

    // Folders and sources repeat across thousands of links: they are read once and then shared, which
    // saves allocations here and memory for the life of the library.
    bool readShared(QString& out)
    {
        // One link alone has nothing to share its texts with.
        if (!m_blocks)
            return readText(out);
        const char* const start = m_p;
        QByteArrayView raw;
        if (!readPlain(raw)) {
            m_p = start;
            return readText(out);
        }
        const auto known = m_shared.constFind(QByteArray::fromRawData(raw.data(), raw.size()));
        if (known != m_shared.cend()) {
            out = *known;
            return true;
        }
        m_p = start;
        if (!readText(out))
            return false;
        // Keyed by the input's own bytes, which outlive the reader: a library of many folders keeps one copy
        // of each name however many links it has.
        if (m_shared.size() < kMaxShared)
            m_shared.insert(QByteArray::fromRawData(raw.data(), raw.size()), out);
        return true;
    }

    bool readDate(QDateTime& out)
    {
        QByteArrayView text;
        if (!readPlain(text))
            return false;
        std::optional<QDateTime> date = IsoDate::read(text.data(), text.size());
        if (!date)
            return false;
        // The writer's form: whole seconds in UTC, "2026-01-31T09:05:00Z".
        if (text.size() != 20 || text[10] != 'T' || text[19] != 'Z')
            m_canonical = false;
        out = *date;
        return true;
    }

    // A plain integer that surely fits in 64 bits: an optional minus and at most 18 digits, no leading zero.
    bool readInteger(qint64& out)
    {
        const bool negative = consume('-');
        const char* start = m_p;
        qint64 value = 0;
        // Digits past the eighteenth are only counted: accumulating them could overflow.
        for (; m_p != m_end && *m_p >= '0' && *m_p <= '9'; ++m_p) {
            if (m_p - start < 18)
                value = value * 10 + (*m_p - '0');
        }
        const qsizetype digits = m_p - start;
        if (digits == 0 || digits > 18 || (digits > 1 && *start == '0'))
            return false;
        if (m_p != m_end && (*m_p == '.' || *m_p == 'e' || *m_p == 'E'))
            return false;
        out = negative ? -value : value;
        if (negative && value == 0)
            m_canonical = false;
        return true;
    }

    template <typename Field, typename Read> bool readOptional(Field& out, Read readValue)
    {
        if (atNull())
            return true;
        typename Field::value_type value;
        if (!(this->*readValue)(value))
            return false;
        out = std::move(value);
        return true;
    }

    bool readBool(bool& out)
    {
        if (consumeWord("true"))
            out = true;
        else if (consumeWord("false"))
            out = false;
        else
            return false;
        return true;
    }

    // The 8-4-4-4-12 form in either case, read straight into the id's bytes.
    bool readId(QUuid& out)
    {
        QByteArrayView text;
        if (!readPlain(text) || text.size() != 36)
            return false;
        const char* const p = text.data();
        if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
            return false;
        // Every group has an even length, so no byte straddles a dash.
        static constexpr int kByteAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
        char bytes[16];
        int bad = 0;
        for (int i = 0; i < 16; ++i) {
            const int high = hexValue(p[kByteAt[i]]);
            const int low = hexValue(p[kByteAt[i] + 1]);
            bad |= high | low;
            bytes[i] = char(high << 4 | low);
        }
        if (bad < 0)
            return false;
        // The writer spells ids in upper case.
        if (std::any_of(p, p + 36, [](char c) { return c >= 'a' && c <= 'f'; }))
            m_canonical = false;
        out = QUuid::fromRfc4122(QByteArrayView(bytes, 16));
        return true;
    }

    bool readObject(SavedLink& link)
    {
        if (!consume('{'))
            return false;
        unsigned seen = 0;
        int lastRank = -1;
        do {
            skipSpaceAs("\n        ");
            QByteArrayView name;
            if (!readPlain(name))
                return false;
            const int m = member(name);
            if (m < 0 || seen & (1u << m))
                return false;
            seen |= 1u << m;
            if (kWrittenRank[m] < lastRank)
                m_canonical = false;
            lastRank = kWrittenRank[m];
            skipSpaceAs("");
            if (!consume(':'))
                return false;
            skipSpaceAs(" ");
            bool ok = false;
            switch (Member(m)) {
            case Id:
                ok = readId(link.id);
                break;
            case Url:
                ok = readText(link.url);
                break;
            case Title:
                ok = readText(link.title);
                break;
            case Folder:
                ok = readShared(link.folder);
                break;
            case SavedAt:
                ok = readDate(link.savedAt);
                break;
            case OpenedAt:
                ok = readOptional(link.openedAt, &FastLinkReader::readDate);
                break;
            case Note:
                ok = readOptional(link.note, &FastLinkReader::readText);
                break;
            case Source:
                ok = readOptional(link.source, &FastLinkReader::readShared);
                break;
            case SourceID:
                ok = readOptional(link.sourceID, &FastLinkReader::readShared);
                break;
            case ArchivedAt:
                ok = readOptional(link.archivedAt, &FastLinkReader::readDate);
                break;
            case Pin:
                ok = readOptional(link.pin, &FastLinkReader::readInteger);
                break;
            case Summary:
                ok = readOptional(link.summary, &FastLinkReader::readText);
                break;
            case NoFit:
                ok = readOptional(link.noFit, &FastLinkReader::readBool);
                break;
            case UpdatedAt:
                ok = readOptional(link.updatedAt, &FastLinkReader::readDate);
                break;
            case MemberCount:
                break;
            }
            if (!ok)
                return false;
            skipSpaceAs(m_p != m_end && *m_p == ',' ? "" : "\n    ");
        } while (consume(','));
        return consume('}') && (seen & kRequired) == kRequired;
    }

    static constexpr qsizetype kMaxShared = 1 << 16;

    const char* const m_begin;
    const char* m_p;
    const char* const m_end;
    QList<QByteArrayView>* m_pieces;
    bool m_canonical = true; // the object read so far is as the writer lays it out
    bool m_blocks = true;    // texts go into blocks they share, and repeated ones are shared
    QHash<QByteArray, QString> m_shared;
    TextBlocks m_texts;
};

QByteArray writeLink(const SavedLink& link, const Layout& layout)
{
    QByteArray out;
    out.reserve(256 + 3 * (link.url.size() + link.title.size() + link.summary.value_or(QString()).size()));
    ObjectWriter w(out, layout);
    if (link.archivedAt)
        w.date("archivedAt", *link.archivedAt);
    w.text("folder", link.folder);
    w.text("id", SavedLink::idText(link.id));
    if (link.noFit)
        w.boolean("noFit", *link.noFit);
    if (link.note)
        w.text("note", *link.note);
    if (link.openedAt)
        w.date("openedAt", *link.openedAt);
    if (link.pin)
        w.integer("pin", *link.pin);
    w.date("savedAt", link.savedAt);
    if (link.source)
        w.text("source", *link.source);
    if (link.sourceID)
        w.text("sourceID", *link.sourceID);
    if (link.summary)
        w.text("summary", *link.summary);
    w.text("title", link.title);
    if (link.updatedAt)
        w.date("updatedAt", *link.updatedAt);
    w.text("url", link.url);
    return out;
}

} // namespace

QByteArray LibraryCodec::encodeLink(const SavedLink& link)
{
    return writeLink(link, kInArray);
}

QByteArray LibraryCodec::encodeLinkCompact(const SavedLink& link)
{
    return writeLink(link, kCompact);
}

bool LibraryCodec::writeLinks(const QList<QByteArray>& encodedLinks, QIODevice& device)
{
    if (encodedLinks.isEmpty())
        return device.write("[\n]\n") == 4;
    // The pieces go out in chunks of about a megabyte: few device calls, and no second copy of a library
    // that can run to tens of megabytes.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    auto flush = [&] {
        const bool written = device.write(chunk) == chunk.size();
        chunk.resize(0);
        return written;
    };
    chunk.append("[\n");
    for (qsizetype i = 0; i < encodedLinks.size(); ++i) {
        const QByteArray& piece = encodedLinks.at(i);
        if (i > 0)
            chunk.append(",\n");
        if (chunk.size() + piece.size() > kChunk) {
            if (!flush())
                return false;
            if (piece.size() > kChunk) {
                if (device.write(piece) != piece.size())
                    return false;
                continue;
            }
        }
        chunk.append(piece);
    }
    chunk.append("\n]\n");
    return flush();
}

QByteArray LibraryCodec::encodeLinks(const QList<SavedLink>& links)
{
    QList<QByteArray> encoded;
    encoded.reserve(links.size());
    for (const SavedLink& link : links)
        encoded.append(encodeLink(link));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeLinks(encoded, buffer);
    return bytes;
}

quint64 LibraryCodec::check(QByteArrayView bytes)
{
    // Eight bytes at a time into four lanes that do not wait for each other, each word mixed in by a
    // multiplication; then the lanes, the tail and the length are folded together.
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    const auto mix = [](quint64 lane, quint64 word) {
        lane = (lane ^ word) * kMultiplier;
        return lane ^ (lane >> 29);
    };
    const auto word = [](const char* at) {
        quint64 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    quint64 lanes[4] = {1, 2, 3, 4};
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 32; p += 32, left -= 32) {
        for (int i = 0; i < 4; ++i)
            lanes[i] = mix(lanes[i], word(p + 8 * i));
    }
    quint64 result = quint64(bytes.size());
    for (; left >= 8; p += 8, left -= 8)
        result = mix(result, word(p));
    quint64 tail = 0;
    std::memcpy(&tail, p, size_t(left));
    result = mix(result, tail);
    for (const quint64 lane : lanes)
        result = mix(result, lane);
    return mix(result, result >> 32);
}

std::optional<QList<SavedLink>> LibraryCodec::decodeLinks(QByteArrayView bytes, QList<QByteArrayView>* pieces)
{
    if (std::optional<QList<SavedLink>> links = FastLinkReader(bytes, pieces).read())
        return links;
    if (pieces)
        pieces->clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<SavedLink> links;
    links.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            return std::nullopt;
        std::optional<SavedLink> link = SavedLink::fromJson(value.toObject());
        if (!link)
            return std::nullopt;
        links.append(std::move(*link));
    }
    return links;
}

std::optional<SavedLink> LibraryCodec::decodeLink(QByteArrayView bytes)
{
    if (std::optional<SavedLink> link = FastLinkReader(bytes).readOne())
        return link;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return SavedLink::fromJson(document.object());
}

QByteArray LibraryCodec::encodeTombstones(const Tombstones& tombstones)
{
    QJsonObject object;
    for (auto it = tombstones.begin(); it != tombstones.end(); ++it)
        object.insert(it.key(), IsoDate::write(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<Tombstones> LibraryCodec::decodeTombstones(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Tombstones tombstones;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        const std::optional<QDateTime> time = IsoDate::read(it.value().toString());
        if (!time)
            return std::nullopt;
        tombstones.insert(it.key(), *time);
    }
    return tombstones;
}
