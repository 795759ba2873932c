/*
 * Checks the pure logic behind the folders list: filtering names by a search, and how plain, Ctrl,
 * Shift and tick-box clicks change a FolderPick's picked set, anchor and focus, or open a folder.
 * The table tests write clicks as short strings, and the click helper turns them into tick() or
 * tap() calls against the shown names. Other tests check that the anchor survives clear() and
 * keepOnly(), and that selectAll, keepOnly, coverage and inOrder follow the list of names passed
 * in.
 */
#include "folders/FolderFilter.h"
#include "folders/FolderPick.h"

#include <QTest>

namespace {

// The library order. Under a case-sensitive sort capitals come before lower case, so this list is
// already sorted, with "recipes" last.
const QStringList kNames{QStringLiteral("AI"),   QStringLiteral("Design"), QStringLiteral("Dev"),
                         QStringLiteral("News"), QStringLiteral("Video"),  QStringLiteral("recipes")};

// QSet has no order, so the picked set is sorted case-sensitively to compare with the table's
// columns.
QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

// One click as the table writes it: "Dev" plain, "^Dev" with Ctrl, "+Dev" with Shift, "!Dev" on its tick box.
void click(FolderPick& pick, const QString& step, const QStringList& shown, QStringList& opened)
{
    // A step must not be empty, since its first character is read as the mark.
    const QChar mark = step.front();
    const QString name = step.mid(1);
    if (mark == u'!')
        return pick.tick(name);
    // A plain step such as "Dev" has no mark, so the whole step is the name and both key flags are
    // false.
    const bool marked = mark == u'^' || mark == u'+';
    const FolderPick::Keys keys{mark == u'^', mark == u'+'};
    // Only a tap that reports Open records the name. Picking taps record nothing.
    if (pick.tap(marked ? name : step, keys, shown) == FolderPick::Tap::Open)
        opened.append(marked ? name : step);
}

} // namespace

