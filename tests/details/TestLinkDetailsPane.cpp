#include "../links/LinksFixture.h"
#include "base/Prefs.h"
#include "design/ScreenStyles.h"
#include "design/controls/ConfirmSheet.h"
#include "design/controls/ExpandableTitle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SheetHost.h"
#include "design/effects/SlideFade.h"
#include "details/SummaryBoxState.h"
#include "details/view/BulkSummary.h"
#include "details/view/LinkDetailsPane.h"
#include "details/view/NoteEditor.h"
#include "details/view/SummaryBox.h"
#include "filing/FilingDispatch.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "links/view/BulkBar.h"
#include "motion/Motion.h"
#include "store/LinkArchive.h"
#include "support/EventCount.h"
#include "support/HeardNotices.h"
#include "support/Part.h"
#include "support/PassTime.h"
#include "support/ScriptedModelServer.h"
#include "widgets/PreviewCard.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsEffect>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// One inspector over a store, drawn offscreen; confirmations answer `answer` and are recorded.
struct InspectorFixture : LinksFixture
{
    Motion motion{h.defaults};
    std::function<bool()> modelAvailable = [this] { return modelThere; };
    bool modelThere = false;
    std::function<void(QObject*, std::function<void()>)> watchModel;
    std::function<void(QObject*, bool)> waitForModel;
    bool answer = true;
    bool realQuestions = false; // the desktop's own question box instead of the recorded answer
    QStringList asked;
    std::unique_ptr<LinkDetailsPane> inspector;

    LinkDetailsPane& show(const SavedLink& link)
    {
        inspector = std::make_unique<LinkDetailsPane>(
            LinkDetailsPane::Services{*h.store,
                                      nav,
                                      h.defaults,
                                      ControlKit{motion, h.clock},
                                      h.scheduler,
                                      pasteboard,
                                      notice,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      {},
                                      modelAvailable,
                                      QStringLiteral("No model here."),
                                      realQuestions ? LinkDetailsPane::Confirm()
                                                    : [this](const QString& title, const QString& message,
                                                             const QString& action) {
                                                          asked << title << message << action;
                                                          return answer;
                                                      },
                                      watchModel,
                                      waitForModel},
            link);
        inspector->resize(DS::Style::detailsPane.width, 600);
        inspector->show();
        return *inspector;
    }

    // The inspector over one link, "A", whose note is `note`, after a click on "Show all".
    LinkDetailsPane& showAllOf(const QString& note)
    {
        SavedLink a = link("A");
        a.note = note;
        open({a});
        LinkDetailsPane& shown = show(byTitle("A"));
        QTest::mouseClick(part<QAbstractButton>(&shown, "showWholeNote"), Qt::LeftButton);
        return shown;
    }
};

} // namespace

