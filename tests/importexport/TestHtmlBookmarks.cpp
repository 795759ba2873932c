/*
 * Tests the HTML bookmark reader in three ways. Its tag scanner is compared match for match with
 * an equivalent regular expression over awkward inputs. The importer's output is flattened into
 * text rows and checked against expected rows. Its cleaning of titles, addresses and headings is
 * compared with the page reader's on seeded random input. A last test feeds long runs of unclosed
 * openers and expects no bookmarks. The helpers turn results into string lists so that a single
 * QCOMPARE shows any difference row by row.
 */
#include "capture/PageReader.h"
#include "importexport/BookmarkImporter.h"
#include "importexport/HtmlBookmarks.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// One line per bookmark: "address | title | folder | seconds", "-" for an absent folder or date.
QStringList lines(const BookmarkSource& source)
{
    // Rows keep the order of source.bookmarks, so each expected list also checks order. "-" stands
    // only for an absent folder or date, so an empty folder name prints as an empty field instead.
    QStringList out;
    for (const ImportedBookmark& b : source.bookmarks)
        out << QStringLiteral("%1 | %2 | %3 | %4")
                   .arg(b.url, b.title, b.folder.value_or(QStringLiteral("-")),
                        b.added ? QString::number(b.added->toSecsSinceEpoch()) : QStringLiteral("-"));
    return out;
}

// Matches as "kind@start-end[groups]", the same shape for the scanner and the regular expression.
QStringList describe(const QList<HtmlBookmarks::Match>& matches)
{
    QStringList out;
    for (const HtmlBookmarks::Match& m : matches) {
        QString groups;
        switch (m.kind) {
        case HtmlBookmarks::Match::Kind::Heading:
            groups = "H[" + m.heading.toString() + "]";
            break;
        case HtmlBookmarks::Match::Kind::OpenList:
            groups = "DL";
            break;
        case HtmlBookmarks::Match::Kind::CloseList:
            groups = "/DL";
            break;
        case HtmlBookmarks::Match::Kind::Link:
            // A link shows three groups: the HREF value, the attribute text after its closing
            // quote, and the link text. These mirror the pattern's groups 2, 3 and 4 in the other
            // overload.
            groups = "A[" + m.address.toString() + "][" + m.attributes.toString() + "][" + m.text.toString() + "]";
            break;
        }
        // For example, "<DL>" at the very start of the text prints "DL@0-4".
        out << QStringLiteral("%1@%2-%3").arg(groups).arg(m.start).arg(m.end);
    }
    return out;
}

QStringList describe(const QString& text, const QRegularExpression& pattern)
{
    QStringList out;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString groups;
        // Group 1 exists only in the heading alternative, so a start of at least 0 marks a heading
        // even when its text is empty, as in "<H3></H3>".
        if (m.capturedStart(1) >= 0)
            groups = "H[" + m.captured(1) + "]";
        else if (m.captured(0).toUpper() == "<DL>")
            groups = "DL";
        else if (m.captured(0).toUpper() == "</DL>")
            groups = "/DL";
        else
            groups = "A[" + m.captured(2) + "][" + m.captured(3) + "][" + m.captured(4) + "]";
        // capturedEnd is one past the last character, so the scanner's end must use the same
        // convention for the rows to compare equal.
        out << QStringLiteral("%1@%2-%3").arg(groups).arg(m.capturedStart(0)).arg(m.capturedEnd(0));
    }
    return out;
}

} // namespace

