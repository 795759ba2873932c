/*
 * Calls Sorter's pure rules directly, with no model, fetcher or event loop: relating a category to
 * a folder, the plural forms behind it, cleaning a proposed folder name, the host keyword rule,
 * trimming a summary, and formatting the folder list. Each data table pins one rule's edge cases,
 * and the expected value is empty when the rule yields nothing. contextWith sets only folders and
 * avoid, so any test that needs notes or examples fills them in itself.
 */
#include "filing/Sorter.h"

#include <QTest>

namespace {

// Notes and examples stay empty here; folderList adds its own.
Sorter::Context contextWith(const QStringList& folders, const QStringList& avoid = {})
{
    Sorter::Context context;
    context.folders = folders;
    context.avoid = avoid;
    return context;
}

} // namespace

class TestSorterRules : public QObject
{
    Q_OBJECT
private slots:
    // A category finds the user's folder when the two are one word in singular or plural, in any case.
    void related_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::newRow("plural to singular") << "Recipes" << QStringList{"Dev", "Recipe"} << "Recipe";
        QTest::newRow("case") << "ai" << QStringList{"AI"} << "AI";
        // "and" in the category matches "&" in the folder name.
        QTest::newRow("and as ampersand") << "Arts and Crafts" << QStringList{"Arts & Crafts"} << "Arts & Crafts";
        // The rules are purely mechanical: "News" loses its "s" and matches "New".
        QTest::newRow("s rule") << "News" << QStringList{"New"} << "New";
        QTest::newRow("ies rule") << "Stories" << QStringList{"Dev", "Story"} << "Story";
        QTest::newRow("es rule") << "Boxes" << QStringList{"Box"} << "Box";
        QTest::newRow("folder side plural") << "Game" << QStringList{"Games"} << "Games";
        // With several matches, the first folder in list order wins.
        QTest::newRow("first of several") << "Apps" << QStringList{"App", "Apps"} << "App";
        // "As" does not reduce to "A"; too short a name gets no s rule.
        QTest::newRow("too short for s rule") << "As" << QStringList{"A"} << "";
        QTest::newRow("spaces only") << "   " << QStringList{"Dev"} << "";
        QTest::newRow("no folders") << "Dev" << QStringList{} << "";
        QTest::newRow("unrelated") << "Tech" << QStringList{"Dev", "Design"} << "";
    }
    void related()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QCOMPARE(Sorter::related(name, folders).value_or(QString()), expected);
    }

    // The plural rules each apply to the whole lower-cased name, independently of one another.
    void forms()
    {
        // Each rule is applied once to the whole name: "Stories" gives "story" (ies to y), "stori"
        // (es dropped) and "storie" (s dropped), plus the name itself.
        QCOMPARE(Sorter::forms(QStringLiteral("Stories")), (QSet<QString>{"stories", "story", "stori", "storie"}));
        QCOMPARE(Sorter::forms(QStringLiteral("Boxes")), (QSet<QString>{"boxes", "box", "boxe"}));
        QCOMPARE(Sorter::forms(QStringLiteral(" Tech\n")), (QSet<QString>{"tech"}));
    }

    // A proposed new folder name is refused unless it is short, plain and free; lower case gets capitals.
    void cleanNewName_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("avoid");
        QTest::addColumn<QString>("expected"); // empty: refused
        const QStringList none;
        // Only all-lower-case words get capitals; "iOS Apps" keeps its mixed case.
        QTest::newRow("capitalised") << "web apps" << none << none << "Web Apps";
        QTest::newRow("mixed case kept") << "iOS Apps" << none << none << "iOS Apps";
        QTest::newRow("full stop trimmed") << "Apps." << none << none << "Apps";
        QTest::newRow("quotes and spaces trimmed") << "  \"Board Games\"  " << none << none << "Board Games";
        QTest::newRow("three words") << "Arts & Crafts" << none << none << "Arts & Crafts";
        // Only the first letter of a word is raised, so the hyphen does not start a new capital:
        // "e-bikes" gives "E-bikes".
        QTest::newRow("hyphen and digits") << "e-bikes 2024" << none << none << "E-bikes 2024";
        QTest::newRow("other scripts") << "café crème" << none << none << "Café Crème";
        // Three words is the limit: "Arts & Crafts" passes, four words are refused.
        QTest::newRow("four words") << "One Two Three Four" << none << none << "";
        QTest::newRow("plus sign") << "C++ Guides" << none << none << "";
        QTest::newRow("inner apostrophe") << "Kid's Toys" << none << none << "";
        QTest::newRow("end apostrophe trimmed") << "Kids'" << none << none << "Kids";
        // Reserved names are refused in any case: inbox, New Folder, OTHER, archive.
        QTest::newRow("inbox") << "inbox" << none << none << "";
        QTest::newRow("new folder") << "New Folder" << none << none << "";
        QTest::newRow("other") << "OTHER" << none << none << "";
        QTest::newRow("archive") << "archive" << none << none << "";
        // 24 characters is the most accepted; 25 is refused.
        QTest::newRow("24 characters") << QString(24, u'a') << none << none << "A" + QString(23, u'a');
        QTest::newRow("25 characters") << QString(25, u'a') << none << none << "";
        // Only the first line that is not empty is used.
        QTest::newRow("first line only") << "Travel Guides\nand more text here" << none << none << "Travel Guides";
        QTest::newRow("leading empty lines") << "\r\n\nGardening" << none << none << "Gardening";
        QTest::newRow("only line breaks") << "\n\r\n" << none << none << "";
        // A name equal to an existing folder takes that folder's spelling.
        QTest::newRow("existing folder spelling") << "dev" << QStringList{"Dev"} << none << "Dev";
        // An avoided name is refused even when it names an existing folder.
        QTest::newRow("avoided wins over existing") << "travel" << QStringList{"Travel"} << QStringList{"Travel"} << "";
    }
    void cleanNewName()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, avoid);
        QFETCH(QString, expected);
        QCOMPARE(Sorter::cleanNewName(raw, contextWith(folders, avoid)).value_or(QString()), expected);
    }

    // The keyword rule reads the host exactly as written: no lower-casing, "www." kept, rows in order.
    void fallback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("folder");
        QTest::newRow("github") << "https://github.com/org/repo"
                                << "Dev";
        QTest::newRow("youtube after www") << "https://www.youtube.com/watch?v=1"
                                           << "Video";
        // The host is not lower-cased, so "GitHub.com" misses the github row.
        QTest::newRow("GitHub in capitals") << "https://GitHub.com/org"
                                            << "Other";
        QTest::newRow("platform docs") << "https://developer.apple.com/documentation"
                                       << "Dev";
        // A host that matches two rows takes the earlier one, Dev.
        QTest::newRow("figma and github, Dev row first") << "https://figma.github.io"
                                                         << "Dev";
        QTest::newRow("shopping") << "https://www.amazon.co.uk/dp/1"
                                  << "Shopping";
        QTest::newRow("ai") << "https://huggingface.co/models"
                            << "AI";
        // Only the host is read; a keyword in the path does not count.
        QTest::newRow("keyword only in path") << "https://example.com/github"
                                              << "Other";
        QTest::newRow("does not parse") << "not a url"
                                        << "Other";
    }
    void fallback()
    {
        QFETCH(QString, url);
        QFETCH(QString, folder);
        QCOMPARE(Sorter::fallback(Tab{url, QStringLiteral("t")}), folder);
    }

    // A summary is trimmed, refused below 12 characters and cut to 280 characters as the reader counts them.
    void cleanSummary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing
        // 11 characters after trimming is below the 12-character floor.
        QTest::newRow("11 in spaces") << "   " + QString(11, u'x') + "  \n"
                                      << "";
        QTest::newRow("12 trimmed") << "\t" + QString(12, u'x') + " " << QString(12, u'x');
        QTest::newRow("300 cut") << QString(300, u'y') << QString(280, u'y');
        // The emoji counts as one character, making 12, which is enough to keep.
        QTest::newRow("emoji counted once") << QString(11, u'z') + "\U0001F600" << QString(11, u'z') + "\U0001F600";
        // 279 letters plus two accented e's is 281 by this count; the cut keeps 280 and never
        // separates an e from its combining accent.
        QTest::newRow("accents not split") << QString(279, u'a') + "e\u0301e\u0301" << QString(279, u'a') + "e\u0301";
    }
    void cleanSummary()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Sorter::cleanSummary(text).value_or(QString()), expected);
    }

    // The folder list shows each choice with its description and examples only when they are not empty.
    void folderList()
    {
        Sorter::Context context = contextWith({"Dev", "Recipes", "Other"});
        // An empty note leaves no colon, and an empty example list adds nothing, so Other shows as
        // its bare name.
        context.notes = {{"Dev", "code"}, {"Recipes", ""}};
        context.examples = {{"Recipes", {"Pancakes", "Soup"}}, {"Other", {}}};
        QCOMPARE(Sorter::folderList(context),
                 QStringLiteral("- Dev: code\n- Recipes. Already in it: Pancakes; Soup\n- Other"));
    }
};

QTEST_GUILESS_MAIN(TestSorterRules)
#include "TestSorterRules.moc"
