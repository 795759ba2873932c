/*
 * Translates modifier words and glyphs into the names this desktop's keyboards use, all from one
 * table whose order is also the display order. shown maps a single word or glyph, shownText
 * rewrites whole texts run by run, and modifierNames and shortcut build labels from a stored mask.
 */
#include "base/KeyGlyphs.h"

#include "base/KeyCodes.h"

#include <array>

namespace KeyGlyphs {
namespace {

// A modifier's stored bit, word, glyph and shown name; shown matches word or glyph, shownText only
// the glyph, and the mask functions only the bit.
struct Row
{
    quint32 stored;
    const char* word;
    char16_t glyph;
    const char* shown;
};

// The fixed display order of the modifiers.
constexpr std::array kRows{
    Row{KeyCodes::kControl, "control", u'⌃', "Super"},
    Row{KeyCodes::kOption, "option", u'⌥', "Alt"},
    Row{KeyCodes::kShift, "shift", u'⇧', "Shift"},
    Row{KeyCodes::kCommand, "command", u'⌘', "Ctrl"},
};

constexpr QChar kReturn = u'↩';

} // namespace

QString shown(const QString& wordOrGlyph)
{
    for (const Row& row : kRows) {
        if (wordOrGlyph == QLatin1String(row.word) || wordOrGlyph == QChar(row.glyph))
            return QLatin1String(row.shown);
    }
    return wordOrGlyph;
}

QString shownText(const QString& text)
{
    const auto modifier = [](QChar c) -> const Row* {
        for (const Row& row : kRows) {
            if (c == QChar(row.glyph))
                return &row;
        }
        return nullptr;
    };
    const auto key = [](QChar c) { return c == kReturn ? QStringLiteral("Enter") : QString(c); };
    // Punctuation right after a glyph ends the sentence around it; only at the end of the text or before a
    // closing parenthesis is it the key itself ("Settings (⌘,)").
    const auto takesKey = [&text](qsizetype at) {
        const QChar c = text.at(at);
        if (c.isSpace())
            return false;
        if (!QStringView(u",.;:!?").contains(c))
            return true;
        return at + 1 == text.size() || text.at(at + 1) == QLatin1Char(')');
    };

    QString result;
    qsizetype at = 0;
    // Each pass takes one run of modifier glyphs, with the key after it when takesKey allows, or
    // one other character: "⌘1–3" gives "Ctrl+1", then copies "–" and "3".
    while (at < text.size()) {
        QStringList names;
        while (at < text.size()) {
            const Row* row = modifier(text.at(at));
            if (!row)
                break;
            names << QLatin1String(row->shown);
            ++at;
        }
        // A character outside any run is copied as it is, except that a lone ↩ still becomes
        // Enter.
        if (names.isEmpty()) {
            result += key(text.at(at++));
            continue;
        }
        if (at < text.size() && takesKey(at))
            names << key(text.at(at++));
        result += names.join(QLatin1Char('+'));
    }
    return result;
}

QStringList modifierNames(quint32 storedMask)
{
    QStringList names;
    for (const Row& row : kRows) {
        if (storedMask & row.stored)
            names << QLatin1String(row.shown);
    }
    return names;
}

QString shortcut(quint32 storedMask, const QString& keyLabel)
{
    // With an empty mask the result is the key label alone.
    return (modifierNames(storedMask) << keyLabel).join(QLatin1Char('+'));
}

} // namespace KeyGlyphs
