#include "store/LibraryCodec.h"

#include "store/IsoDate.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscapedCodeUnit(QByteArray& out, char16_t u)
{
    const char escaped[] = {'\\', 'u', kHex[u >> 12], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
    out.append(escaped, sizeof escaped);
}

// A JSON string exactly as QJsonDocument writes it: UTF-8, the short escapes for quote, backslash and the
// named controls, \u00XX for the other controls, and \uXXXX for a surrogate without its partner.
void appendString(QByteArray& out, QStringView text)
{
    out.append('"');
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                out.append(char(u));
                continue;
            }
            switch (u) {
            case '"':
                out.append("\\\"", 2);
                break;
            case '\\':
                out.append("\\\\", 2);
                break;
            case '\b':
                out.append("\\b", 2);
                break;
            case '\f':
                out.append("\\f", 2);
                break;
            case '\n':
                out.append("\\n", 2);
                break;
            case '\r':
                out.append("\\r", 2);
                break;
            case '\t':
                out.append("\\t", 2);
                break;
            default:
                appendEscapedCodeUnit(out, u);
            }
        } else if (u < 0x800) {
            const char bytes[] = {char(0xc0 | (u >> 6)), char(0x80 | (u & 0x3f))};
            out.append(bytes, 2);
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            const char bytes[] = {char(0xf0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3f)),
                                  char(0x80 | ((c >> 6) & 0x3f)), char(0x80 | (c & 0x3f))};
            out.append(bytes, 4);
        } else if (QChar::isSurrogate(u)) {
            appendEscapedCodeUnit(out, u);
        } else {
            const char bytes[] = {char(0xe0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3f)), char(0x80 | (u & 0x3f))};
            out.append(bytes, 3);
        }
    }
    out.append('"');
}

// Members are written in the sorted order of QJsonObject; each call writes the separator of the member
// before it.
class ObjectWriter
{
public:
    explicit ObjectWriter(QByteArray& out) : m_out(out) { m_out.append("    {"); }
    ~ObjectWriter() { m_out.append("\n    }"); }

    void text(const char* name, QStringView value)
    {
        key(name);
        appendString(m_out, value);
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
        m_out.append(m_first ? "\n        \"" : ",\n        \"");
        m_first = false;
        m_out.append(name);
        m_out.append("\": ");
    }

    QByteArray& m_out;
    bool m_first = true;
};

} // namespace

QByteArray LibraryCodec::encodeLink(const SavedLink& link)
{
    QByteArray out;
    out.reserve(256 + 3 * (link.url.size() + link.title.size() + link.summary.value_or(QString()).size()));
    ObjectWriter w(out);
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

bool LibraryCodec::writeLinks(const QList<const QByteArray*>& encodedLinks, QIODevice& device)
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
        const QByteArray& piece = *encodedLinks[i];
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
    QList<const QByteArray*> pieces;
    encoded.reserve(links.size());
    for (const SavedLink& link : links)
        pieces.append(&encoded.emplace_back(encodeLink(link)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeLinks(pieces, buffer);
    return bytes;
}

std::optional<QList<SavedLink>> LibraryCodec::decodeLinks(QByteArrayView bytes)
{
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
