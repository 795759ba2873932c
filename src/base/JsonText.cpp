#include "base/JsonText.h"

#include <QChar>
#include <algorithm>

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscapedCodeUnit(QByteArray& out, char16_t u)
{
    const char escaped[] = {'\\', 'u', kHex[u >> 12], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
    out.append(escaped, sizeof escaped);
}

// Whether `u` is written as the one byte it is: printable ASCII but the quote and the backslash.
bool isPlain(char16_t u)
{
    return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
}

// Writes the plain characters from `p` on straight into the buffer and returns where they end. Most texts are
// all plain, and a library file or a first sync writes hundreds of thousands of them.
const char16_t* appendPlain(QByteArray& out, const char16_t* p, const char16_t* end)
{
    const char16_t* const start = p;
    while (p != end && isPlain(*p))
        ++p;
    if (p == start)
        return p;
    const qsizetype at = out.size();
    const qsizetype size = at + (p - start);
    // Room for the closing quote too; grown by half again at least, so that appending many texts stays linear.
    if (out.capacity() < size + 1)
        out.reserve(std::max(size + 1, out.capacity() + out.capacity() / 2));
    out.resize(size);
    char* to = out.data() + at;
    for (const char16_t* from = start; from != p; ++from)
        *to++ = char(*from);
    return p;
}

} // namespace

void JsonText::appendString(QByteArray& out, QStringView text)
{
    out.append('"');
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    if (p != end && *p == u'\uFEFF')
        appendEscapedCodeUnit(out, *p++);
    while (p != end) {
        p = appendPlain(out, p, end);
        if (p == end)
            break;
        const char16_t u = *p++;
        if (u < 0x80) {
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
