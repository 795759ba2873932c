#include "importexport/ImportSourcesState.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(BookmarkSource)

namespace {

// Stands in for the worker: keeps each read's answer until the test gives it.
struct Reads
{
    QList<std::function<void(QList<BookmarkSource>)>> pending;
    ImportSourcesState::Finder finder()
    {
        return [this](QObject*, std::function<void(QList<BookmarkSource>)> done) { pending.append(std::move(done)); };
    }
    void answer(const QList<BookmarkSource>& sources) { pending.takeFirst()(sources); }
};

QStringList names(const QList<BookmarkSource>& sources)
{
    QStringList out;
    for (const BookmarkSource& s : sources)
        out << s.name;
    return out;
}

} // namespace

class TestImportSourcesState : public QObject
{
    Q_OBJECT
private slots:
    // The list looks for sources until the first read answers; a read asked for while one runs follows it
    // once, and the sources shown stay meanwhile.
    void loading()
    {
        Reads reads;
        ImportSourcesState state(reads.finder());
        QSignalSpy changed(&state, &ImportSourcesState::sourcesChanged);
        QVERIFY(state.looking());
        state.load();
        QVERIFY(state.loading());
        QCOMPARE(reads.pending.size(), 1);
        reads.answer({{"com.apple.Safari", "Safari"}});
        QVERIFY(!state.looking());
        QVERIFY(!state.loading());
        QCOMPARE(names(state.sources()), QStringList{"Safari"});

        state.load();
        state.load();
        state.load();
        QCOMPARE(reads.pending.size(), 1);
        QCOMPARE(names(state.sources()), QStringList{"Safari"});
        reads.answer({{"com.apple.Safari", "Safari"}, {"com.google.Chrome", "Chrome"}});
        QVERIFY(state.loading());
        QCOMPARE(reads.pending.size(), 1);
        reads.answer({{"com.google.Chrome", "Chrome"}});
        QVERIFY(!state.loading());
        QCOMPARE(names(state.sources()), QStringList{"Chrome"});
        QCOMPARE(changed.size(), 3);
    }

    // A row shows the source's summary and one button: Import while there is something to import, or the way
    // to access when the store was refused.
    void rows_data()
    {
        QTest::addColumn<BookmarkSource>("source");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("importable");
        const ImportedBookmark b{"https://a.example/", "A", QStringLiteral("Dev"), {}};
        QTest::newRow("bookmarks") << BookmarkSource{"com.google.Chrome", "Chrome", {b}} << "1 bookmark · 1 folder"
                                   << "Import…" << true;
        QTest::newRow("tabs only") << BookmarkSource{"company.thebrowser.Browser", "Arc", {}, {b}}
                                   << "0 bookmarks · 1 open tabs"
                                   << "Import…" << true;
        QTest::newRow("empty") << BookmarkSource{"com.google.Chrome", "Chrome"} << "No bookmarks found"
                               << "Import…" << false;
        QTest::newRow("refused") << BookmarkSource{"com.apple.Safari", "Safari", {b}, {}, QStringLiteral("Needs it")}
                                 << "Needs it"
                                 << "Allow access…" << false;
    }
    void rows()
    {
        QFETCH(BookmarkSource, source);
        QFETCH(QString, subtitle);
        QFETCH(QString, button);
        QFETCH(bool, importable);
        const ImportSourcesState::Row row = ImportSourcesState::row(source);
        QCOMPARE(row.title, source.name);
        QCOMPARE(row.subtitle, subtitle);
        QCOMPARE(row.button, button);
        QCOMPARE(row.importable, importable);
    }

    // A chosen file is read as UTF-8 with bad bytes replaced; one without bookmarks gives the notice that names
    // the file, and no source.
    void chosenFile()
    {
        const QByteArray page = "<DL><p><DT><H3>Caf\xC3\xA9 \xFF</H3><DL><p>"
                                "<DT><A HREF=\"https://a.example/\">A</A></DL><p></DL>";
        const ImportSourcesState::FileOutcome read = ImportSourcesState::readFile(page, "/home/me/marks.html");
        QVERIFY(read.source);
        QCOMPARE(read.source->id, "file");
        QCOMPARE(read.source->name, "Imported");
        QCOMPARE(read.source->bookmarks.size(), 1);
        QCOMPARE(read.source->bookmarks.first().folder, QString::fromUtf8("Café \xEF\xBF\xBD"));
        QVERIFY(read.notice.isEmpty());

        const ImportSourcesState::FileOutcome none = ImportSourcesState::readFile("<html>nothing</html>", "/x/old.htm");
        QVERIFY(!none.source);
        QCOMPARE(none.notice, "No bookmarks found in old.htm");
    }
};

QTEST_GUILESS_MAIN(TestImportSourcesState)
#include "TestImportSourcesState.moc"
