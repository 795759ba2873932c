#include "base/AppError.h"
#include "base/HostText.h"
#include "mcp/AgentSaves.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>

namespace {

// The answer of one addLink() call; `answered` stays false until `done` runs.
struct Answer
{
    bool answered = false;
    std::optional<QString> message;
};

Answer add(CaptureController& capture, const QString& text)
{
    auto answer = std::make_shared<Answer>();
    capture.addLink(text, [answer](std::optional<QString> message) {
        QVERIFY(!answer->answered);
        answer->answered = true;
        answer->message = std::move(message);
    });
    return *answer;
}

// Adds `text`, answers the title fetch with `title` and returns what addLink() answered.
std::optional<QString> addTitled(StoreHarness& h, const QString& text, const std::optional<QString>& title)
{
    auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    h.capture->addLink(text, [answer](std::optional<QString> message) { *answer = std::move(message); });
    if (!*answer)
        h.previewSource.answerTitle(title);
    if (!*answer)
        qFatal("addLink did not answer");
    return **answer;
}

SavedLink archived(SavedLink link)
{
    link.archivedAt = link.savedAt.addDays(1);
    return link;
}

AppError assistantRefusal(LinkStore& store, const QString& url, const std::optional<QString>& folder = {})
{
    try {
        AgentSaves::saveFromAssistant(store, url, std::nullopt, folder);
    } catch (const AppError& error) {
        return error;
    }
    return AppError(QStringLiteral("no error"));
}

const QString kNotAnAddress = QStringLiteral("That doesn't look like a web address.");

} // namespace

