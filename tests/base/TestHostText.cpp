#include "base/Graphemes.h"
#include "base/HostText.h"

#include <QTest>
#include <QUrl>
#include <random>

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

    // The quick test that spares most addresses the parser must never take an address the parser refuses:
    // over addresses built near its edges (odd schemes, ports, labels, IPv4 and IDN forms, characters after
    // the host), the site key is the one the parser's verdict gives.
    void sameVerdictAsTheParser()
    {
        const QStringList schemes = {"https", "http", "HTTP", "h-t+t.p", "1http", "", "ht tp", "\u00e9"};
        const QStringList separators = {"://", "://", "://", "://", ":/", "//", ":///"};
        const QStringList users = {"", "", "", "", "me@", "a:b@", "@"};
        const QStringList labels = {"github", "www", "a",    "ab--c",     "xn--nxasmq6b",    "-a",
                                    "a-",     "a_b", "A9-z", "xn--",      "xn--a-",          "XN--99999999",
                                    "0x7f",   "999", "1",    "",          "\u00fcber",       "a%41",
                                    "a b",    "a~b", "com",  "localhost", QString(63, u'a'), QString(64, u'a')};
        const QStringList hosts = {"1.2.3.4", "0x7f.1", "999.1.1.1", "[::1]", "[zz]", "127.1"};
        const QStringList ports = {"", "", "", ":80", ":", ":65535", ":65536", ":123456", ":8a", ":0"};
        // Characters after the host, awkward ones included: controls, spaces, escapes, brackets, text outside
        // ASCII and halves of surrogate pairs.
        const QString restChars =
            QStringLiteral("/?#%[]@:a Z09-._~{}|\\^`<>\"\u0000\u0001\u007f\u00e9\u3007\U0001F600") + QChar(0xD800) +
            QChar(0xDC00);
        std::mt19937 random(7);
        auto pick = [&](const QStringList& from) { return from.at(int(random() % from.size())); };
        for (int round = 0; round < 50'000; ++round) {
            QString host;
            if (random() % 8 == 0) {
                host = pick(hosts);
            } else {
                QStringList parts;
                for (unsigned n = 1 + random() % 3; n > 0; --n)
                    parts.append(pick(labels));
                host = parts.join(u'.');
            }
            QString rest;
            for (unsigned n = random() % 6; n > 0; --n)
                rest += restChars.at(int(random() % restChars.size()));
            const QString address = pick(schemes) + pick(separators) + pick(users) + host + pick(ports) + rest;
            const QString expected = QUrl(address).isValid() ? HostText::siteKeyIfValid(address) : QString();
            QCOMPARE(HostText::siteKey(address), expected);
        }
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
