/*
 * Prepares untrusted text for drawing: one pass drops direction controls, optionally folds line
 * breaks into spaces, and wraps the rest in a first-strong isolate and its pop.
 */
#include "base/ShownText.h"

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString shown(const QString& text, bool oneLine)
{
    QString out;
    // Two more than the input, for the added isolate pair.
    out.reserve(text.size() + 2);
    out.append(QChar(kFirstStrongIsolate));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isDirectionControl(c))
            continue;
        // Example: "a", CR, LF, "b" draws as "a b" inside the isolates, while LF then CR gives two
        // spaces, since only a CR directly followed by an LF is merged.
        if (oneLine && (c == u'\r' || c == u'\n' || c == 0x85 || c == 0x2028 || c == 0x2029)) {
            // CR LF is one break.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out.append(QLatin1Char(' '));
            continue;
        }
        out.append(QChar(c));
    }
    out.append(QChar(kPopDirectionalIsolate));
    return out;
}

} // namespace

namespace ShownText {

QString isolated(const QString& text)
{
    return shown(text, false);
}

QString oneLine(const QString& text)
{
    return shown(text, true);
}

QString withoutControls(const QString& text)
{
    QString out = text;
    out.removeIf([](QChar c) { return isDirectionControl(c.unicode()); });
    return out;
}

QString title(const QString& title, const QString& address)
{
    // Blank means empty, or nothing but white space and direction controls.
    for (const QChar c : title) {
        if (!c.isSpace() && !isDirectionControl(c.unicode()))
            return title;
    }
    return address;
}

} // namespace ShownText
