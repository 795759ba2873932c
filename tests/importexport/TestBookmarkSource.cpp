/*
 * Tests BookmarkSource's folder count and its one-line summary, row by row. bookmarks() makes
 * numbered entries, giving entry i the folder folders[i] when that string is non-null. Each row
 * builds a source from an id, a name, bookmarks, open tabs and an optional problem. summary() then
 * checks both the count and the text.
 */
#include "importexport/BookmarkSource.h"

#include <QTest>

namespace {

QList<ImportedBookmark> bookmarks(int count, QStringList folders = {})
{
    QList<ImportedBookmark> list;
    for (int i = 0; i < count; ++i) {
        std::optional<QString> folder;
        // A null QString means no folder, while an empty "" still gives a folder, which the
        // empty-name row relies on.
        if (i < folders.size() && !folders.at(i).isNull())
            folder = folders.at(i);
        list.append({QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("Page %1").arg(i), folder, {}});
    }
    return list;
}

} // namespace

class TestBookmarkSource : public QObject
{
    Q_OBJECT
private slots:
    // The line under a source counts bookmarks and folders in agreement with the number, open tabs always in
    // the plural, and a problem replaces everything.
    void summary_data()
    {
        QTest::addColumn<BookmarkSource>("source");
        QTest::addColumn<int>("folders");
        QTest::addColumn<QString>("expected");
        const QString none;
        BookmarkSource empty{"x", "X"};
        QTest::newRow("nothing") << empty << 0 << "No bookmarks found";
        BookmarkSource one{"x", "X", bookmarks(1, {"Work"})};
        QTest::newRow("one in one folder") << one << 1 << "1 bookmark \u00B7 1 folder";
        // Distinct names are counted: three loose entries, then A and B repeated, make 2 folders.
        BookmarkSource twelve{"x", "X", bookmarks(12, {none, none, none, "A", "B", "A", "B", "A", "B", "A", "B", "A"})};
        QTest::newRow("twelve, three loose") << twelve << 2 << "12 bookmarks \u00B7 2 folders";
        BookmarkSource loose{"x", "X", bookmarks(2)};
        QTest::newRow("no folders") << loose << 0 << "2 bookmarks";
        BookmarkSource emptyName{"x", "X", bookmarks(1, {""})};
        QTest::newRow("empty folder name counts") << emptyName << 1 << "1 bookmark \u00B7 1 folder";
        // Folders of open tabs are not counted, so folderCount is 0 even though every tab has one.
        BookmarkSource tabs{"x", "X", {}, bookmarks(3, {"Tabs", "Tabs", "Tabs"})};
        QTest::newRow("tabs only") << tabs << 0 << "0 bookmarks \u00B7 3 open tabs";
        BookmarkSource oneTab{"x", "X", {}, bookmarks(1)};
        QTest::newRow("one tab stays plural") << oneTab << 0 << "0 bookmarks \u00B7 1 open tabs";
        // Only the first of the four bookmarks has a folder, so the count is 1 even while the
        // problem text hides it.
        BookmarkSource problem{"x", "X", bookmarks(4, {"A"}), bookmarks(1), QStringLiteral("Cannot read")};
        QTest::newRow("problem wins") << problem << 1 << "Cannot read";
    }
    void summary()
    {
        QFETCH(BookmarkSource, source);
        QFETCH(int, folders);
        QFETCH(QString, expected);
        QCOMPARE(source.folderCount(), folders);
        QCOMPARE(source.summary(), expected);
    }
};

QTEST_GUILESS_MAIN(TestBookmarkSource)
#include "TestBookmarkSource.moc"
