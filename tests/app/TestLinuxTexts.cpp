#include "app/TrayItem.h"
#include "base/Defaults.h"
#include "mcp/MCPTools.h"
#include "support/LinuxWording.h"
#include "support/TrayParts.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

namespace {

// The checkout this test was built from: two folders above its data folder.
QString checkout()
{
    return QDir(qEnvironmentVariable("BRAMBIN_TEST_DATA") + QStringLiteral("/../..")).canonicalPath();
}

// One string literal of a source file, adjacent literals joined as the compiler joins them, escapes decoded.
struct Literal
{
    int line;
    QString text;
};

// The string literals of C++ source text; comments and character literals are passed over.
QList<Literal> literals(const QString& source)
{
    QList<Literal> found;
    int line = 1;
    qsizetype at = 0;
    qsizetype lastEnd = -1; // where the previous literal ended, while only white space followed it
    const auto peek = [&](qsizetype offset) { return at + offset < source.size() ? source.at(at + offset) : QChar(); };
    while (at < source.size()) {
        const QChar c = source.at(at);
        if (c == u'\n')
            ++line;
        if (c == u'/' && peek(1) == u'/') {
            while (at < source.size() && source.at(at) != u'\n')
                ++at;
            continue;
        }
        if (c == u'/' && peek(1) == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), at + 2);
            const qsizetype stop = end < 0 ? source.size() : end + 2;
            line += int(QStringView(source).mid(at, stop - at).count(u'\n'));
            at = stop;
            continue;
        }
        if (c == u'\'' && !(at > 0 && source.at(at - 1).isDigit())) {
            // A character literal, prefixed or not (a digit separator such as 60'000 follows a digit).
            ++at;
            while (at < source.size() && source.at(at) != u'\'') {
                at += source.at(at) == u'\\' ? 2 : 1;
            }
            ++at;
            lastEnd = -1;
            continue;
        }
        if (c == u'R' && peek(1) == u'"' &&
            !(at > 0 && (source.at(at - 1).isLetterOrNumber() || source.at(at - 1) == u'_'))) {
            const qsizetype open = source.indexOf(u'(', at + 2);
            const QString close = u')' + source.mid(at + 2, open - at - 2) + u'"';
            const qsizetype end = source.indexOf(close, open);
            found.append({line, source.mid(open + 1, end - open - 1)});
            line += int(QStringView(source).mid(at, end - at).count(u'\n'));
            at = end + close.size();
            lastEnd = at;
            continue;
        }
        if (c == u'"') {
            QString text;
            ++at;
            while (at < source.size() && source.at(at) != u'"') {
                if (source.at(at) != u'\\') {
                    text += source.at(at++);
                    continue;
                }
                const QChar escaped = peek(1);
                if (escaped == u'u' || escaped == u'U') {
                    const int digits = escaped == u'u' ? 4 : 8;
                    const char32_t code = source.mid(at + 2, digits).toUInt(nullptr, 16);
                    text += QString::fromUcs4(&code, 1);
                    at += 2 + digits;
                } else {
                    text += escaped == u'n' ? QChar(u'\n') : escaped;
                    at += 2;
                }
            }
            ++at;
            const bool joined = lastEnd >= 0 && !found.isEmpty();
            if (joined)
                found.last().text += text;
            else
                found.append({line, text});
            lastEnd = at;
            continue;
        }
        if (!c.isSpace())
            lastEnd = -1;
        ++at;
    }
    return found;
}

// The words of another desktop in a text, leaving out key glyphs, which the key helper turns into this
// keyboard's names where the text is shown.
QStringList macWordsOnly(const QString& text)
{
    QStringList words = macOnlyWords(text);
    words.removeIf([](const QString& word) { return word.size() == 1; });
    return words;
}

} // namespace