class TestLinkDetailsPane : public QObject
{
    Q_OBJECT
private slots:
    // Typing keeps the caret where it is while the store takes the text after each pause; switching links
    // hands over the text at once and never copies it to the other link.
    void typingANote()
    {
        InspectorFixture f;
        SavedLink b = f.link("B");
        b.note = QStringLiteral("note of B");
        f.open({f.link("A"), b});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QPlainTextEdit* note = inspector.findChild<QPlainTextEdit*>("noteEditor");
        QCOMPARE(note->placeholderText(), "Add a note…");
        QTest::keyClicks(note, QStringLiteral("hello"));
        QVERIFY(!f.byTitle("A").note);
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("A").note, QStringLiteral("hello"));
        QCOMPARE(note->textCursor().position(), 5);
        QTest::keyClick(note, Qt::Key_Left);
        QTest::keyClicks(note, QStringLiteral("!"));
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("A").note, QStringLiteral("hell!o"));
        QCOMPARE(note->textCursor().position(), 5);
        QCOMPARE(note->toPlainText(), "hell!o");

        QTest::keyClicks(note, QStringLiteral("X"));
        inspector.setLink(f.byTitle("B"));
        QCOMPARE(f.byTitle("A").note, QStringLiteral("hell!Xo"));
        QCOMPARE(note->toPlainText(), "note of B");
        f.h.scheduler.advance(1s);
        QCOMPARE(f.byTitle("B").note, QStringLiteral("note of B"));

        note->selectAll();
        QTest::keyClick(note, Qt::Key_Delete);
        inspector.hide(); // the column goes: nothing typed waits
        QVERIFY(!f.byTitle("B").note.has_value());
    }

    // The plain header, folder and details of an active link; the folder menu leaves out the link's own
    // folder and moves the link.
    void activeLink()
    {
        InspectorFixture f;
        f.h.defaults.setValue(QStringLiteral("linkPreviews"), false);
        SavedLink a = f.link("A");
        a.url = QStringLiteral("https://www.a.example/path");
        a.source = QStringLiteral("Firefox");
        f.open({a, f.link("B", "News")});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        const QStringList texts = inspector.texts();
        for (const char* expected :
             {"a.example/path", "Unread · plucked from Firefox", "Folder", "Note", "Details", "Plucked", "Opened",
              "Not yet", "From", "Firefox", "Dev", "Ctrl+Enter open in Firefox"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!texts.contains(QStringLiteral("Archived")));
        QVERIFY(inspector.button(QStringLiteral("Open in Firefox (Ctrl+Enter)")));
        QVERIFY(inspector.button(QStringLiteral("Pin to favorites (Ctrl+P)")));

        inspector.button(QStringLiteral("Dev"))->click();
        QMenu* menu = inspector.findChild<QMenu*>("folderMenu");
        QVERIFY(menu);
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        QCOMPARE(items, QStringList{QStringLiteral("News")});
        menu->actions().first()->trigger();
        QCOMPARE(f.byTitle("A").folder, "News");
        QVERIFY2(inspector.texts().contains(QStringLiteral("News")), qPrintable(inspector.texts().join('|')));

        inspector.button(QStringLiteral("Pin to favorites (Ctrl+P)"))->click();
        QVERIFY(f.byTitle("A").pin);
        QVERIFY(inspector.button(QStringLiteral("Unpin (Ctrl+P)")));
        inspector.button(QStringLiteral("Read"))->click();
        QCOMPARE(f.nav.viewing(), f.byTitle("A").id);
    }

    // Tab goes through the inspector as it reads, top to bottom and left to right within a row, however its
    // controls were made (the card's Open, made for each link, comes before the note); a second link's rebuilt
    // controls keep that order.
    void tabFollowsTheColumn()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.summary = QStringLiteral("A short summary of the page.");
        f.open({a, f.link("B", "News")});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        inspector.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&inspector));
        for (const QString& title : {QStringLiteral("A"), QStringLiteral("B")}) {
            inspector.setLink(f.byTitle(title));
            // Tab from nothing focused starts at the top.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            QTest::keyClick(&inspector, Qt::Key_Tab);
            QWidget* first = QApplication::focusWidget();
            QVERIFY(first);
            QList<QWidget*> visited;
            QStringList places;
            int presses = 0;
            for (QWidget* now = first; now && !visited.contains(now) && presses < 40;
                 now = QApplication::focusWidget(), ++presses) {
                // The scroll area that holds the column is where the chain starts, not a place in it.
                if (!qobject_cast<QAbstractScrollArea*>(now) || qobject_cast<QPlainTextEdit*>(now)) {
                    visited.append(now);
                    const QPoint at = now->mapTo(&inspector, now->rect().center());
                    places << QStringLiteral("%1 at %2,%3")
                                  .arg(now->accessibleName().isEmpty() ? now->objectName() : now->accessibleName())
                                  .arg(at.x())
                                  .arg(at.y());
                }
                QTest::keyClick(now, Qt::Key_Tab);
            }
            QVERIFY2(visited.contains(inspector.findChild<QWidget*>("noteEditor")), qPrintable(places.join(" | ")));
            QVERIFY2(visited.size() >= 2, qPrintable(places.join(" | ")));
            for (qsizetype i = 1; i < visited.size(); ++i) {
                const QPoint before = visited.at(i - 1)->mapTo(&inspector, visited.at(i - 1)->rect().center());
                const QPoint after = visited.at(i)->mapTo(&inspector, visited.at(i)->rect().center());
                const bool sameRow = std::abs(after.y() - before.y()) <= 4;
                QVERIFY2(sameRow ? after.x() > before.x() : after.y() > before.y(), qPrintable(places.join(" | ")));
            }
        }
    }

    // One link after another, active, archived and pinned, with previews on and off: the column shows each in
    // the controls it has (none made or destroyed past the first of each header), and nothing of the link
    // before stays on show.
    void showsEachLinkInTheSameControls_data()
    {
        QTest::addColumn<bool>("previews");
        QTest::newRow("previews") << true;
        QTest::newRow("plain header") << false;
    }
    void showsEachLinkInTheSameControls()
    {
        QFETCH(bool, previews);
        InspectorFixture f;
        f.h.defaults.setValue(QStringLiteral("linkPreviews"), previews);
        f.h.defaults.setValue(QStringLiteral("archiveDays"), qint64(30));
        SavedLink old = f.link("Old", "News");
        old.archivedAt = f.h.clock.now();
        SavedLink pinned = f.link("Pinned");
        pinned.pin = 0;
        pinned.source = QStringLiteral("Firefox");
        f.open({f.link("A"), old, pinned});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QList<QPointer<QObject>> parts;
        for (QObject* object : inspector.findChildren<QObject*>())
            parts << object;
        for (const char* title : {"Old", "Pinned", "A", "Old", "A"}) {
            inspector.setLink(f.byTitle(QString::fromLatin1(title)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(std::all_of(parts.begin(), parts.end(), [](const auto& p) { return !p.isNull(); }), title);
            const QStringList texts = inspector.texts();
            const bool archived = QByteArray(title) == "Old";
            const QList<ExpandableTitle*> heading = inspector.findChildren<ExpandableTitle*>();
            QCOMPARE(heading.size(), 1);
            QCOMPARE(heading.first()->text(), QString::fromLatin1(title));
            QCOMPARE(texts.contains(QStringLiteral("In the Archive · was in News")), archived);
            QCOMPARE(texts.contains(QStringLiteral("Dev")), !archived);
            QCOMPARE(texts.contains(QStringLiteral("Firefox")), QByteArray(title) == "Pinned");
            QCOMPARE(inspector.button(QStringLiteral("Restore")) != nullptr, archived);
            QCOMPARE(inspector.button(QStringLiteral("Copy link")) != nullptr, !archived);
            QCOMPARE(inspector.button(QStringLiteral("Unpin (Ctrl+P)")) != nullptr, QByteArray(title) == "Pinned");
        }
        // The buttons act on the link shown now.
        inspector.button(QStringLiteral("Pin to favorites (Ctrl+P)"))->click();
        QVERIFY(f.byTitle("A").pin);
        QVERIFY(!f.byTitle("Old").pin);
    }

    // Another link shown changes in the note field only what differs: a reader hears each change of the field's
    // text, and one falling behind drops what it has not reached, a notice among it. Ctrl+Z there never brings
    // the other link's words into this link's note.
    void anotherLinkKeepsAnEmptyNoteFieldAsItIs()
    {
        InspectorFixture f;
        f.open({f.link("A"), f.link("B")});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        auto* note = part<QPlainTextEdit>(&inspector, "noteEditor");
        QTest::keyClicks(note, QStringLiteral("draft"));
        QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(note, Qt::Key_Delete);
        f.h.scheduler.advance(1s);
        QVERIFY(!f.byTitle("A").note);

        QSignalSpy changes(note->document(), &QTextDocument::contentsChange);
        inspector.setLink(f.byTitle("B"));
        QCOMPARE(changes.size(), 0);

        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->toPlainText(), QString());
        f.h.scheduler.advance(1s);
        QVERIFY(!f.byTitle("B").note);
        QVERIFY(!f.byTitle("A").note);
    }

    // Each link shown looks on screen as the inspector drawn whole: the parts drawn again for it are all that
    // differ, whether the card keeps its height or not.
    void anotherLinkOnScreen()
    {
        InspectorFixture f;
        SavedLink pinned = f.link("Pinned", "News");
        pinned.pin = 0;
        SavedLink wordy = f.link("A title long enough to take a few lines of the card, and a few words more");
        wordy.url = QStringLiteral("https://elsewhere.example/a/page");
        f.open({f.link("A"), f.link("B"), pinned, wordy});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QVERIFY(QTest::qWaitForWindowExposed(&inspector));
        const auto onScreen = [&] {
            return inspector.screen()
                ->grabWindow(inspector.winId(), 0, 0, inspector.width(), inspector.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto whole = [&] { return inspector.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QTRY_COMPARE(onScreen(), whole());
        for (const QString& title : {QStringLiteral("B"), QStringLiteral("Pinned"), wordy.title, QStringLiteral("A")}) {
            inspector.setLink(f.byTitle(title));
            QTRY_COMPARE(onScreen(), whole());
        }
    }

    // An archived link shows where it was and its deletion date, offers Restore and a delete that asks first;
    // cancelling keeps it, confirming deletes it with the notice, and a link restored meanwhile is kept.
    void archivedLink()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.archivedAt = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        SavedLink b = a;
        b.id = QUuid::createUuid();
        b.title = QStringLiteral("B");
        f.h.defaults.setValue(QStringLiteral("archiveDays"), qint64(30));
        f.open({a, b});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QVERIFY(inspector.texts().contains(QStringLiteral("In the Archive · was in Dev")));
        QVERIFY(!inspector.findChild<QMenu*>("folderMenu"));
        QVERIFY(!inspector.button(QStringLiteral("Copy link")));
        QVERIFY(inspector.button(QStringLiteral("Restore")));

        QAbstractButton* remove = inspector.button(QStringLiteral("Delete forever"));
        f.answer = false;
        remove->click();
        QCOMPARE(f.asked, (QStringList{"Delete this link forever?", "“A” will be gone for good. This can't be undone.",
                                       "Delete Forever"}));
        QVERIFY(f.h.store->find(a.id));
        f.answer = true;
        inspector.button(QStringLiteral("Delete forever"))->click();
        QVERIFY(!f.h.store->find(a.id));
        QCOMPARE(f.notice.shown.last().text, "Deleted forever");

        LinkDetailsPane& second = f.show(f.byTitle("B"));
        QAbstractButton* removeB = second.button(QStringLiteral("Delete forever"));
        f.store().linkArchive().restore(f.byTitle("B"), true);
        removeB->click(); // the old button of the archived state, pressed after the restore
        QVERIFY(f.h.store->find(b.id));
    }

    // The summary box follows the model, the summarising set and the hidden hint.
    void summaryBox()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        f.open({a});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        SummaryBox* box = inspector.findChild<SummaryBox*>("summaryBox");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Unavailable));
        QCOMPARE(box->contentText(), "No model here.");
        part<QAbstractButton>(box, "hideButton")->click();
        QVERIFY(f.h.defaults.boolValue(QStringLiteral("hideSummaryHint")));
        QVERIFY(box->isHidden());
        f.modelThere = true;
        inspector.setLink(f.byTitle("A"));
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Summarise));
        QVERIFY(box->isVisibleTo(&inspector));
    }

    // While the summary is being written the bars shimmer; the summary that then arrives fades in over 0.25 s,
    // and one taken away fades out. Another link's summary shows at once. Under reduced motion nothing sweeps
    // or fades.
    void summaryArrives_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void summaryArrives()
    {
        QFETCH(bool, reduced);
        InspectorFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), !reduced);
        f.h.defaults.setValue(QStringLiteral("aiSorting"), true);
        SavedLink other = f.link("B");
        other.summary = QStringLiteral("Summary of B.");
        f.open({f.link("A", SavedLink::kInbox), other});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        SummaryBox* box = inspector.findChild<SummaryBox*>("summaryBox");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Working));
        QCOMPARE(box->shimmering(), !reduced);

        SavedLink a = f.byTitle("A");
        a.summary = QStringLiteral("Summary of A.");
        inspector.setLink(a);
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Summary));
        QCOMPARE(box->textOpacity(), reduced ? 1.0 : 0.0);
        f.h.clock.advance(125ms);
        if (!reduced)
            QVERIFY(box->textOpacity() > 0.3 && box->textOpacity() < 1);
        f.h.clock.advance(125ms);
        QCOMPARE(box->textOpacity(), 1.0);

        inspector.setLink(f.byTitle("B"));
        QCOMPARE(box->contentText(), QStringLiteral("Summary of B."));
        QCOMPARE(box->textOpacity(), 1.0);

        // Taken away, the summary fades out while the box already shows what comes instead.
        SavedLink b = f.byTitle("B");
        b.summary.reset();
        inspector.setLink(b);
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Unavailable));
        QCOMPARE(box->leavingOpacity(), reduced ? 0.0 : 1.0);
        f.h.clock.advance(125ms);
        if (!reduced)
            QVERIFY(box->leavingOpacity() > 0 && box->leavingOpacity() < 0.7);
        f.h.clock.advance(125ms);
        QCOMPARE(box->leavingOpacity(), 0.0);
    }

    // A summary written by a model server on this computer arrives in the inspector: "Summarise" starts it, the
    // bars show while the server works, and the sentence shows once its answer comes.
    void summaryFromLocalModel()
    {
        InspectorFixture f;
        ScriptedModelServer server;
        const QString sentence = QStringLiteral("A guide to the temples and gardens of Kyoto.");
        server.answer = [&](const QJsonObject&) {
            return QString::fromUtf8(QJsonDocument(QJsonObject{{"text", sentence}}).toJson(QJsonDocument::Compact));
        };
        server.delayMs = 50;
        LoopbackHttp http(f.h.scheduler);
        LocalModel model(http);
        FilingDispatch filing(Sorter::Services{&model, {}}, f.h.defaults);
        f.h.writeLinks({f.link("A")});
        f.h.store = std::make_unique<LinkStore>(f.h.services());
        filing.follow(*f.h.store);
        f.h.store->start();
        f.modelAvailable = [&] { return model.isAvailable(); };
        f.watchModel = [&](QObject* context, std::function<void()> changed) {
            QObject::connect(&model, &LocalModel::availabilityChanged, context, std::move(changed));
        };
        model.use(std::nullopt, {});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        SummaryBox* box = inspector.findChild<SummaryBox*>("summaryBox");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Unavailable));
        // The server is found: the box offers a summary at once.
        model.use(ModelServerApi::Server{ModelServerApi::Dialect::Ollama, QUrl(server.url(""))}, "llama3.2");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Summarise));

        auto* summarise = part<QAbstractButton>(box, "summariseButton");
        QTest::mouseClick(summarise, Qt::LeftButton, {}, summarise->rect().center());
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Working));
        QVERIFY(QTest::qWaitFor([&] { return box->state().content == SummaryBoxState::Content::Summary; }, 20'000));
        QCOMPARE(box->contentText(), sentence);
        QCOMPARE(f.byTitle("A").summary.value_or(QString()), sentence);
        QCOMPARE(ScriptedModelServer::user(server.chatRequests().value(0)),
                 QStringLiteral("Title: A\nSite: a.example"));
        f.inspector.reset();
        f.h.store.reset();
    }

    // A summary the server cannot write (it answers 500 to the request and to the retry) is not silent: the box
    // says why, a reader hears it once, and "Summarise" stays to ask again, which clears the failure.
    void failedSummaryToldWithWhy()
    {
        InspectorFixture f;
        ScriptedModelServer server;
        server.respond = [](const QJsonObject&) {
            return std::optional(ScriptedModelServer::json(QJsonObject{}, 500));
        };
        LoopbackHttp http(f.h.scheduler);
        LocalModel model(http);
        FilingDispatch filing(Sorter::Services{&model, {}}, f.h.defaults);
        f.h.writeLinks({f.link("A")});
        f.h.store = std::make_unique<LinkStore>(f.h.services());
        filing.follow(*f.h.store);
        f.h.store->start();
        f.modelAvailable = [&] { return model.isAvailable(); };
        model.use(ModelServerApi::Server{ModelServerApi::Dialect::Ollama, QUrl(server.url(""))}, "llama3.2");
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        SummaryBox* box = inspector.findChild<SummaryBox*>("summaryBox");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Summarise));

        HeardNotices reader;
        auto* summarise = part<QAbstractButton>(box, "summariseButton");
        QTest::mouseClick(summarise, Qt::LeftButton, {}, summarise->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return box->state().content == SummaryBoxState::Content::Failed; }, 20'000));
        const QString why = QStringLiteral("Couldn't write a summary: The model server answered 500.");
        QCOMPARE(box->contentText(), why);
        QVERIFY(summarise->isVisible());
        QCOMPARE(reader.said, QStringList{why});
        QCOMPARE(server.chatRequests().size(), 2);

        server.respond = nullptr;
        server.answer = [](const QJsonObject&) {
            return QString::fromUtf8(
                QJsonDocument(QJsonObject{{"text", "A guide to the temples and gardens of Kyoto."}})
                    .toJson(QJsonDocument::Compact));
        };
        QTest::mouseClick(summarise, Qt::LeftButton, {}, summarise->rect().center());
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Working));
        QVERIFY(QTest::qWaitFor([&] { return box->state().content == SummaryBoxState::Content::Summary; }, 20'000));
        QCOMPARE(reader.said, QStringList{why});
        f.inspector.reset();
        f.h.store.reset();
    }

    // While the summary box shows that it waits for a model, model servers are looked for every few seconds,
    // however long nothing ran: a server started meanwhile is found and the box offers a summary.
    void summaryBoxWaitsForModel()
    {
        InspectorFixture f;
        ScriptedModelServer server;
        server.stop();
        LoopbackHttp http(f.h.scheduler);
        LocalModel model(http);
        f.h.defaults.setValue(LocalModelFinder::kServerKey, server.url(""));
        LocalModelFinder finder(http, model, f.h.defaults, f.h.scheduler);
        const auto looked = [&] {
            return QTest::qWaitFor([&] { return finder.looked() && !finder.looking(); }, 20'000);
        };
        finder.look();
        QVERIFY(looked());
        QVERIFY(passTime(f.h.scheduler, 8 * LocalModelFinder::kLookEvery, [&] { return finder.looking(); }));
        f.open({f.link("A")});
        f.modelAvailable = [&] { return model.isAvailable(); };
        f.watchModel = [&](QObject* context, std::function<void()> changed) {
            QObject::connect(&model, &LocalModel::availabilityChanged, context, std::move(changed));
        };
        f.waitForModel = [&](QObject* box, bool waiting) { finder.setWaiting(box, waiting); };
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        SummaryBox* box = inspector.findChild<SummaryBox*>("summaryBox");
        QCOMPARE(int(box->state().content), int(SummaryBoxState::Content::Unavailable));
        QVERIFY(looked());

        QVERIFY(server.restart());
        f.h.scheduler.advance(LocalModelFinder::kLookWhileWaiting);
        QVERIFY(QTest::qWaitFor([&] { return box->state().content == SummaryBoxState::Content::Summarise; }, 20'000));
        f.inspector.reset();
    }

    // The bar acts on the links it is given: Open asks from eleven, counting those links; Move to leaves out
    // the shared folder and empties the pick; in the Archive a cancelled delete keeps everything and a confirmed
    // one takes the deleted links out of the pick.
    void bulkBar()
    {
        InspectorFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 11; ++i)
            links << f.link(QString(QChar('A' + i)));
        links << f.link("Z", "News");
        f.open(links);
        BulkActions actions(f.store(), f.pasteboard, f.notice);
        BulkBar bar(
            f.store(), actions,
            [&f](const QString& title, const QString&, const QString& action) {
                f.asked << title << action;
                return f.answer;
            },
            ControlKit{f.motion, f.h.clock});
        QSignalSpy cleared(&bar, &BulkBar::clearPick);
        QSignalSpy unpicked(&bar, &BulkBar::unpick);
        const QList<SavedLink> eleven = f.store().links().mid(0, 11);
        bar.setLinks(eleven, false);
        QVERIFY(bar.button(QStringLiteral("11 selected")));
        f.answer = false;
        bar.button(QStringLiteral("Open"))->click();
        QCOMPARE(f.asked, (QStringList{"Open 11 links?", "Open 11 Tabs"}));
        QVERIFY(f.workspace.opened.isEmpty());
        QVERIFY(bar.button(QStringLiteral("Mark read")));

        QStringList items;
        for (QAction* action : bar.findChild<QMenu*>("moveMenu")->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("News"), "", "New Folder…", "Let Brambin Sort Them"}));
        bar.findChild<QMenu*>("moveMenu")->actions().first()->trigger();
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.folder == "News"; }).size(), 12);

        f.store().linkArchive().archive(BulkActions::ids(f.store().links().mid(0, 2)));
        const QList<SavedLink> two = f.store().links().mid(0, 2);
        bar.setLinks(two, true);
        f.asked.clear();
        bar.button(QStringLiteral("Delete forever"))->click();
        QCOMPARE(f.asked, (QStringList{"Delete 2 links forever?", "Delete 2 Links Forever"}));
        QCOMPARE(f.store().links().size(), 12);
        QVERIFY(unpicked.isEmpty());
        f.answer = true;
        bar.button(QStringLiteral("Delete forever"))->click();
        QCOMPARE(f.store().links().size(), 10);
        QCOMPARE(unpicked.size(), 1);
        QCOMPARE(unpicked.first().first().value<QSet<QUuid>>(), BulkActions::ids(two));
    }

    // The bar rises from the pane's bottom edge while it fades in, and sinks and fades out when no links are left,
    // keeping its last content and letting clicks through on the way; its shadows travel with it. Under
    // reduced motion it comes and goes at once. A narrow pane squeezes it to fit.
    void bulkBarComesAndGoes_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void bulkBarComesAndGoes()
    {
        QFETCH(bool, reduced);
        InspectorFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), !reduced);
        f.open({f.link("A"), f.link("B")});
        BulkActions actions(f.store(), f.pasteboard, f.notice);
        QWidget pane;
        pane.resize(800, 500);
        auto* bar = new BulkBar(f.store(), actions, {}, ControlKit{f.motion, f.h.clock}, &pane);
        QWidget* shadow = pane.findChild<QWidget*>("bulkBarShadow");
        pane.show();
        QVERIFY(!bar->isVisible());
        const auto restTop = [&] { return pane.height() - BulkBar::kBottom - bar->height(); };
        const auto shadowAround = [&] {
            return shadow->geometry().contains(bar->geometry()) &&
                   shadow->geometry().center() == bar->geometry().center();
        };

        bar->setLinks(f.store().links(), false);
        QVERIFY(bar->isVisible() && shadow->isVisible());
        QVERIFY(bar->button(QStringLiteral("2 selected")));
        if (!reduced) {
            QVERIFY(bar->y() >= pane.height()); // starts out of sight below the bottom edge
            QVERIFY(bar->graphicsEffect()->isEnabled());
            f.h.clock.advance(120ms);
            bar->slide().step();
            QVERIFY(bar->y() > restTop() && bar->y() < pane.height());
            QVERIFY(bar->slide().shown() > 0.2 && bar->slide().shown() < 1);
            f.h.clock.advance(2s);
            bar->slide().step();
        }
        QCOMPARE(bar->y(), restTop());
        QVERIFY(qAbs(bar->x() + bar->width() / 2 - pane.width() / 2) <= 1);
        QVERIFY(!bar->graphicsEffect()->isEnabled());
        QVERIFY(shadowAround());
        QVERIFY(!bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
        // A little short: the buttons show their icons alone, named in their tooltips, and the count stays whole.
        const int wide = bar->width();
        QVERIFY(!bar->compact());
        pane.resize(wide + 2 * 8 - 20, 500);
        QCoreApplication::sendPostedEvents();
        QVERIFY(bar->compact());
        QAbstractButton* open = bar->button(QStringLiteral("Open"));
        QCOMPARE(open->width(), open->sizeHint().width());
        QCOMPARE(open->toolTip(), QStringLiteral("Open"));
        QAbstractButton* count = bar->button(QStringLiteral("2 selected"));
        QCOMPARE(count->width(), count->sizeHint().width());
        QVERIFY(bar->width() < wide - 20);
        QCOMPARE(bar->y(), restTop());
        // Much narrower: the count gives way too, and each item stays inside the capsule.
        pane.resize(300, 500);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bar->width(), 300 - 2 * 8);
        QVERIFY(count->width() < count->sizeHint().width());
        QVERIFY(bar->button(QStringLiteral("Archive"))->geometry().right() < bar->width());
        pane.resize(wide + 2 * 8, 500);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!bar->compact());
        QCOMPARE(bar->width(), wide);

        bar->setLinks({}, false);
        if (!reduced) {
            QVERIFY(bar->isVisible());
            QVERIFY(bar->button(QStringLiteral("2 selected")));
            QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
            f.h.clock.advance(120ms);
            bar->slide().step();
            QVERIFY(bar->y() > restTop());
            QVERIFY(shadowAround());
            f.h.clock.advance(2s);
            bar->slide().step();
        }
        QVERIFY(!bar->isVisible() && !shadow->isVisible());
    }

    // The bulk summary draws its texts into a 290-wide column.
    void bulkSummary()
    {
        InspectorFixture f;
        f.open({f.link("A"), f.link("B")});
        BulkSummary summary(f.h.store->links(), nullptr);
        summary.resize(DS::Style::bulkSummary.width, 600);
        QCOMPARE(summary.width(), 290);
        QVERIFY(!summary.grab().isNull());

        // A picked link with no title is listed by its address.
        const auto drawn = [&f](const QString& title) {
            SavedLink a = f.h.store->links().first();
            a.title = title;
            BulkSummary one({a, f.h.store->links().last()}, nullptr);
            one.resize(DS::Style::bulkSummary.width, 300);
            return one.grab().toImage();
        };
        QCOMPARE(drawn(QString()), drawn(QStringLiteral("https://a.example/")));
    }

    // The preview card is as tall as its content at the width the column gives it, also when the column
    // scrolls (its scroll bar takes width) and the title wraps to three lines: the host row stays inside.
    void previewCardHoldsItsContent()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.title = QStringLiteral("Understanding the scheduler of a modern kernel, from first principles to tuning");
        a.summary = QStringLiteral("A long walk through run queues, fairness, latency targets and the knobs that "
                                   "change them, with measurements on real machines.");
        a.note = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix");
        a.source = QStringLiteral("Firefox");
        f.open({a});
        LinkDetailsPane& inspector = f.show(f.h.store->links().first());
        QCoreApplication::processEvents();
        PreviewCard* card = inspector.findChild<PreviewCard*>("previewCard");
        QVERIFY(card->title()->shownHeight(card->title()->width()) >= 3 * 18);
        QCOMPARE(card->height(), card->heightForWidth(card->width()));
        const QRect open = part<QAbstractButton>(card, "open")->geometry();
        QVERIFY(open.bottom() < card->height() - PreviewCard::kShadowRoom.bottom());
        QVERIFY(open.top() > card->title()->geometry().bottom());
    }

    // A change of the link shown by someone else shows at once; the preview card is drawn again only when
    // something it shows changed.
    void followsChangesOfTheLinkShown_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cardDrawn");
        QTest::newRow("title") << "title" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("note") << "note" << false;
    }
    void followsChangesOfTheLinkShown()
    {
        QFETCH(QString, change);
        QFETCH(bool, cardDrawn);
        InspectorFixture f;
        f.open({f.link("A"), f.link("B")});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QCoreApplication::processEvents();
        PreviewCard* card = inspector.findChild<PreviewCard*>("previewCard");
        EventCount paints(QEvent::Paint);
        paints.watch(card);
        const QUuid id = f.id('A');
        if (change == QLatin1String("title"))
            f.store().change([&](LibraryEdit& edit) {
                return edit.edit(id, [](SavedLink& link) { link.title = QStringLiteral("A, renamed"); });
            });
        else if (change == QLatin1String("folder"))
            f.store().edits().move(f.byTitle("A"), QStringLiteral("Home"));
        else
            f.store().edits().setNote(f.byTitle("A"), QStringLiteral("a note"));
        QCoreApplication::processEvents();
        QCOMPARE(inspector.link(), *f.store().find(id));
        QCOMPARE(card->title()->text(), f.store().find(id)->title);
        QCOMPARE(inspector.texts().contains(QStringLiteral("Home")), change == QLatin1String("folder"));
        QCOMPARE(paints.count > 0, cardDrawn);
    }

    // A note too long to lay out at once shows its beginning, read only, with "Show all"; the stored note
    // stays whole. The beginning stops a little way into a word too long for many lines. "Show all" puts the
    // whole note in the field for editing, and the next link's short note shows as always.
    void longNoteShowsItsBeginning_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<qsizetype>("shown");
        QString lines;
        while (lines.size() < LinkDetailsPane::kNoteShownAtMost + 5'000)
            lines += QStringLiteral("a line of a long note\n");
        QTest::newRow("lines") << lines << LinkDetailsPane::kNoteShownAtMost;
        const QString first = QStringLiteral("A few words, then ");
        QTest::newRow("one long word") << first + QString(LinkDetailsPane::kNoteShownAtMost + 5'000, u'w')
                                       << first.size() + LinkDetailsPane::kWordShownAtMost;
    }
    void longNoteShowsItsBeginning()
    {
        QFETCH(QString, word);
        QFETCH(qsizetype, shown);
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.note = word;
        SavedLink b = f.link("B");
        b.note = QStringLiteral("short");
        f.open({a, b});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        auto* note = part<QPlainTextEdit>(&inspector, "noteEditor");
        auto* showAll = part<QAbstractButton>(&inspector, "showWholeNote");
        QVERIFY(note->isReadOnly());
        QVERIFY(showAll->isVisible());
        QCOMPARE(showAll->text(), QStringLiteral("Show all"));
        QCOMPARE(note->toPlainText(), word.left(shown) + QStringLiteral("…"));
        inspector.hide(); // hands over what waits: nothing was typed
        QCOMPARE(f.byTitle("A").note, word);

        inspector.show();
        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(!note->isReadOnly());
        QVERIFY(!showAll->isVisible());
        QCOMPARE(note->toPlainText(), word);
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("!"));
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("A").note, word + QStringLiteral("!"));

        inspector.setLink(f.byTitle("B"));
        QCOMPARE(note->toPlainText(), QStringLiteral("short"));
        QVERIFY(!note->isReadOnly());
        QVERIFY(!showAll->isVisible());
    }

    // "Show all" on a note of many parts puts it in a part per turn of the event loop: the field is read only
    // until the whole note is in, keeps no undo step of it, and takes typing at its end; another link shown
    // meanwhile gets none of the parts still to come, and its own note can be undone as before.
    void wholeNoteComesInParts()
    {
        QString lines;
        for (int n = 0; lines.size() < 301'000; ++n)
            lines += QStringLiteral("line %1 of a long note\n").arg(n);
        lines += QStringLiteral("🙂 the end");
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.note = lines;
        SavedLink b = f.link("B");
        b.note = QStringLiteral("short");
        f.open({a, b});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        auto* note = part<QPlainTextEdit>(&inspector, "noteEditor");
        auto* showAll = part<QAbstractButton>(&inspector, "showWholeNote");

        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(!showAll->isVisible());
        QVERIFY(note->isReadOnly());
        QVERIFY(note->toPlainText().size() < lines.size());
        QVERIFY(lines.startsWith(note->toPlainText()));
        QTRY_VERIFY(!note->isReadOnly());
        QCOMPARE(note->toPlainText(), lines);
        QVERIFY(!note->document()->isUndoAvailable());
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("!"));
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("A").note, lines + QStringLiteral("!"));

        // Shown again from its beginning, then another link before the rest is in.
        inspector.setLink(f.byTitle("B"));
        inspector.setLink(f.byTitle("A"));
        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(note->isReadOnly());
        inspector.setLink(f.byTitle("B"));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(note->toPlainText(), QStringLiteral("short"));
        QVERIFY(!note->isReadOnly());
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("?"));
        QCOMPARE(note->toPlainText(), QStringLiteral("short?"));
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->toPlainText(), QStringLiteral("short"));
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("B").note, QStringLiteral("short"));
        QCOMPARE(f.byTitle("A").note, lines + QStringLiteral("!"));
    }

    // A whole note put in the field part by part shows each CR LF line end as one line break, wherever a part ends:
    // a CR and its LF in two parts made two, an empty line the note does not have.
    void wholeNoteKeepsItsLineEnds_data()
    {
        QTest::addColumn<qsizetype>("crAt");
        QTest::newRow("CR ending the first piece") << NoteEditor::kPiece - 1;
        QTest::newRow("CR 99,999 letters in") << qsizetype(99'999);
    }
    void wholeNoteKeepsItsLineEnds()
    {
        QFETCH(qsizetype, crAt);
        // Long enough to go in part by part.
        QString paragraph;
        while (paragraph.size() < LinkDetailsPane::kNotePart)
            paragraph += QStringLiteral("word ");
        const QString text = paragraph.left(crAt) + QStringLiteral("\r\n") + paragraph + QStringLiteral("\r\nthe end");
        InspectorFixture f;
        auto* note = part<QPlainTextEdit>(&f.showAllOf(text), "noteEditor");
        QTRY_VERIFY(!note->isReadOnly());
        QCOMPARE(note->blockCount(), 3);
        QCOMPARE(note->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // A whole note of one word of a million letters (laid out at once, no frame showed it for minutes) shows its
    // beginning at the field's top and its end at the bottom once scrolled there. It goes back to the store as it
    // was, and what is copied or typed across the places where the word was parted is the word's own.
    void hugeWordShowsWhole()
    {
        QString word = QStringLiteral("start");
        while (word.size() < 1'000'000)
            word += QStringLiteral("abcdefghij");
        word += QStringLiteral("end");
        InspectorFixture f;
        LinkDetailsPane& inspector = f.showAllOf(word);
        auto* note = part<QPlainTextEdit>(&inspector, "noteEditor");
        QTRY_VERIFY(!note->isReadOnly());
        const auto shownAt = [note](int y) {
            const QTextCursor at = note->cursorForPosition(QPoint(note->viewport()->width() / 2, y));
            const QTextLine line = at.block().layout()->lineForTextPosition(at.positionInBlock());
            return at.block().text().mid(line.textStart(), line.textLength());
        };
        QVERIFY2(shownAt(12).startsWith(QStringLiteral("start")), qPrintable(shownAt(12)));
        note->setFocus();
        QTest::keyClick(note, Qt::Key_End, Qt::ControlModifier);
        const int bottom = note->cursorRect().center().y();
        QVERIFY2(shownAt(bottom).endsWith(QStringLiteral("end")), qPrintable(shownAt(bottom)));
        QVERIFY(note->viewport()->rect().contains(note->cursorRect()));
        inspector.hide();
        QCOMPARE(f.byTitle("A").note, word);
        inspector.show();

        // The letters on either side of the first place the word was parted (the field's position `seam`, the
        // word's `at`), and that place.
        const QTextBlock second = note->document()->firstBlock().next();
        QVERIFY(second.isValid());
        const int seam = second.position();
        const int at = note->document()->firstBlock().length() - 1;
        QTextCursor across(note->document());
        across.setPosition(seam - 3);
        across.setPosition(seam + 3, QTextCursor::KeepAnchor);
        note->setTextCursor(across);
        QTest::keyClick(note, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), word.mid(at - 2, 5));
        QTextCursor caret(note->document());
        caret.setPosition(seam);
        note->setTextCursor(caret);
        QTest::keyClick(note, Qt::Key_Backspace);
        QTest::keyClick(note, Qt::Key_Delete);
        QTest::keyClicks(note, QStringLiteral("!"));
        f.h.scheduler.advance(400ms);
        QCOMPARE(f.byTitle("A").note, word.left(at - 1) + QStringLiteral("!") + word.mid(at + 1));
    }

    // "View more" on a title of one endless word unfolds it whole, and the card grows with it: its host row
    // and open button stay below the last line. A long one unfolds once its lines are laid out aside.
    void unfoldedTitleGrowsTheCard_data()
    {
        QTest::addColumn<int>("letters");
        QTest::newRow("3,000 letters") << 3'000;
        QTest::newRow("20,000 letters") << 20'000;
    }
    void unfoldedTitleGrowsTheCard()
    {
        QFETCH(int, letters);
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.title = QString(letters, u'm');
        f.open({a});
        LinkDetailsPane& inspector = f.show(f.h.store->links().first());
        QCoreApplication::processEvents();
        PreviewCard* card = part<PreviewCard>(&inspector, "previewCard");
        ExpandableTitle* title = card->title();
        const int folded = card->height();
        QTest::mouseClick(title->button(), Qt::LeftButton);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        f.h.clock.advance(1s);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(title->expanded());
        QVERIFY(title->height() >= title->fullHeight(title->width()));
        QVERIFY(card->height() > folded + int(title->fullHeight(title->width())) / 2);
        QCOMPARE(card->height(), card->heightForWidth(card->width()));
        QVERIFY(part<QAbstractButton>(card, "open")->geometry().top() > title->geometry().bottom());
        QVERIFY(part<QAbstractButton>(card, "open")->geometry().bottom() <
                card->height() - PreviewCard::kShadowRoom.bottom());
    }

    // At the column's width the texts fit whole: the key hints take a line each when a long browser name will
    // not fit beside "Space read", and where an archived link was wraps in its box.
    void textsFit()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.source = QStringLiteral("AI assistant");
        SavedLink b = f.link("B", "Reading list for the long winter evenings");
        b.archivedAt = f.h.clock.now();
        f.open({a, b});
        LinkDetailsPane& inspector = f.show(f.byTitle("A"));
        QCoreApplication::processEvents();
        const auto label = [&](const QString& start) -> TokenLabel* {
            for (TokenLabel* l : inspector.findChildren<TokenLabel*>()) {
                if (l->isVisible() && QString(l->text()).remove(QChar(0x2068)).remove(QChar(0x2069)).startsWith(start))
                    return l;
            }
            return nullptr;
        };
        for (const QString& hint : {QStringLiteral("Space read"), QStringLiteral("Ctrl+Enter open in AI assistant")}) {
            TokenLabel* l = label(hint);
            QVERIFY2(l, qPrintable(hint));
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(hint));
        }
        QVERIFY(label("Space read")->geometry().bottom() < label("Ctrl+Enter")->geometry().top());

        inspector.setLink(f.byTitle("B"));
        QCoreApplication::processEvents();
        TokenLabel* where = label("In the Archive · was in Reading list");
        QVERIFY(where);
        QVERIFY(where->height() >= where->heightForWidth(where->width()));
        QVERIFY(where->heightForWidth(where->width()) > where->sizeHint().height());
    }

    // A link with no title is named by its address in the inspector.
    void noTitleShowsTheAddress()
    {
        InspectorFixture f;
        SavedLink a = f.link("A");
        a.title.clear();
        f.open({a});
        QCOMPARE(f.show(f.h.store->links().first()).findChild<PreviewCard*>("previewCard")->title()->text(),
                 QStringLiteral("https://a.example/"));
        f.h.defaults.setValue(QStringLiteral("linkPreviews"), false);
        LinkDetailsPane& plain = f.show(f.h.store->links().first());
        QCOMPARE(plain.findChild<ExpandableTitle*>()->text(), QStringLiteral("https://a.example/"));
    }

    // Deleting forever asks in a sheet over the window with the question as its title; Cancel is the default,
    // so Return keeps the link. A direction override in the title reorders nothing in the question.
    void deleteForeverDefaultsToCancel()
    {
        InspectorFixture f;
        f.realQuestions = true;
        SavedLink a = f.link("A");
        a.title = QStringLiteral("invoice \u202Efdp.exe");
        a.archivedAt = f.h.clock.now();
        f.open({a});
        LinkDetailsPane& inspector = f.show(f.h.store->links().first());
        auto seen = std::make_shared<QStringList>();
        QTimer::singleShot(0, &inspector, [seen, &inspector] {
            auto* sheet = qobject_cast<ConfirmSheet*>(SheetHost::current(&inspector));
            if (!sheet)
                return;
            QWidget* focus = sheet->focusWidget() ? sheet->focusWidget() : sheet;
            *seen << sheet->title() << sheet->message() << focus->property("text").toString();
            QTest::keyClick(focus, Qt::Key_Return);
            // A sheet that Return left open would wait for ever.
            if (sheet->isOpen())
                sheet->reject();
        });
        QTest::mouseClick(inspector.button(QStringLiteral("Delete forever")), Qt::LeftButton);
        QCOMPARE(seen->value(0), QStringLiteral("Delete this link forever?"));
        QCOMPARE(seen->value(1), QStringLiteral("“invoice fdp.exe” will be gone for good. This can't be undone."));
        QCOMPARE(seen->value(2), QStringLiteral("Cancel"));
        QVERIFY(f.h.store->find(a.id));
    }
};

QTEST_MAIN(TestLinkDetailsPane)
#include "TestLinkDetailsPane.moc"