class TestHtmlBookmarks : public QObject
{
    Q_OBJECT
private slots:
    // Where a link's attributes hold no quoted '>' and no other quotes than HREF's, the scanner finds exactly
    // the matches of the pattern <H3[^>]*>(.*?)</H3>|<DL>|</DL>|<A\s[^>]*?HREF="([^"]*)"([^>]*)>(.*?)</A>,
    // including lazy groups over line breaks, HREF after other attributes, and openers that never close.
    void scannerMatchesPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("export") << "<DL><p>\n<DT><H3 ADD_DATE=\"1\">Work</H3>\n<DL><p>\n<DT><A HREF=\"https://a/\" "
                                   "ADD_DATE=\"5\">A</A>\n</DL><p>\n</DL><p>";
        QTest::newRow("lower case") << "<dl><dt><h3>x</h3><dl><dt><a href=\"u\">t</a></dl></dl>";
        QTest::newRow("mixed case") << "<Dl><H3>x</h3><A Href=\"u\" add_date=\"2\">t</a></dL>";
        QTest::newRow("date first") << "<A ADD_DATE=\"9\" HREF=\"u\" ICON=\"data:x\">t</A>";
        QTest::newRow("line breaks") << "<A\nHREF=\"u\"\n>multi\nline</A><H3>\nname\n</H3>";
        // Under UseUnicodePropertiesOption, \s also matches U+00A0 and U+2028, so the scanner must
        // accept them as the break after "A".
        QTest::newRow("no-break space") << QString("<a\u00a0href=\"u\">t</a><a\u2028href=\"v\">w</a>");
        // \s requires a white-space character after A, so "<AHREF", a bare "<A>" and "<ABBR" yield
        // no link.
        QTest::newRow("no space after A") << "<AHREF=\"u\">t</A><A>t</A><ABBR HREF=\"u\">x</A>";
        // The address group [^"]* may hold '>', unlike the other groups, so this link still
        // matches with address "a>b".
        QTest::newRow("gt inside address") << "<A HREF=\"a>b\" X>t</A>";
        // The lazy prefix stops at the first HREF, so the address becomes `x HREF=` and `y"` lands
        // in the attribute group.
        QTest::newRow("two HREFs") << "<A HREF=\"x HREF=\"y\">t</A>";
        // The lazy text group runs on to the next "</A>", so the "<DL>" and the second opener
        // become part of the first link's text.
        QTest::newRow("link never closed") << "<A HREF=\"u\">t <DL> <A HREF=\"v\">w</A>";
        QTest::newRow("heading never closed") << "<H3>open <DL><A HREF=\"u\">t</A> </DL>";
        // The heading's text swallows the "<DL>" and the whole link up to "</H3>"; only the final
        // "<DL>" matches on its own.
        QTest::newRow("heading closed late") << "<H3>a<DL><A HREF=\"u\">t</A></H3><DL>";
        QTest::newRow("link in link") << "<A HREF=\"u\"><A HREF=\"v\">w</A></A>";
        // Only the exact "<DL>" and "</DL>" match; "<DL class=x>", "<DL >" and "</DL >" do not.
        QTest::newRow("lists with attributes") << "<DL class=x><DL ><DL></DL ></DL>";
        QTest::newRow("double opener") << "<<A HREF=\"u\">t</A><<DL>";
        // <H3[^>]*> accepts "<H30>" as a heading opener, while "<H4>" matches nothing.
        QTest::newRow("H30") << "<H30>x</H3><H4>y</H4>";
        QTest::newRow("empty pieces") << "<A HREF=\"\"></A><H3></H3>";
        QTest::newRow("cut at the end") << "<A HREF=\"u\">t</";
        // The leading mark shifts every offset by one.
        QTest::newRow("byte-order mark") << QString("\ufeff<DL><A HREF=\"u\">t</A></DL>");
    }
    void scannerMatchesPattern()
    {
        QFETCH(QString, text);
        // Static, so the pattern is compiled once for all rows.
        static const QRegularExpression pattern(
            "<H3[^>]*>(.*?)</H3>|<DL>|</DL>|<A\\s[^>]*?HREF=\"([^\"]*)\"([^>]*)>(.*?)</A>",
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
                QRegularExpression::UseUnicodePropertiesOption);
        QCOMPARE(describe(HtmlBookmarks::matches(text)), describe(text, pattern));
    }

    // Folders come from the innermost named heading whose list holds the link; root headings in any case
    // name nothing; dates come only from ADD_DATE after HREF; titles and addresses are cleaned, an empty
    // title becomes the address as written; malformed pieces are skipped without losing the rest.
    void read_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("expected");
        // The toolbar heading names no folder even in upper case. After the Work list closes, B
        // falls back to no folder.
        QTest::newRow("toolbar root in any case")
            << "<DL><p><DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">BOOKMARKS bar</H3><DL><p>"
               "<DT><A HREF=\"https://a/\">A</A><DT><H3>Work</H3><DL><p><DT><A HREF=\"https://w/\">W</A></DL><p>"
               "<DT><A HREF=\"https://b/\">B</A></DL><p></DL>"
            << QStringList{"https://a/ | A | - | -", "https://w/ | W | Work | -", "https://b/ | B | - | -"};
        // Once the lists of Three and Two close, O is back in One's list.
        QTest::newRow("innermost of three")
            << "<DL><H3>One</H3><DL><H3>Two</H3><DL><H3>Three</H3><DL><A HREF=\"https://d/\">D</A></DL></DL>"
               "<A HREF=\"https://o/\">O</A></DL></DL>"
            << QStringList{"https://d/ | D | Three | -", "https://o/ | O | One | -"};
        QTest::newRow("root inside a folder keeps the folder")
            << "<DL><H3>Trip</H3><DL><H3>Favorites</H3><DL><A HREF=\"https://t/\">T</A></DL></DL></DL>"
            << QStringList{"https://t/ | T | Trip | -"};
        // C gets 12 despite the unparsable lower-case add_date before it. D and E have values that
        // give no date.
        QTest::newRow("dates") << "<A HREF=\"https://a/\" ADD_DATE=\"1700000000\">A</A>"
                                  "<A ADD_DATE=\"1700000000\" HREF=\"https://b/\">B</A>"
                                  "<A HREF=\"https://c/\" add_date=\"x\" ADD_DATE=\"12\">C</A>"
                                  "<A HREF=\"https://d/\" ADD_DATE=\"99999999999999999999\">D</A>"
                                  "<A HREF=\"https://e/\" ADD_DATE=\"253402300800\">E</A>"
                               << QStringList{"https://a/ | A | - | 1700000000", "https://b/ | B | - | -",
                                              "https://c/ | C | - | 12", "https://d/ | D | - | -",
                                              "https://e/ | E | - | -"};
        // The first link has no text, so its title is the address exactly as written, with spaces
        // and "&amp;" kept, while its url is trimmed and decoded. Tags are stripped, and runs of
        // white space, including tab and no-break space, become single spaces.
        QTest::newRow("cleaning") << "<A HREF=\" https://q/?a=1&amp;b=2 \"></A>"
                                     "<A HREF=\"https://t/\">Tom &amp; Jerry &amp;lt; <b>bold</b></A>"
                                     "<A HREF=\"https://s/\">  Two  spaces\there </A>"
                                     "<A HREF=\"https://n/\">a\u00a0b</A>"
                                  << QStringList{"https://q/?a=1&b=2 |  https://q/?a=1&amp;b=2  | - | -",
                                                 "https://t/ | Tom & Jerry &lt; bold | - | -",
                                                 "https://s/ | Two spaces here | - | -", "https://n/ | a b | - | -"};
        // Stray closing lists are ignored. A link before any list has no folder, and a list left
        // open still files F.
        QTest::newRow("unmatched close and early link")
            << "<A HREF=\"https://early/\">E</A></DL></DL><DL><H3>F</H3><DL><A HREF=\"https://f/\">F</A>"
            << QStringList{"https://early/ | E | - | -", "https://f/ | F | F | -"};
        // X comes before Waiting's list opens, so it stays in Outer.
        QTest::newRow("heading without its own list")
            << "<DL><H3>Outer</H3><DL><H3>Waiting</H3><A HREF=\"https://x/\">X</A><DL><A HREF=\"https://y/\">Y</A>"
            << QStringList{"https://x/ | X | Outer | -", "https://y/ | Y | Waiting | -"};
        // The heading cleans to an empty string but still names a folder, shown as an empty field.
        QTest::newRow("empty heading is a name")
            << "<DL><H3>Outer</H3><DL><H3> </H3><DL><A HREF=\"https://e/\">E</A></DL></DL></DL>"
            << QStringList{"https://e/ | E |  | -"};
        // The single-quoted HREF is still read, the link without an address is dropped, a
        // javascript address is kept, and the byte-order mark is ignored.
        QTest::newRow("malformed one among others")
            << QString(
                   "\ufeff<DL><A HREF=\"https://1/\">1</A><A HREF='https://bad/'>Bad</A><A HREF=\"https://2/\">2</A>"
                   "<A>no address</A><A HREF=\"javascript:void(0)\">JS</A></DL>")
            << QStringList{"https://1/ | 1 | - | -", "https://bad/ | Bad | - | -", "https://2/ | 2 | - | -",
                           "javascript:void(0) | JS | - | -"};
        QTest::newRow("nothing") << "<html><body>No links here</body></html>" << QStringList();
        // A tag is read attribute by attribute: a '>' inside a quoted value does not end it (Raindrop's COVER),
        // HREF may be quoted either way or not at all, and an "HREF=" inside another value is no address.
        QTest::newRow("raindrop cover")
            << "<DL><H3>Read</H3><DL><DT><A HREF=\"https://r/\" ADD_DATE=\"1700000000\" "
               "COVER=\"<img src=https://c/x.jpg>\">Raindrop title</A><DT><A HREF=\"https://s/\">Next</A></DL></DL>"
            << QStringList{"https://r/ | Raindrop title | Read | 1700000000", "https://s/ | Next | Read | -"};
        QTest::newRow("quotes of every kind")
            << "<A HREF='https://single/'>S</A><A HREF=https://bare/ ADD_DATE=12>B</A>"
               "<A TITLE=\"x HREF=&quot;https://fake/&quot;\" HREF = \"https://real/\">R</A>"
               "<A X=\">\" HREF=\"https://after/\">A</A>"
            << QStringList{"https://single/ | S | - | -", "https://bare/ | B | - | 12", "https://real/ | R | - | -",
                           "https://after/ | A | - | -"};
        // The unclosed NOTE quote does not hide the rest of the input: the tag still ends at the
        // following '>'.
        QTest::newRow("value that never closes")
            << "<A HREF=\"https://a/\" NOTE='open>Title</A><A HREF=\"https://b/\">B</A>"
            << QStringList{"https://a/ | Title | - | -", "https://b/ | B | - | -"};
        // Every character reference is decoded once, in titles, headings and addresses alike (Pocket writes
        // "&#039;"); what only looks like one stays as written.
        QTest::newRow("pocket")
            << "<DL><H3>Caf&eacute; &#x26; co</H3><DL><A HREF=\"https://p/it&#039;s\">It&#039;s Pocket&#8217;s "
               "&hellip; &#150; &copy;</A></DL></DL>"
            << QStringList{
                   QString::fromUtf8("https://p/it's | It's Pocket\u2019s \u2026 \u2013 \u00a9 | Caf\u00e9 & co | -")};
        // "&amp;amp;" becomes "&amp;" and stops there. &#0;, &#x110000; and &#xD800; each give
        // U+FFFD, and "&#65" without a semicolon still gives "A".
        QTest::newRow("references decoded once")
            << "<A HREF=\"https://q/?a=1&amp;amp;b\">&amp;lt;b&amp;gt; &lt;i&gt; &#0; &#x110000; &#xD800; &#65 "
               "&AElig;</A>"
            << QStringList{
                   QString::fromUtf8("https://q/?a=1&amp;b | &lt;b&gt; <i> \ufffd \ufffd \ufffd A \u00c6 | - | -")};
        QTest::newRow("not references")
            << "<A HREF=\"https://q/?x=1&copyright=2&y\">&nosuch; & &; &#; &#x; AT&amp T &Amp;</A>"
            << QStringList{"https://q/?x=1&copyright=2&y | &nosuch; & &; &#; &#x; AT&amp T &Amp; | - | -"};
    }
    void read()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, expected);
        // The source is built from text alone, so its id is "file" and its name is the one passed
        // in.
        const BookmarkSource source = BookmarkImporter::html(html, "Imported");
        QCOMPARE(source.id, QStringLiteral("file"));
        QCOMPARE(source.name, QStringLiteral("Imported"));
        // A file with no links at all still reports no problem.
        QVERIFY(!source.problem);
        QCOMPARE(lines(source), expected);
    }

    // Titles, addresses and headings with only the page reader's nine references are cleaned exactly as the
    // page reader cleans each one alone, whatever white space and stray characters sit at their edges.
    void cleaningMatchesPageReader()
    {
        // Pieces mix references, white-space kinds, a control character and a tag, so they can
        // land at the edges of each string.
        static const char16_t* const kPieces[] = {u"&amp;",   u"&",  u" ",      u"  ",     u"\t",     u"\u00a0",
                                                  u"\u2028",  u"x",  u"\u00e9", u"&quot;", u"\u0001", u"<b>",
                                                  u"&mdash;", u"\n", u"Word",   u"&nbsp;", u"&#39;",  u"&gt;"};
        // A fixed seed makes every run build the same input.
        QRandomGenerator random(7);
        auto fragment = [&random] {
            QString text;
            const int count = random.bounded(6);
            for (int i = 0; i < count; ++i)
                text += QString::fromUtf16(kPieces[random.bounded(int(std::size(kPieces)))]);
            // Quotes and '>' are removed so a fragment can neither end the HREF value nor close
            // the tag early.
            return text.remove(u'"').remove(u'>');
        };
        QString html;
        QStringList titles, addresses, headings;
        for (int i = 0; i < 3000; ++i) {
            // Every 50 links a heading and two lists open and never close. Each block therefore
            // nests inside the one before, and its heading is the innermost.
            if (i % 50 == 0) {
                QString heading = fragment().remove(u'<');
                headings << heading;
                html += "<DL><H3>" + heading + "</H3><DL>";
            }
            // The index keeps every title non-empty, so no title falls back to its address.
            const QString title = fragment().remove(u'<') + QString::number(i);
            const QString address = fragment().remove(u'<') + "https://e/" + QString::number(i);
            titles << title;
            addresses << address;
            html += "<A HREF=\"" + address + "\">" + title + "</A>\n";
        }
        const BookmarkSource source = BookmarkImporter::html(html, "Imported");
        // Equal sizes show that no link was dropped or split before the items are compared by
        // index.
        QCOMPARE(source.bookmarks.size(), titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(source.bookmarks.at(i).title, PageReader::text(titles.at(i)));
            QCOMPARE(source.bookmarks.at(i).url, PageReader::text(addresses.at(i)));
            // Integer division picks the heading of the link's block, e.g. link 120 gets heading
            // 2.
            const QString heading = PageReader::text(headings.at(i / 50));
            const bool root = QStringList{"bookmarks bar", "favorites"}.contains(heading.toLower());
            QCOMPARE(source.bookmarks.at(i).folder, root ? std::nullopt : std::optional<QString>(heading));
        }
    }

    // A hostile file of openers that never close is read in linear time instead of hanging the import.
    void unclosedOpenersStayLinear()
    {
        // None of the 100000 link openers has a "</A>" and no heading has a "</H3>". The tail
        // opens a tag and an HREF value that never end.
        const QString text = QStringLiteral("<A HREF=\"x\"><H3>").repeated(100000) + "<A X<A HREF=\"";
        QVERIFY(BookmarkImporter::html(text, "Imported").bookmarks.isEmpty());
        // The text has no '>' at all, so no tag can close.
        const QString noGreaterThan = QStringLiteral("<A <A HREF=\"x\" ").repeated(100000);
        QVERIFY(BookmarkImporter::html(noGreaterThan, "Imported").bookmarks.isEmpty());
        // Values opened with either quote kind never close before the single '>' at the very end.
        const QString openValues = QStringLiteral("<A X=\"<A Y='<A HREF=").repeated(100000) + ">";
        QVERIFY(BookmarkImporter::html(openValues, "Imported").bookmarks.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHtmlBookmarks)
#include "TestHtmlBookmarks.moc"
