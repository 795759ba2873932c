#pragma once

#include <QRegularExpression>
#include <QStringList>

// The words and key glyphs that name places, products or keys a Linux desktop does not have. A text a person or
// an agent reads on Linux must contain none of them: it names the Linux place ("the tray", "your file
// manager"), the browsers this build reads and the keys as this keyboard labels them ("Ctrl+D").
// Whole words only, so "Machine", "Diagnostics" or "Archive" pass.
inline QStringList macOnlyWords(const QString& text)
{
    static const QRegularExpression words(
        QStringLiteral("(?<!\\w)(Macs?|macOS|Finder|[Dd]ock|[Mm]enu[ -]bar|System Settings|Apple|Safari|Arc|Dia|"
                       "Orion|iCloud)(?!\\w)|[\\x{2318}\\x{2303}\\x{2325}\\x{21E7}\\x{21A9}]"));
    QStringList found;
    for (auto it = words.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}
