#include "importexport/JsonNesting.h"

#include <string_view>
#include <vector>

namespace {

// Walks the document token by token with an explicit stack instead of recursion. It accepts everything the
// general parser accepts (and a little more inside texts and numbers, which that parser then judges), so
// a file it reads today is never refused here.
class Capper
{
public:
    Capper(const QByteArray& json, int maxDepth)
        : m_json(json), m_p(json.constData()), m_end(m_p + json.size()), m_copied(m_p), m_maxDepth(maxDepth)
    {}

    std::optional<QByteArray> run()
    {
        // The parser skips a byte order mark in front of the document; it is left for it to skip.
        if (m_json.size() > 3 && m_json.startsWith("\xEF\xBB\xBF"))
            m_p += 3;
        Expect expect = Expect::Value;
        for (;;) {
            skipSpace();
            if (m_p == m_end)
                return std::nullopt;
            const char c = *m_p;
            const bool mayClose =
                expect == Expect::ValueOrClose || expect == Expect::KeyOrClose || expect == Expect::CommaOrClose;
            if (mayClose && (c == '}' || c == ']')) {
                if ((c == '}') != m_inObject.back())
                    return std::nullopt;
                close();
                if (m_inObject.empty())
                    break;
                expect = Expect::CommaOrClose;
                continue;
            }
            switch (expect) {
            case Expect::CommaOrClose:
                if (c != ',')
                    return std::nullopt;
                ++m_p;
                expect = m_inObject.back() ? Expect::Key : Expect::Value;
                break;
            case Expect::Key:
            case Expect::KeyOrClose:
                if (c != '"' || !skipText())
                    return std::nullopt;
                expect = Expect::Colon;
                break;
            case Expect::Colon:
                if (c != ':')
                    return std::nullopt;
                ++m_p;
                expect = Expect::Value;
                break;
            case Expect::Value:
            case Expect::ValueOrClose:
                if (c == '{' || c == '[') {
                    open(c == '{');
                    expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
                } else if (m_inObject.empty() || !skipScalar()) {
                    // The document itself must be an object or an array.
                    return std::nullopt;
                } else {
                    expect = Expect::CommaOrClose;
                }
                break;
            }
        }
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        if (!m_cut)
            return m_json;
        m_out.append(m_copied, m_end - m_copied);
        return m_out;
    }

private:
    enum class Expect
    {
        Value,
        ValueOrClose, // just inside "["
        Key,
        KeyOrClose, // just inside "{"
        Colon,
        CommaOrClose
    };

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    void open(bool object)
    {
        m_inObject.push_back(object);
        if (m_cutDepth == 0 && m_inObject.size() > size_t(m_maxDepth)) {
            m_out.append(m_copied, m_p - m_copied);
            m_out.append("null");
            m_cutDepth = m_inObject.size();
            m_cut = true;
        }
        ++m_p;
    }

    void close()
    {
        ++m_p;
        if (m_inObject.size() == m_cutDepth) {
            m_cutDepth = 0;
            m_copied = m_p;
        }
        m_inObject.pop_back();
    }

    static bool isHexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    static bool isNumberCharacter(char c)
    {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    // From the opening quote to just past the closing one.
    bool skipText()
    {
        ++m_p;
        while (m_p != m_end) {
            const char c = *m_p++;
            if (c == '"')
                return true;
            if (c != '\\')
                continue;
            if (m_p == m_end)
                return false;
            if (*m_p++ != 'u')
                continue;
            for (int i = 0; i < 4; ++i) {
                if (m_p == m_end || !isHexDigit(*m_p))
                    return false;
                ++m_p;
            }
        }
        return false;
    }

    bool skipScalar()
    {
        if (*m_p == '"')
            return skipText();
        for (const std::string_view word : {"true", "false", "null"}) {
            if (size_t(m_end - m_p) >= word.size() && std::string_view(m_p, word.size()) == word) {
                m_p += word.size();
                return true;
            }
        }
        // The run of characters a number is made of; the general parser reads its value and refuses a
        // malformed one, and a malformed one cut off unread does no harm.
        if (*m_p == '+' || *m_p == 'e' || *m_p == 'E' || !isNumberCharacter(*m_p))
            return false;
        while (m_p != m_end && isNumberCharacter(*m_p))
            ++m_p;
        return true;
    }

    const QByteArray& m_json;
    const char* m_p;
    const char* const m_end;
    const char* m_copied; // everything before it is in m_out already
    const int m_maxDepth;
    std::vector<bool> m_inObject; // one entry per open object or array, the innermost last
    size_t m_cutDepth = 0;        // the level of the container being cut, 0 while none is
    bool m_cut = false;
    QByteArray m_out;
};

} // namespace

std::optional<QByteArray> JsonNesting::capped(const QByteArray& json, int maxDepth)
{
    return Capper(json, maxDepth).run();
}
