#include "base/Graphemes.h"
#include "base/HostText.h"

#include <QTest>

class TestHostText : public QObject
{
    Q_OBJECT
private slots:
    // The host is taken from the text as written: letter case and percent escapes survive, and only a
    // parsable address with an authority has one.
    void host_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("siteKey");
        QTest::newRow("plain") << "https://github.com/a/b"
                               << "github.com"
                               << "github.com";
        QTest::newRow("capitals kept") << "https://GitHub.com/x"
                                       << "GitHub.com"
                                       << "GitHub.com";
        QTest::newRow("www anywhere") << "https://www.news.www.example.org"
                                      << "www.news.www.example.org"
                                      << "news.example.org";
        QTest::newRow("port and user") << "http://me:pw@Example.com:8080/p?q#f"
                                       << "Example.com"
                                       << "Example.com";
        QTest::newRow("query right after host") << "https://a.com?x=/y"
                                                << "a.com"
                                                << "a.com";
        QTest::newRow("ipv6") << "http://[::1]:52770/mcp"
                              << "::1"
                              << "::1";
        QTest::newRow("percent escapes kept") << "https://ex%41mple.com/"
                                              << "ex%41mple.com"
                                              << "ex%41mple.com";
        QTest::newRow("no authority") << "mailto:someone@example.com"
                                      << ""
                                      << "";
        QTest::newRow("not an address") << "not a url"
                                        << ""
                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void host()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(QString, siteKey);
        QCOMPARE(HostText::of(address), host);
        QCOMPARE(HostText::siteKey(address), siteKey);
    }

    // Counting and cutting never split what a reader sees as one character.
    void graphemes()
    {
        const QString flagAndAccent = QStringLiteral("\U0001F1EB\U0001F1F7e\u0301x"); // flag, e + accent, x
        QCOMPARE(Graphemes::count(flagAndAccent), 3);
        QCOMPARE(Graphemes::left(flagAndAccent, 2), QStringLiteral("\U0001F1EB\U0001F1F7e\u0301"));
        QCOMPARE(Graphemes::left(flagAndAccent, 5), flagAndAccent);
        QCOMPARE(Graphemes::left(flagAndAccent, 0), QString());
        QCOMPARE(Graphemes::count(u""), 0);
    }
};

QTEST_GUILESS_MAIN(TestHostText)
#include "TestHostText.moc"
