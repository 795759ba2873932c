/*
 * Checks the exporter's three formats (CSV, a Netscape bookmark HTML file and JSON) by comparing
 * whole outputs byte for byte. It also covers the CSV field escaper, the way data() and fileName()
 * pick a format from its name, and an HTML export read back through BookmarkImporter. The helpers
 * at and link turn milliseconds since 1970 into UTC timestamps and SavedLink records, so every
 * slot builds its own input. Data-driven slots take their rows from the matching _data function
 * through QFETCH.
 */
#include "base/IsoDate.h"
#include "importexport/BookmarkImporter.h"
#include "importexport/Exporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QDateTime at(qint64 msecs)
{
    // UTC keeps the exported ISO strings ending in Z whatever the machine's time zone.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

SavedLink link(const QString& url, const QString& title, const QString& folder, qint64 savedMsecs)
{
    return SavedLink::make(url, title, folder, at(savedMsecs));
}

} // namespace

class TestExporter : public QObject
{
    Q_OBJECT
private slots:
    // An empty library still gives a complete file in each format.
    void emptyLibrary()
    {
        QCOMPARE(Exporter::csv({}), QStringLiteral("title,url,folder,note,saved_at,opened_at,saved_from\r\n"));
        // Even with no links the header and an empty outer DL list are written.
        QCOMPARE(Exporter::html({}), QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                                    "charset=UTF-8\">\n<TITLE>Brambin</TITLE>\n<H1>Brambin</H1>\n"
                                                    "<DL><p>\n</DL><p>\n"));
        // The JSON is parsed back rather than compared as text, so only its structure is checked
        // here.
        const QJsonDocument json = QJsonDocument::fromJson(Exporter::json({}));
        QVERIFY(json.isArray());
        QVERIFY(json.array().isEmpty());
    }

    // A spreadsheet never evaluates an exported value as a formula, and quoting keeps every row one row.
    void csvField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Plain title"
                               << "Plain title";
        QTest::newRow("empty") << ""
                               << "";
        // A leading = gets an apostrophe, and the embedded quotes then force quoting with each
        // quote doubled.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("equals only") << "=1+1"
                                     << "'=1+1";
        QTest::newRow("plus") << "+1"
                              << "'+1";
        QTest::newRow("minus and comma") << "-1, said he"
                                         << "\"'-1, said he\"";
        QTest::newRow("at first") << "@home"
                                  << "'@home";
        // Only the first character decides the apostrophe, so an @ later in the value is left
        // alone.
        QTest::newRow("at later") << "me@home"
                                  << "me@home";
        // A leading tab is prefixed but not quoted, while a leading CR is both, because CR alone
        // forces quoting.
        QTest::newRow("tab first") << "\tx"
                                   << "'\tx";
        QTest::newRow("carriage return first") << "\rx"
                                               << "\"'\rx\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb"
                                   << "\"a\nb\"";
        QTest::newRow("crlf") << "a\r\nb"
                              << "\"a\r\nb\"";
        // CSV does no HTML escaping, so markup and entities pass through unchanged.
        QTest::newRow("html stays") << "<b>&amp;</b>"
                                    << "<b>&amp;</b>";
    }
    void csvField()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(Exporter::csvField(value), field);
    }

    // The CSV file, byte for byte: fixed header, seven columns, ISO dates, empty optional fields, CR LF.
    void csvDocument()
    {
        // The comma in the address forces quoting, and the 999 trailing milliseconds are dropped
        // from the ISO date.
        SavedLink full = link("https://a.example/?q=1,2", "=cmd", "Dev", 1769850300999);
        full.note = QStringLiteral("first line\r\nsecond");
        full.openedAt = at(1769850360000);
        full.source = QStringLiteral("Chrome");
        // bare has no note, opened date or source, so those three columns come out empty, and
        // saved time 0 is the epoch.
        const SavedLink bare = link("https://b.example/", "B", "Inbox", 0);
        QCOMPARE(Exporter::data({full, bare}, "csv"),
                 QByteArray("title,url,folder,note,saved_at,opened_at,saved_from\r\n"
                            "'=cmd,\"https://a.example/?q=1,2\",Dev,\"first line\r\nsecond\",2026-01-31T09:05:00Z,"
                            "2026-01-31T09:06:00Z,Chrome\r\n"
                            "B,https://b.example/,Inbox,,1970-01-01T00:00:00Z,,\r\n"));
    }

    // The HTML file, byte for byte: folders in code-point order, links in list order, everything escaped so
    // that no title, address, folder or note can open an element, truncated ADD_DATE, notes on DD lines.
    void htmlDocument()
    {
        // The title is already entity-encoded and is escaped again, so &amp; becomes &amp;amp;
        // rather than passing through.
        SavedLink a = link("https://a.example/?x=1&y=2", "Tom &amp; <Jerry>", "alpha", 99900);
        // -1500 ms gives ADD_DATE -1, so the division truncates toward zero instead of flooring to
        // -2; 99900 ms likewise gives 99.
        SavedLink b = link("https://b.example/\"><script>alert(1)</script>", "Say \"hi\"", "Beta", -1500);
        // Line breaks inside a note are written raw on the DD line; only &, < and > are escaped.
        b.note = QStringLiteral("two\nlines\r\nhere & <there>");
        SavedLink c = link("https://c.example/", "C", "Zeta", 1700000000000);
        // In the expected output C still gets an empty DD line, while D, E and A, whose notes stay
        // as make sets them, get none.
        c.note = QString();
        const SavedLink d = link("https://d.example/", "D", "Beta", 1700000001000);
        const SavedLink e = link("https://e.example/", "E", "A&B", 0);
        // The folders sort by code point, A&B, Beta, Zeta, alpha, because capitals precede
        // lowercase; inside Beta, b comes before d in list order.
        QCOMPARE(Exporter::data({a, b, c, d, e}, "html"),
                 QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                            "<TITLE>Brambin</TITLE>\n"
                            "<H1>Brambin</H1>\n"
                            "<DL><p>\n"
                            "    <DT><H3>A&amp;B</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"https://e.example/\" ADD_DATE=\"0\">E</A>\n"
                            "    </DL><p>\n"
                            "    <DT><H3>Beta</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"https://b.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" "
                            "ADD_DATE=\"-1\">Say &quot;hi&quot;</A>\n"
                            "        <DD>two\nlines\r\nhere &amp; &lt;there&gt;\n"
                            "        <DT><A HREF=\"https://d.example/\" ADD_DATE=\"1700000001\">D</A>\n"
                            "    </DL><p>\n"
                            "    <DT><H3>Zeta</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"https://c.example/\" ADD_DATE=\"1700000000\">C</A>\n"
                            "        <DD>\n"
                            "    </DL><p>\n"
                            "    <DT><H3>alpha</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"https://a.example/?x=1&amp;y=2\" ADD_DATE=\"99\">"
                            "Tom &amp;amp; &lt;Jerry&gt;</A>\n"
                            "    </DL><p>\n"
                            "</DL><p>\n"));
    }

    // JSON is the records in list order with the members of every object sorted, as the platform's
    // pretty-printing encoder lays them out.
    void jsonDocument()
    {
        SavedLink full = link("https://a.example/", "A", "Dev", 1769850300000);
        full.note = QStringLiteral("n");
        full.noFit = false;
        full.pin = 3;
        full.source = QStringLiteral("Safari");
        full.sourceID = QStringLiteral("com.apple.Safari");
        full.updatedAt = at(1769850400000);
        const SavedLink bare = link("https://b.example/", "B", "Inbox", 0);
        const QByteArray bytes = Exporter::json({full, bare});
        QJsonArray expected;
        // QJsonObject keeps its keys sorted, so building the expected array the same way fixes the
        // member order.
        expected.append(full.toJson());
        expected.append(bare.toJson());
        QCOMPARE(bytes, QJsonDocument(expected).toJson(QJsonDocument::Indented));
        // Keys sort by code unit: 'F' precedes 't', so noFit comes before note.
        QVERIFY(bytes.indexOf("\"noFit\"") < bytes.indexOf("\"note\""));
        // A key that is a prefix of another sorts first, so source precedes sourceID.
        QVERIFY(bytes.indexOf("\"source\"") < bytes.indexOf("\"sourceID\""));
        QCOMPARE(Exporter::data({full, bare}, "json"), bytes);
    }

    // Only the exact format names pick CSV or HTML; everything else is JSON, named to match.
    void formatNames_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("isJson");
        QTest::newRow("csv") << "csv"
                             << "Brambin links.csv" << false;
        QTest::newRow("html") << "html"
                              << "Brambin links.html" << false;
        QTest::newRow("json") << "json"
                              << "Brambin links.json" << true;
        // Matching is case-sensitive, so CSV falls through to JSON.
        QTest::newRow("upper case") << "CSV"
                                    << "Brambin links.json" << true;
        QTest::newRow("empty") << ""
                               << "Brambin links.json" << true;
    }
    void formatNames()
    {
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(bool, isJson);
        // With one link, the CSV and HTML outputs both differ from the JSON, so the equality in
        // the last check shows which branch ran.
        const QList<SavedLink> links = {link("https://a.example/", "A", "Dev", 0)};
        QCOMPARE(Exporter::fileName(format), fileName);
        QCOMPARE(Exporter::data(links, format) == Exporter::json(links), isJson);
    }

    // An exported HTML file read back gives every address, title, folder and date (whole seconds) again.
    void htmlRoundTrip()
    {
        const QList<SavedLink> links = {
            link("https://a.example/?x=1&y=\"2\"", "Tom & Jerry <3> \"quoted\"", "Fun & Games", 1700000000999),
            link("https://b.example/", "Bee", "Inbox", 1600000000000),
            link("https://c.example/", "Sea", "Fun & Games", 1500000000000),
            link("https://d.example/", "Dee", "Bookmarks Bar Archive", 0),
        };
        // The exported bytes are decoded as UTF-8 and handed to the importer under the label
        // "Imported".
        const BookmarkSource source =
            BookmarkImporter::html(QString::fromUtf8(Exporter::data(links, "html")), "Imported");
        QCOMPARE(source.bookmarks.size(), links.size());
        // Folders come back grouped: Bookmarks Bar Archive, Fun & Games (two links), Inbox.
        const QList<int> order = {3, 0, 2, 1};
        for (int i = 0; i < order.size(); ++i) {
            const SavedLink& sent = links.at(order.at(i));
            const ImportedBookmark& back = source.bookmarks.at(i);
            QCOMPARE(back.url, sent.url);
            QCOMPARE(back.title, sent.title);
            // The importer reports the folder as optional, so the sent folder is wrapped to match.
            QCOMPARE(back.folder, std::optional<QString>(sent.folder));
            // ADD_DATE keeps only whole seconds, so 1700000000999 ms comes back as 1700000000 s.
            QCOMPARE(back.added, std::optional<QDateTime>(IsoDate::wholeSeconds(sent.savedAt)));
        }
    }
};

// Runs the slots under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestExporter)
#include "TestExporter.moc"