class TestLinuxTexts : public QObject
{
    Q_OBJECT
private slots:
    // Every string the program holds says nothing of another desktop's places or products: notices, toasts,
    // menus, tool tips, agents' tool texts and errors included. What stays are identifiers that files and
    // other machines rely on (a setting's key, a browser's application id and name as stored with a link,
    // the paths of bookmark files in their own formats) and log lines.
    void sourceTexts()
    {
        const QSet<QString> identifiers{
            QStringLiteral("iCloudSync"),
            QStringLiteral("iCloud.com.orvane.brambin"),
            QStringLiteral("com.apple.Safari"),
            QStringLiteral("com.kagi.kagimacOS"),
            QStringLiteral("Arc"),
            QStringLiteral("Safari"),
            QStringLiteral("Dia"),
            QStringLiteral("Orion"),
            QStringLiteral("Arc/StorableSidebar.json"),
            QStringLiteral("Library/Safari/Bookmarks.plist"),
            QStringLiteral("Dia/User Data"),
            QStringLiteral("Orion/Defaults/favourites.plist"),
            QStringLiteral("dock"),
        };
        QStringList offending;
        QDirIterator files(checkout() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++read;
            for (const Literal& literal : literals(QString::fromUtf8(file.readAll()))) {
                const QStringList words = macWordsOnly(literal.text);
                if (!words.isEmpty() && !identifiers.contains(literal.text))
                    offending << QStringLiteral("%1:%2: \"%3\" says %4")
                                     .arg(QDir(checkout()).relativeFilePath(file.fileName()))
                                     .arg(literal.line)
                                     .arg(literal.text, words.join(QStringLiteral(", ")));
            }
        }
        QVERIFY(read > 100);
        QVERIFY2(offending.isEmpty(), qPrintable(u'\n' + offending.join(u'\n')));
    }

    // The scanner finds the texts that matter: joined literals, escapes, and none of the comments.
    void scannerReadsLiteralsAsTheCompilerDoes()
    {
        const QString source = QStringLiteral(
            "// in the menu bar\n"
            "const char c = '\"'; /* \"Finder\" */ auto t = QStringLiteral(\"lives in the menu \"\n"
            "    \"bar.\"); auto k = \"\\u23181 opens\"; int n = 60'000; char16_t q = u'\"'; auto s = \"Safari\";\n");
        const QList<Literal> found = literals(source);
        QStringList texts;
        for (const Literal& literal : found)
            texts << QStringLiteral("%1|%2").arg(literal.line).arg(literal.text);
        QCOMPARE(texts, QStringList({QStringLiteral("2|lives in the menu bar."), QStringLiteral("3|\u23181 opens"),
                                     QStringLiteral("3|Safari")}));
        QCOMPARE(macOnlyWords(found[0].text), QStringList{QStringLiteral("menu bar")});
        QCOMPARE(macOnlyWords(found[1].text), QStringList{QStringLiteral("\u2318")});
        QCOMPARE(macWordsOnly(found[1].text), QStringList());
        for (const QString& innocent : {QStringLiteral("Machine learning"), QStringLiteral("Diagnostics"),
                                        QStringLiteral("Archive"), QStringLiteral("Docked")})
            QCOMPARE(macOnlyWords(innocent), QStringList());
    }

    // The README a Linux user reads first.
    void readme()
    {
        QFile file(checkout() + QStringLiteral("/README.md"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList offending;
        int line = 0;
        for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
            ++line;
            if (!macOnlyWords(text).isEmpty())
                offending << QStringLiteral("README.md:%1: %2").arg(line).arg(text);
        }
        QVERIFY2(offending.isEmpty(), qPrintable(u'\n' + offending.join(u'\n')));
    }

    // What agents read of the tools, keys included, and the tray menu's items with their keys.
    void agentToolsAndTrayMenu()
    {
        Defaults defaults;
        QStringList texts;
        MCPTools tools(defaults);
        const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
            if (value.isString())
                texts << value.toString();
            for (const QJsonValue inner : value.isArray() ? value.toArray() : QJsonArray())
                walk(inner);
            for (const QJsonValue inner : value.isObject() ? value.toObject() : QJsonObject())
                walk(inner);
        };
        walk(tools.catalogue());
        TrayItem tray(defaults);
        for (const QAction* action : trayMenuOf(tray)->actions())
            texts << action->text() << action->toolTip();
        QVERIFY(texts.size() > 10);
        for (const QString& text : texts)
            QVERIFY2(macOnlyWords(text).isEmpty(), qPrintable(text));
    }
};

QTEST_MAIN(TestLinuxTexts)
#include "TestLinuxTexts.moc"
