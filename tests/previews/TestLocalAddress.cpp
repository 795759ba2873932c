/*
 * Checks the local-address rules of LocalAddress with four table-driven Qt tests. One judges a URL
 * by its host alone, one judges a parsed address against its blocks, one judges a URL together
 * with a list of resolved addresses, and one decides whether a redirect target may be followed.
 * Each _data slot builds named rows, and QTest feeds them one at a time into the slot of the same
 * name. That slot fetches the columns and compares a single call against the expected flag. No
 * network is touched, because resolved addresses are handed in as lists.
 */
#include "previews/LocalAddress.h"

#include <QTest>

using AddressList = QList<QHostAddress>;

class TestLocalAddress : public QObject
{
    Q_OBJECT
private slots:
    // Local names and every spelling of a local literal are caught without a lookup; public ones pass.
    void isLocalByHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::newRow("localhost") << "http://localhost/" << true;
        QTest::newRow("LOCALHOST") << "http://LOCALHOST:8080/" << true;
        QTest::newRow("localhost.") << "http://localhost./" << true;
        QTest::newRow("sub.localhost") << "http://app.localhost/" << true;
        QTest::newRow("foo.local") << "http://foo.local/" << true;
        QTest::newRow("foo.local.") << "http://foo.local./" << true;
        QTest::newRow("corp.internal") << "https://db.corp.internal/" << true;
        // An empty host and a file URL are both expected to count as local, so anything without a
        // public host is refused.
        QTest::newRow("no host") << "http:///path" << true;
        QTest::newRow("file") << "file:///etc/passwd" << true;
        // The next four rows write a loopback literal in short, single-decimal, hex and
        // leading-zero octal forms, so the check must not rely on dotted-quad text alone.
        QTest::newRow("127.1") << "http://127.1/" << true;
        QTest::newRow("decimal") << "http://2130706433/" << true;
        QTest::newRow("hex") << "http://0x7f.1/" << true;
        QTest::newRow("octal") << "http://0177.0.0.1/" << true;
        // IPv4-mapped IPv6 literals are judged by the embedded IPv4 address: a mapped private
        // address is local and a mapped public one is not.
        QTest::newRow("mapped") << "http://[::ffff:127.0.0.1]/" << true;
        QTest::newRow("mapped private") << "http://[::ffff:10.0.0.1]/" << true;
        QTest::newRow("v6 loopback") << "http://[::1]:3000/" << true;
        QTest::newRow("public name") << "https://example.com/" << false;
        // Matching is by whole trailing label, so localhost as the first label of a longer name,
        // or local inside a label, stays public.
        QTest::newRow("localhost as label") << "https://localhost.example.com/" << false;
        QTest::newRow("local inside name") << "https://notlocal/" << false;
        QTest::newRow("public v4") << "http://93.184.216.34/" << false;
        QTest::newRow("public v6") << "http://[2001:db8::1]/" << false;
        QTest::newRow("mapped public") << "http://[::ffff:192.0.2.1]/" << false;
    }
    void isLocalByHost()
    {
        QFETCH(QString, url);
        QFETCH(bool, local);
        // Only the URL is passed here, so the answer comes from the host text without any
        // resolution.
        QCOMPARE(LocalAddress::isLocal(QUrl(url)), local);
    }

    // The IPv4 and IPv6 tables hold exactly at the edges of each block.
    void isLocalAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        const std::pair<const char*, bool> rows[] = {
            {"0.0.0.0", true},         {"0.255.1.1", true},        {"10.1.2.3", true},
            {"127.0.0.1", true},       {"100.63.255.255", false},  {"100.64.0.0", true},
            {"100.127.255.255", true}, {"100.128.0.0", false},     {"172.15.255.255", false},
            {"172.16.0.0", true},      {"172.31.255.255", true},   {"172.32.0.0", false},
            {"169.254.1.1", true},     {"169.253.1.1", false},     {"192.168.0.1", true},
            {"192.169.0.1", false},    {"223.255.255.255", false}, {"224.0.0.1", true},
            {"255.255.255.255", true}, {"8.8.8.8", false},         {"::1", true},
            {"fe80::1", true},         {"ff02::1", true},          {"::", true},
            {"fc00::1", true},         {"fd12::1", true},          {"fe00::1", false},
            {"::ffff:10.0.0.1", true}, {"2001:db8::1", false},     {"::ffff:192.0.2.1", false},
        };
        // The address string doubles as the row name, so a failure report names the address.
        for (const auto& [address, local] : rows)
            QTest::newRow(address) << QString::fromLatin1(address) << local;
    }
    void isLocalAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        QHostAddress parsed;
        // Parsing must succeed first, so a typo in the table fails here instead of comparing an
        // invalid address.
        QVERIFY(parsed.setAddress(address));
        QCOMPARE(LocalAddress::isLocal(parsed), local);
    }

    // A name is judged by what it resolves to: unresolvable or partly local counts as local.
    void isLocalResolved_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<AddressList>("addresses");
        QTest::addColumn<bool>("local");
        const QHostAddress pub(QStringLiteral("93.184.216.34"));
        const QHostAddress pub6(QStringLiteral("2606:2800:220:1::1"));
        const QHostAddress loop(QStringLiteral("127.0.0.1"));
        const QHostAddress lan6(QStringLiteral("fd00::5"));
        // A name counts as local if any one of its resolved addresses is local, so a single LAN
        // IPv6 address among public ones is enough.
        QTest::newRow("public") << "https://example.com/" << AddressList{pub, pub6} << false;
        QTest::newRow("rebinds to loopback") << "https://evil.example/" << AddressList{loop} << true;
        QTest::newRow("one of many local") << "https://evil.example/" << AddressList{pub, lan6} << true;
        // An empty list means the lookup found nothing, and that is expected to count as local.
        QTest::newRow("unresolvable") << "https://nowhere.example/" << AddressList{} << true;
        // A local-looking name stays local even when all its resolved addresses are public, while
        // literal hosts ignore the empty list and are judged by the literal.
        QTest::newRow("local name") << "http://printer.local/" << AddressList{pub} << true;
        QTest::newRow("public literal") << "http://93.184.216.34/" << AddressList{} << false;
        QTest::newRow("local literal") << "http://10.0.0.1/" << AddressList{} << true;
    }
    void isLocalResolved()
    {
        QFETCH(QString, url);
        QFETCH(AddressList, addresses);
        QFETCH(bool, local);
        QCOMPARE(LocalAddress::isLocalResolved(QUrl(url), addresses), local);
    }

    // Redirects lead only to http(s), and to local addresses only when the download allows them.
    void allowsRedirect_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<bool>("follows");
        QTest::newRow("public") << "https://example.com/x" << false << true;
        // Scheme matching ignores case.
        QTest::newRow("HTTP in capitals") << "HTTP://example.com/x" << false << true;
        // The allowLocal flag alone decides whether a loopback target may be followed.
        QTest::newRow("to loopback refused") << "http://127.0.0.1/admin" << false << false;
        QTest::newRow("to loopback allowed") << "http://127.0.0.1/admin" << true << true;
        // Non-http schemes and an empty URL are refused even when local targets are allowed.
        QTest::newRow("ftp") << "ftp://example.com/x" << true << false;
        QTest::newRow("file") << "file:///etc/passwd" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }
    void allowsRedirect()
    {
        QFETCH(QString, target);
        QFETCH(bool, allowLocal);
        QFETCH(bool, follows);
        // Every row gets the same public resolved list, so only the target's own scheme and host
        // can change the answer.
        const AddressList resolved{QHostAddress(QStringLiteral("93.184.216.34"))};
        QCOMPARE(LocalAddress::allowsRedirect(QUrl(target), allowLocal, resolved), follows);
    }
};

QTEST_GUILESS_MAIN(TestLocalAddress)
#include "TestLocalAddress.moc"