class TestFolderPick : public QObject
{
    Q_OBJECT
private slots:
    // The search keeps the library's order, ignores case, and searches blanks like any other character.
    void filterKeepsOrderAndIgnoresCase_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty shows all") << QString() << kNames;
        QTest::newRow("de in store order")
            << QStringLiteral("de")
            << QStringList{QStringLiteral("Design"), QStringLiteral("Dev"), QStringLiteral("Video")};
        QTest::newRow("upper case query")
            << QStringLiteral("DE")
            << QStringList{QStringLiteral("Design"), QStringLiteral("Dev"), QStringLiteral("Video")};
        QTest::newRow("lower-case name") << QStringLiteral("RECI") << QStringList{QStringLiteral("recipes")};
        // No name contains " dev" with its leading blank, so nothing is shown.
        QTest::newRow("blank is not trimmed") << QStringLiteral(" dev") << QStringList{};
        QTest::newRow("no match") << QStringLiteral("zz") << QStringList{};
    }
    void filterKeepsOrderAndIgnoresCase()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QCOMPARE(FolderFilter::shown(kNames, query), shown);
    }

    // Sequences of clicks leave the pick, the anchor, the focus and the folders opened as the tap rules say.
    void clicksFollowTheTapRules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QStringList>("opened");
        // Builds a QStringList from C strings. An empty list gives the empty rows.
        const auto l = [](std::initializer_list<const char*> items) {
            QStringList list;
            for (const char* item : items)
                list.append(QString::fromUtf8(item));
            return list;
        };
        QTest::newRow("plain click opens, picks nothing") << l({"Dev"}) << l({}) << QString() << false << l({"Dev"});
        QTest::newRow("shift on a fresh page opens") << l({"+Dev"}) << l({}) << QString() << false << l({"Dev"});
        QTest::newRow("ctrl picks") << l({"^Dev"}) << l({"Dev"}) << "Dev" << true << l({});
        QTest::newRow("ctrl twice unpicks") << l({"^Dev", "^Dev"}) << l({}) << "Dev" << true << l({});
        // "+^Video" sets both keys and toggles Video like a Ctrl-click, so AI stays picked and
        // Video becomes the anchor.
        QTest::newRow("ctrl wins over shift")
            << l({"^AI", "+^Video"}) << l({"AI", "Video"}) << "Video" << true << l({});
        QTest::newRow("plain click adds while picking")
            << l({"^AI", "News"}) << l({"AI", "News"}) << "News" << true << l({});
        QTest::newRow("plain click on a picked one unpicks")
            << l({"^AI", "^News", "AI"}) << l({"News"}) << "AI" << true << l({});
        // Shift from the anchor Video back to Design picks Design through Video in library order:
        // Design, Dev, News, Video.
        QTest::newRow("shift range upwards, both ends")
            << l({"^Video", "+Design"}) << l({"Design", "Dev", "News", "Video"}) << "Video" << true << l({});
        // The fourth step unpicks News but makes it the anchor. Shift to AI then adds AI through
        // News, and recipes stays picked.
        QTest::newRow("shift only adds") << l({"^Dev", "^News", "^recipes", "^News", "+AI"})
                                         << l({"AI", "Design", "Dev", "News", "recipes"}) << "News" << true << l({});
        // Each tick toggles and moves the anchor, so AI is left picked and the last tick leaves
        // the anchor on News.
        QTest::newRow("tick box toggles and anchors")
            << l({"!News", "!AI", "!News"}) << l({"AI"}) << "News" << true << l({});
    }
    void clicksFollowTheTapRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, picked);
        QFETCH(QString, anchor);
        QFETCH(bool, focused);
        QFETCH(QStringList, opened);
        FolderPick pick;
        QStringList didOpen;
        for (const QString& step : steps) {
            // click() reads one mark only, so two-mark steps are sent here with both key flags
            // set.
            if (step.startsWith(QStringLiteral("+^"))) {
                pick.tap(step.mid(2), {true, true}, kNames);
                continue;
            }
            click(pick, step, kNames, didOpen);
        }
        QCOMPARE(sorted(pick.picked()), picked);
        QCOMPARE(pick.anchor().value_or(QString()), anchor);
        QCOMPARE(pick.focused(), focused);
        QCOMPARE(didOpen, opened);
    }

    // Escape keeps the anchor, so a later Shift-click picks the range from it; an anchor a search hides makes
    // Shift a plain click.
    void anchorOutlivesClearAndSearch()
    {
        FolderPick pick;
        pick.tap(QStringLiteral("AI"), {true, false}, kNames);
        // clear() empties the pick but leaves the anchor on AI.
        pick.clear();
        QVERIFY(pick.isEmpty());
        // Shift from AI to Dev picks the whole range AI, Design, Dev.
        QCOMPARE(pick.tap(QStringLiteral("Dev"), {false, true}, kNames), FolderPick::Tap::Picked);
        QCOMPARE(sorted(pick.picked()), (QStringList{"AI", "Design", "Dev"}));

        // Names containing "e" in any case: Design, Dev, News, Video and recipes.
        const QStringList searched = FolderFilter::shown(kNames, QStringLiteral("e"));
        // AI is dropped from the pick because the search hides it, yet it stays the anchor.
        pick.keepOnly(searched);
        QCOMPARE(sorted(pick.picked()), (QStringList{"Design", "Dev"}));
        QCOMPARE(pick.anchor(), QStringLiteral("AI"));
        // AI is not shown: the Shift-click toggles like a plain click while something is picked.
        QCOMPARE(pick.tap(QStringLiteral("News"), {false, true}, searched), FolderPick::Tap::Picked);
        QCOMPARE(sorted(pick.picked()), (QStringList{"Design", "Dev", "News"}));
        QCOMPARE(pick.anchor(), QStringLiteral("News"));
    }

    // Select All, pruning and the delete order all follow the names shown, and the header box reads the pick.
    void bulkOperationsFollowWhatIsShown()
    {
        FolderPick pick;
        QCOMPARE(pick.coverage(kNames), FolderPick::Coverage::None);
        // Selecting all of nothing leaves the pick empty.
        pick.selectAll({});
        QVERIFY(pick.isEmpty());
        pick.selectAll(kNames);
        QCOMPARE(pick.coverage(kNames), FolderPick::Coverage::All);
        // keepOnly returns false when every picked name is still shown.
        QVERIFY(!pick.keepOnly(kNames));
        // A folder renamed elsewhere leaves the pick.
        QStringList renamed = kNames;
        // Dev becomes Code, so Dev leaves the pick and five names remain.
        renamed[2] = QStringLiteral("Code");
        QVERIFY(pick.keepOnly(renamed));
        QCOMPARE(pick.count(), 5);
        QCOMPARE(pick.coverage(renamed), FolderPick::Coverage::Some);
        // inOrder follows the given list, not the order of picking: AI, Design, News, Video,
        // recipes.
        QCOMPARE(pick.inOrder(renamed), (QStringList{"AI", "Design", "News", "Video", "recipes"}));
        pick.keepOnly({});
        QVERIFY(pick.isEmpty());
    }
};

// FolderPick and FolderFilter need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestFolderPick)
#include "TestFolderPick.moc"