class TestAddingLinks : public QObject
{
    Q_OBJECT
private slots:
    // The short host of a link: only a leading lower-case "www." goes, and a text without a host is kept.
    void displayHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::newRow("www") << "https://www.example.com/a"
                             << "example.com";
        QTest::newRow("capital WWW kept") << "https://WWW.Example.com/"
                                          << "WWW.Example.com";
        QTest::newRow("inner www kept") << "https://news.www.example.org"
                                        << "news.www.example.org";
        QTest::newRow("percent escapes kept") << "http://www.ex%41mple.com:8080/"
                                              << "ex%41mple.com";
        QTest::newRow("no host") << "mailto:someone@example.com"
                                 << "mailto:someone@example.com";
        QTest::newRow("not an address, www") << "www.example.com/x"
                                             << "example.com/x";
    }
    void displayHost()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QCOMPARE(HostText::displayHost(address), host);
    }

    // What a typed address must be: an http(s) address whose host has a dot. Refusals answer at once, fetch
    // nothing and change nothing.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("local server") << "localhost:3000";
        QTest::newRow("other scheme") << "ftp://files.example.com/a";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " \n\t";
        QTest::newRow("no host") << "https:///path.html";
    }
    void refusedAddresses()
    {
        QFETCH(QString, text);
        StoreHarness h;
        h.open();
        const Answer answer = add(*h.capture, text);
        QVERIFY(answer.answered);
        QCOMPARE(answer.message, kNotAnAddress);
        QVERIFY(h.previewSource.titled.isEmpty());
        QVERIFY(h.store->links().isEmpty());
        QVERIFY(h.sync.calls.isEmpty());
    }

    // A typed address is trimmed, completed and saved as written, named by the page's title (or its short
    // host), previewed, filed, and confirmed with a notice.
    void savesTypedAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("pageTitle");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("previewed"); // the preview engine fetches only addresses written in lower case
        QTest::newRow("bare host with path and line breaks")
            << " \nexample.com/x \n"
            << std::optional<QString>("Example X") << "https://example.com/x"
            << "Example X" << true;
        QTest::newRow("capital scheme kept")
            << "HTTPS://Example.com/A" << std::optional<QString>("A") << "HTTPS://Example.com/A"
            << "A" << false;
        QTest::newRow("no title") << "http://www.example.org/page" << std::optional<QString>()
                                  << "http://www.example.org/page"
                                  << "example.org" << true;
        QTest::newRow("empty title") << "www.example.org" << std::optional<QString>("") << "https://www.example.org"
                                     << "example.org" << true;
    }
    void savesTypedAddress()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, pageTitle);
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(bool, previewed);
        StoreHarness h;
        h.writeLinks({StoreHarness::link(QStringLiteral("older"), QStringLiteral("Dev"))});
        h.open();

        QCOMPARE(addTitled(h, text, pageTitle), std::nullopt);
        h.scheduler.runDue();
        QCOMPARE(h.previewSource.titled, QStringList{url});
        QCOMPARE(h.store->links().size(), 2);
        const SavedLink& link = h.store->links().first();
        QCOMPARE(link.url, url);
        QCOMPARE(link.title, title);
        QCOMPARE(link.folder, SavedLink::kInbox);
        QCOMPARE(link.savedAt, h.clock.now());
        QVERIFY(!link.source && !link.sourceID);
        QCOMPARE(h.previewSource.fetched, previewed ? QStringList{url} : QStringList{});
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, QList<QUuid>{link.id});
        QVERIFY(h.filing.runs[0].allowNew);
        QCOMPARE(h.notice.shown.size(), 1);
        QCOMPARE(h.notice.shown[0].icon, QStringLiteral("hand-grabbing-duotone"));
        QCOMPARE(h.notice.shown[0].text, QStringLiteral("Saved “") + title + QStringLiteral("”"));
        QVERIFY(!h.notice.shown[0].undo);
    }

    // An address saved and active is refused before any fetch; one differing by a trailing slash is not the
    // same address.
    void alreadySaved()
    {
        StoreHarness h;
        SavedLink saved = StoreHarness::link(QStringLiteral("saved"), QStringLiteral("Dev"));
        saved.url = QStringLiteral("https://example.com/x");
        h.writeLinks({saved});
        h.open();

        const Answer answer = add(*h.capture, QStringLiteral("https://example.com/x"));
        QCOMPARE(answer.message, QStringLiteral("You've already saved this link."));
        QVERIFY(h.previewSource.titled.isEmpty());

        QCOMPARE(addTitled(h, QStringLiteral("https://example.com/x/"), std::nullopt), std::nullopt);
        QCOMPARE(h.store->links().size(), 2);
    }

    // A typed address whose link sits in the Archive is fetched first; a link saved another way while the
    // title was being fetched answers the typed address, with no second copy.
    void sameAddressComesBackOnce()
    {
        StoreHarness h;
        SavedLink old = archived(StoreHarness::link(QStringLiteral("old title"), QStringLiteral("Reading")));
        old.url = QStringLiteral("https://example.com/x");
        h.writeLinks({old});
        h.open();

        QCOMPARE(addTitled(h, QStringLiteral("example.com/x"), QStringLiteral("New title")), std::nullopt);
        QCOMPARE(h.previewSource.titled.size(), 1);
        QCOMPARE(h.store->links().size(), 1);

        // Saved by an agent during the fetch.
        const Answer pending = add(*h.capture, QStringLiteral("https://example.com/y"));
        QVERIFY(!pending.answered);
        const SavedLink agents = AgentSaves::saveFromAssistant(*h.store, QStringLiteral("https://example.com/y"));
        h.previewSource.answerTitle(QStringLiteral("Y"));
        QCOMPARE(h.store->links().size(), 2);
        QCOMPARE(h.store->links().first().id, agents.id);
    }

    // An agent's link is stored exactly as sent, into the folder it named (not filed, not summarised) or into
    // Inbox to be filed; it is announced with the agent's notice and gets no preview.
    void assistantSaves()
    {
        StoreHarness h;
        h.filing.summaries = true;
        h.writeLinks({StoreHarness::link(QStringLiteral("dev"), QStringLiteral("Dev"))});
        h.open();

        const SavedLink intoDev = AgentSaves::saveFromAssistant(*h.store, QStringLiteral("HTTPS://www.Example.com/a b"),
                                                                QStringLiteral(""), QStringLiteral("Dev"));
        QCOMPARE(h.store->links().first(), intoDev);
        QCOMPARE(intoDev.url, QStringLiteral("HTTPS://www.Example.com/a b"));
        QCOMPARE(intoDev.title, QStringLiteral("Example.com"));
        QCOMPARE(intoDev.folder, QStringLiteral("Dev"));
        QCOMPARE(intoDev.source, QStringLiteral("AI assistant"));
        QVERIFY(intoDev.updatedAt);
        QVERIFY(h.filing.runs.isEmpty());

        const SavedLink intoInbox = AgentSaves::saveFromAssistant(
            *h.store, QStringLiteral("http://intranet.example/page"), QStringLiteral(" A title "));
        h.scheduler.runDue();
        QCOMPARE(intoInbox.title, QStringLiteral(" A title "));
        QCOMPARE(intoInbox.folder, SavedLink::kInbox);
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, QList<QUuid>{intoInbox.id});

        QVERIFY(h.filing.summarised.isEmpty());
        QVERIFY(h.previewSource.fetched.isEmpty());
        QCOMPARE(h.notice.shown.size(), 2);
        QCOMPARE(h.notice.shown[1].icon, QStringLiteral("brain-duotone"));
        QCOMPARE(h.notice.shown[1].text, QStringLiteral("Your AI assistant saved a link"));
    }

    // An agent gets a readable refusal, and the library is untouched.
    void assistantRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::addColumn<QString>("message");
        const QString notHttp = QStringLiteral("url must be an http(s) address");
        QTest::newRow("no scheme") << "example.com/x" << std::optional<QString>() << notHttp;
        QTest::newRow("other scheme") << "javascript:alert(1)" << std::optional<QString>() << notHttp;
        // The rule of a typed address: a host with a dot, no control characters.
        QTest::newRow("no host") << "http:" << std::optional<QString>() << notHttp;
        QTest::newRow("host without a dot") << "http://intranet/page" << std::optional<QString>() << notHttp;
        QTest::newRow("line break") << "https://example.com/a\r\nb" << std::optional<QString>() << notHttp;
        QTest::newRow("unknown folder") << "https://example.com" << std::optional<QString>("Recipes")
                                        << "No folder called Recipes. Use list_folders.";
        QTest::newRow("Inbox") << "https://example.com" << std::optional<QString>("Inbox")
                               << "No folder called Inbox. Use list_folders.";
        QTest::newRow("case differs") << "https://example.com" << std::optional<QString>("dev")
                                      << "No folder called dev. Use list_folders.";
    }
    void assistantRefused()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<QString>, folder);
        QFETCH(QString, message);
        StoreHarness h;
        h.writeLinks({StoreHarness::link(QStringLiteral("dev"), QStringLiteral("Dev"))});
        h.open();
        QCOMPARE(assistantRefusal(*h.store, url, folder).message(), message);
        QCOMPARE(h.store->links().size(), 1);
        QVERIFY(h.sync.calls.isEmpty());
        QVERIFY(h.notice.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAddingLinks)
#include "TestAddingLinks.moc"
