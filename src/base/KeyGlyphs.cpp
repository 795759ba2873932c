#include "base/KeyGlyphs.h"

#include "base/KeyCodes.h"

#include <array>

namespace KeyGlyphs {
namespace {

struct Row
{
    quint32 carbon;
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
    QString result = text;
    for (const Row& row : kRows)
        result.replace(QChar(row.glyph), QLatin1String(row.shown));
    return result;
}

QStringList modifierNames(quint32 carbonMask)
{
    QStringList names;
    for (const Row& row : kRows) {
        if (carbonMask & row.carbon)
            names << QLatin1String(row.shown);
    }
    return names;
}

QString shortcut(quint32 carbonMask, const QString& keyLabel)
{
    return (modifierNames(carbonMask) << keyLabel).join(QLatin1Char('+'));
}

} // namespace KeyGlyphs
