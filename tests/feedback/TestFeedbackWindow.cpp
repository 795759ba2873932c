#include "base/Defaults.h"
#include "feedback/FeedbackSender.h"
#include "feedback/view/BugForm.h"
#include "feedback/view/DropZone.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackControls.h"
#include "feedback/view/FeedbackView.h"
#include "feedback/view/ReviewForm.h"
#include "feedback/view/ReviewPreview.h"
#include "feedback/view/ShotImages.h"
#include "feedback/view/SidePanel.h"
#include "feedback/view/SidebarFeedback.h"
#include "media/ScreenCapture.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/FixtureServer.h"
#include "support/Part.h"
#include "support/TestDirs.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace {

// Answers the file dialog with the files a test chose.
class ScriptedPicker final : public ImagePicker
{
public:
    void chooseImages(QWidget*, std::function<void(QStringList)> done) override
    {
        ++asked;
        if (!files.isEmpty())
            done(files);
    }
    QStringList files;
    int asked = 0;
};

// Holds the capture until the test answers it, as the user picking an area would.
class HeldCapture final : public ScreenCapture
{
public:
    void captureArea(QObject*, std::function<void(QImage)> done) override { pending = std::move(done); }
    bool unavailable() const override { return nothing; }
    std::function<void(QImage)> pending;
    bool nothing = false;
};

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QList<FeedbackForm::Detail> someDetails()
{
    return {FeedbackForm::Detail(QStringLiteral("Brambin 1.1")), FeedbackForm::Detail(QStringLiteral("AI sorting on")),
            FeedbackForm::Detail(QStringLiteral("Shortcut Ctrl+D"))};
}

} // namespace

class TestFeedbackWindow : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    QNetworkAccessManager m_network;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<Motion> m_motion;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<FeedbackSender> m_sender;
    ScriptedPicker m_picker;
    HeldCapture m_capture;
    std::unique_ptr<FeedbackCenter> m_center;

    FeedbackView& view() { return *part<FeedbackView>(m_center->window(), "feedbackView"); }
    SidePanel* side() { return part<SidePanel>(view(), "sidePanel"); }
    BugForm& bugForm() { return *qobject_cast<BugForm*>(view().content()); }
    ReviewForm& reviewForm() { return *qobject_cast<ReviewForm*>(view().content()); }

    FeedbackView& open(FeedbackKind kind)
    {
        m_center->show(kind);
        return view();
    }

    QString file(const QString& name, const QByteArray& bytes) { return m_dir->write(name, bytes); }

    void waitForAnswer()
    {
        QVERIFY(QTest::qWaitFor([this] { return !view().form().sending(); }, 10'000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        m_defaults = std::make_unique<Defaults>();
        m_motion = std::make_unique<Motion>(*m_defaults);
        m_server = std::make_unique<FixtureServer>();
        m_dir = std::make_unique<TestDir>();
        m_sender = std::make_unique<FeedbackSender>(
            m_network, m_scheduler, FeedbackSender::Options{m_server->url("/api/feedback"), m_dir->file("outbox")});
        m_picker = ScriptedPicker();
        m_capture.pending = nullptr;
        m_capture.nothing = false;
        m_center = std::make_unique<FeedbackCenter>(FeedbackCenter::Services{.defaults = *m_defaults,
                                                                             .kit = ControlKit{*m_motion, m_clock},
                                                                             .sender = m_sender.get(),
                                                                             .details = [] { return someDetails(); },
                                                                             .capture = &m_capture,
                                                                             .picker = &m_picker});
    }

    void cleanup()
    {
        m_center.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sender.reset();
        m_server.reset();
    }

    // One window, made once and centred then: every show puts an empty form of the kind in the same window,
    // where the user left it, and titles it; closing keeps it. Only the review records the ask as answered.
    void oneWindowFreshForms()
    {
        open(FeedbackKind::bug);
        QWidget* window = m_center->window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(880, 640));
        QCOMPARE(window->windowTitle(), QStringLiteral("Send feedback"));
        window->move(40, 50);
        const QPoint place = window->pos();
        part<FeedbackField>(bugForm(), "title")->setText(QStringLiteral("Half written"));

        open(FeedbackKind::idea);
        QCOMPARE(m_center->window(), window);
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->windowTitle(), QStringLiteral("Send feedback"));
        QCOMPARE(part<FeedbackField>(bugForm(), "title")->text(), QString());
        QCOMPARE(part<QLabel>(bugForm(), "heading")->text(), QStringLiteral("Request a feature"));
        QVERIFY(!m_defaults->boolValue(QStringLiteral("reviewAskDone")));

        m_center->close();
        QVERIFY(!window->isVisible());
        open(FeedbackKind::review);
        QCOMPARE(m_center->window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->windowTitle(), QStringLiteral("Write a review"));
        QVERIFY(m_defaults->boolValue(QStringLiteral("reviewAskDone")));
    }

    // Without the library read there is no window, but the kind is set and a review still answers the ask.
    void reviewWithoutStoreAnswersTheAsk()
    {
        FeedbackCenter early({.defaults = *m_defaults,
                              .kit = ControlKit{*m_motion, m_clock},
                              .sender = nullptr,
                              .details = {},
                              .capture = nullptr,
                              .picker = nullptr});
        early.show(FeedbackKind::review);
        QCOMPARE(early.kind(), FeedbackKind::review);
        QVERIFY(!early.window());
        QVERIFY(m_defaults->boolValue(QStringLiteral("reviewAskDone")));
    }

    // The sidebar's block: "Feedback" over Bug, Idea and Rate, each opening its kind; in a narrow sidebar the
    // pills stay equally wide and never narrower than their labels.
    void sidebarPills()
    {
        QList<FeedbackKind> shown;
        SidebarFeedback block([&shown](FeedbackKind kind) { shown << kind; }, ControlKit{*m_motion, m_clock});
        QCOMPARE(block.findChild<QLabel*>()->text(), QStringLiteral("Feedback"));
        QStringList labels;
        QStringList icons;
        for (FeedbackPill* pill : block.findChildren<FeedbackPill*>()) {
            labels << pill->text();
            icons << pill->iconName();
            QTest::mouseClick(pill, Qt::LeftButton);
        }
        QCOMPARE(labels, (QStringList{"Bug", "Idea", "Rate"}));
        QCOMPARE(icons, (QStringList{"bug-duotone", "lightbulb-duotone", "star-duotone"}));
        QCOMPARE(shown, (QList{FeedbackKind::bug, FeedbackKind::idea, FeedbackKind::review}));

        block.setFixedWidth(block.minimumSizeHint().width());
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        const QList<FeedbackPill*> pills = block.findChildren<FeedbackPill*>();
        QVERIFY(qAbs(pills[0]->width() - pills[2]->width()) <= 1);
        for (FeedbackPill* pill : pills)
            QVERIFY(pill->width() >= pill->minimumSizeHint().width());
    }

    // Switching between bug and idea keeps everything entered and attached; clicking the kind already shown
    // changes nothing at all.
    void kindSwitchKeepsEntries()
    {
        open(FeedbackKind::bug);
        part<FeedbackField>(bugForm(), "title")->setText(QStringLiteral("Tags"));
        part<FeedbackEditor>(bugForm(), "details")->edit()->setPlainText(QStringLiteral("Let me tag links."));
        view().add(picture({40, 30}, Qt::red));
        QTest::mouseClick(part<TextButton>(bugForm(), "replyToggle"), Qt::LeftButton);
        part<FeedbackField>(bugForm(), "otherEmail")->setText(QStringLiteral("ada@example.com"));

        QSignalSpy changes(m_center.get(), &FeedbackCenter::kindChanged);
        QTest::mouseClick(part<Segment>(bugForm(), "bug"), Qt::LeftButton);
        QCOMPARE(changes.size(), 0);

        QTest::mouseClick(part<Segment>(bugForm(), "idea"), Qt::LeftButton);
        QCOMPARE(m_center->kind(), FeedbackKind::idea);
        QCOMPARE(part<QLabel>(bugForm(), "heading")->text(), QStringLiteral("Request a feature"));
        QCOMPARE(part<FeedbackField>(bugForm(), "title")->text(), QStringLiteral("Tags"));
        QCOMPARE(part<FeedbackField>(bugForm(), "title")->placeholderText(),
                 QStringLiteral("Let me pluck every tab in a window"));
        QCOMPARE(part<FeedbackEditor>(bugForm(), "details")->text(), QStringLiteral("Let me tag links."));
        QCOMPARE(view().form().fields.shots.size(), 1);
        QVERIFY(part<FeedbackField>(bugForm(), "otherEmail")->isVisibleTo(&view()));
        QCOMPARE(part<PrimaryButton>(*bugForm().footer(), "send")->text(), QStringLiteral("Send idea"));
        QCOMPARE(view().form().message().value("replyTo").toString(), QStringLiteral("ada@example.com"));

        // Off again: the field hides, keeps what was typed, and the message carries no address.
        QTest::mouseClick(part<TextButton>(bugForm(), "replyToggle"), Qt::LeftButton);
        QVERIFY(!part<FeedbackField>(bugForm(), "otherEmail")->isVisibleTo(&view()));
        QCOMPARE(part<FeedbackField>(bugForm(), "otherEmail")->text(), QStringLiteral("ada@example.com"));
        QVERIFY(!view().form().message().contains("replyTo"));
    }

    // The title enables sending once it holds more than spaces and tabs.
    void titleEnablesSending_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ready");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t  " << false;
        QTest::newRow("one visible character") << " x\t" << true;
        QTest::newRow("padded words") << "  Crash on start  " << true;
    }
    void titleEnablesSending()
    {
        QFETCH(QString, title);
        QFETCH(bool, ready);
        open(FeedbackKind::bug);
        part<FeedbackField>(bugForm(), "title")->setText(title);
        QCOMPARE(bugForm().footer()->clickable(), ready);
        QCOMPARE(part<PrimaryButton>(*bugForm().footer(), "send")->faded(), !ready);
    }

    // The footer's rules: faded and unclickable until the form may be sent; while sending it reads
    // "Sending…", stays opaque and takes no clicks; Cancel reads "Not now" on the review form.
    void footerRules_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<bool>("faded");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("not ready") << false << false << false << false << true << "Send report"
                                   << "Cancel";
        QTest::newRow("not ready, sending") << false << true << false << false << true << "Sending…"
                                            << "Cancel";
        QTest::newRow("ready") << true << false << true << true << false << "Send report"
                               << "Not now";
        QTest::newRow("sending") << true << true << false << false << false << "Sending…"
                                 << "Cancel";
    }
    void footerRules()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, sending);
        QFETCH(bool, review);
        QFETCH(bool, clickable);
        QFETCH(bool, faded);
        QFETCH(QString, face);
        QFETCH(QString, cancel);
        FeedbackFooter footer(ControlKit{*m_motion, m_clock});
        QSignalSpy sends(&footer, &FeedbackFooter::sendRequested);
        footer.setState({QStringLiteral("Send report"), enabled, sending, {}, review});
        footer.show();
        QTest::mouseClick(part<PrimaryButton>(footer, "send"), Qt::LeftButton);
        QCOMPARE(sends.size(), clickable ? 1 : 0);
        QCOMPARE(footer.clickable(), clickable);
        QCOMPARE(part<PrimaryButton>(footer, "send")->faded(), faded);
        QCOMPARE(part<PrimaryButton>(footer, "send")->text(), face);
        QCOMPARE(part<TextButton>(footer, "cancel")->text(), cancel);
        QVERIFY(part<TextButton>(footer, "cancel")->isEnabled());
    }

    // Stars drive the publish switch: a low rating clears and locks it and says so; a high one sets it again
    // unless the user set it by hand.
    void starsAndPublish_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("send");
        QTest::newRow("fresh") << QStringList{} << true << true << false << "Send review";
        QTest::newRow("5, 2, 5 untouched") << QStringList{"5", "2", "5"} << true << true << false << "Send review";
        QTest::newRow("untick at 5, then 4")
            << QStringList{"5", "switch", "4"} << false << true << false << "Send review";
        QTest::newRow("tick by hand, 2, 5")
            << QStringList{"switch", "switch", "2", "5"} << false << true << false << "Send review";
        QTest::newRow("3 locks it") << QStringList{"3"} << false << false << true << "Send to the team";
        QTest::newRow("3 then 4") << QStringList{"3", "4"} << true << true << false << "Send review";
    }
    void starsAndPublish()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, ticked);
        QFETCH(bool, clickable);
        QFETCH(bool, note);
        QFETCH(QString, send);
        open(FeedbackKind::review);
        for (const QString& step : steps) {
            if (step == QLatin1String("switch"))
                QTest::mouseClick(part<QCheckBox>(reviewForm(), "publish"), Qt::LeftButton);
            else
                QTest::mouseClick(reviewForm().findChild<StarButton*>(QStringLiteral("star%1").arg(step.toInt())),
                                  Qt::LeftButton);
        }
        QCOMPARE(part<QCheckBox>(reviewForm(), "publish")->isChecked(), ticked);
        QCOMPARE(part<QCheckBox>(reviewForm(), "publish")->isEnabled(), clickable);
        QCOMPARE(view().form().willPublish(), ticked);
        QCOMPARE(part<QLabel>(reviewForm(), "lowNote")->isVisibleTo(&view()), note);
        QCOMPARE(part<PrimaryButton>(*reviewForm().footer(), "send")->text(), send);
        const int rating = steps.isEmpty() ? 0 : steps.last() == QLatin1String("switch") ? 5 : steps.last().toInt();
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(reviewForm().findChild<StarButton*>(QStringLiteral("star%1").arg(n))->lit(), n <= rating);
    }

    // A review may be sent once it has a rating and a quote with more than white space.
    void reviewNeedsStarsAndWords()
    {
        open(FeedbackKind::review);
        part<FeedbackEditor>(reviewForm(), "quote")->edit()->setPlainText(QStringLiteral("Tidy."));
        QVERIFY(!reviewForm().footer()->clickable());
        QTest::mouseClick(part<StarButton>(reviewForm(), "star4"), Qt::LeftButton);
        QVERIFY(reviewForm().footer()->clickable());
        part<FeedbackEditor>(reviewForm(), "quote")->edit()->setPlainText(QStringLiteral("  \n\t "));
        QVERIFY(!reviewForm().footer()->clickable());
    }

    void shortName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << "Ada"
                                  << "Ada";
        QTest::newRow("two words") << "Ada Lovelace"
                                   << "Ada L.";
        QTest::newRow("three words") << "Mary Ann Smith"
                                     << "Mary A.";
        QTest::newRow("empty") << ""
                               << "First L.";
        QTest::newRow("spaces only") << "   "
                                     << "First L.";
        QTest::newRow("spaces around and between") << "  ada   lovelace "
                                                   << "ada l.";
        QTest::newRow("accented initial") << "Zoë E\u0301mile"
                                          << "Zoë E\u0301.";
    }
    void shortName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FeedbackForm::shortName(name), expected);
    }

    // The card's name and avatar: anonymous or nameless is "A Brambin user"; the avatar is "B" only when
    // anonymous; the full name is trimmed of spaces and tabs at its ends only.
    void displayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("anonymous") << "Ada Lovelace"
                                   << "anon"
                                   << "A Brambin user"
                                   << "B";
        QTest::newRow("short") << "ada lovelace"
                               << "short"
                               << "ada l."
                               << "A";
        QTest::newRow("full, trimmed") << " \tAda  Lovelace "
                                       << "full"
                                       << "Ada  Lovelace"
                                       << "A";
        QTest::newRow("empty, full") << ""
                                     << "full"
                                     << "A Brambin user"
                                     << "A";
        QTest::newRow("empty, short") << "  "
                                      << "short"
                                      << "A Brambin user"
                                      << "A";
    }
    void displayName()
    {
        QFETCH(QString, name);
        QFETCH(QString, show);
        QFETCH(QString, display);
        QFETCH(QString, avatar);
        const QString shown = FeedbackForm::displayName(name, show);
        QCOMPARE(shown, display);
        QCOMPARE(ReviewPreview::avatarLetter(shown, show == QLatin1String("anon")), avatar);
    }

    // The quote keeps its first 240 user-perceived characters, whatever their UTF-16 length; the counter
    // counts the same way and typing past the limit changes nothing.
    void quoteLimit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("letters") << "a";
        QTest::newRow("emoji") << "\U0001F600";
        QTest::newRow("combining accent") << "e\u0301";
        QTest::newRow("flag") << "\U0001F1EB\U0001F1F7";
    }
    void quoteLimit()
    {
        QFETCH(QString, unit);
        open(FeedbackKind::review);
        part<FeedbackEditor>(reviewForm(), "quote")->edit()->setPlainText(unit.repeated(300));
        QCOMPARE(view().form().fields.quote, unit.repeated(240));
        QCOMPARE(part<FeedbackEditor>(reviewForm(), "quote")->text(), unit.repeated(240));
        QCOMPARE(part<QLabel>(reviewForm(), "counter")->text(), QStringLiteral("240/240"));
        part<FeedbackEditor>(reviewForm(), "quote")->edit()->setFocus();
        QTest::keyClicks(part<FeedbackEditor>(reviewForm(), "quote")->edit(), QStringLiteral("zz"));
        QCOMPARE(view().form().fields.quote, unit.repeated(240));
    }

    // Five images chosen at once: the first three in the dialog's order are attached, and the limit is told.
    void chooseFiveImages()
    {
        open(FeedbackKind::bug);
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < 5; ++i)
            m_picker.files << file(QStringLiteral("shot%1.png").arg(i), png({64 + i, 48}, colours[i]));
        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("chooseImage")), Qt::LeftButton);
        QCOMPARE(m_picker.asked, 1);
        const QList<FeedbackForm::Shot>& shots = view().form().fields.shots;
        QCOMPARE(shots.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QImage::fromData(shots[i].jpeg).width(), 64 + i);
        QCOMPARE(part<QLabel>(*bugForm().footer(), "footerError")->text(), QStringLiteral("Up to 3 screenshots."));
        QVERIFY(part<QLabel>(*bugForm().footer(), "footerError")->isVisibleTo(&view()));
        QCOMPARE(part<DropZone>(bugForm(), "dropZone")->findChildren<QWidget*>(QStringLiteral("thumbnail")).size(), 3);
        QCOMPARE(part<QLabel>(*side(), "shotCount")->text(), QStringLiteral("3 screenshots"));
    }

    // With the most the form holds (three screenshots, the limit's line and the other reply address asked for)
    // nothing is cut:
    // the drop zone keeps its thumbnails whole, the address field that opens is scrolled into view and takes
    // the keys, and the footer stays whole at the foot of the window.
    void fullFormStaysWhole()
    {
        open(FeedbackKind::bug);
        QWidget* window = m_center->window();
        // A fourth picture puts the limit's line into the footer too.
        for (int i = 0; i < 4; ++i)
            m_picker.files << file(QStringLiteral("shot%1.png").arg(i), png({400, 300}, Qt::blue));
        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("chooseImage")), Qt::LeftButton);
        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("replyToggle")), Qt::LeftButton);
        QWidget* email = bugForm().findChild<QWidget*>(QStringLiteral("otherEmail"));
        QTRY_COMPARE(email->visibleRegion().boundingRect(), email->rect());
        QWidget* zone = part<DropZone>(bugForm(), "dropZone");
        QCOMPARE(zone->height(), zone->sizeHint().height());
        for (QWidget* thumbnail : zone->findChildren<QWidget*>(QStringLiteral("thumbnail")))
            QCOMPARE(thumbnail->height(), 56);
        QCOMPARE(window->focusWidget(), email);
        QWidget* footer = bugForm().footer();
        const QRect placed(footer->mapTo(window, QPoint()), footer->size());
        QVERIFY(window->rect().contains(placed));
        QCOMPARE(footer->visibleRegion().boundingRect(), footer->rect());
    }

    // A picture larger than a message carries is read straight at 1600 pixels on its longer side.
    void largeImagesAreReadAtTheirTargetSize()
    {
        const QImage image = ShotImages::fromFile(file(QStringLiteral("big.png"), png({4000, 1000}, Qt::gray)));
        QCOMPARE(image.size(), QSize(1600, 400));
        QVERIFY(ShotImages::fromFile(m_dir->path()).isNull());
    }

    // Dropped items: local image files are attached; a file that is no image, or any address that is not a
    // local file, gives nothing (and nothing is fetched); with three attached, either tells the limit.
    void drops_data()
    {
        QTest::addColumn<int>("attached");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("shots");
        QTest::addColumn<QString>("error");
        QTest::newRow("image file") << 0 << "image" << 1 << "";
        QTest::newRow("text file") << 1 << "text" << 1 << "";
        QTest::newRow("remote image") << 1 << "remote" << 1 << "";
        QTest::newRow("text file with three") << 3 << "text" << 3 << "Up to 3 screenshots.";
        QTest::newRow("remote image with three") << 3 << "remote" << 3 << "Up to 3 screenshots.";
        QTest::newRow("image data") << 0 << "data" << 1 << "";
    }
    void drops()
    {
        QFETCH(int, attached);
        QFETCH(QString, item);
        QFETCH(int, shots);
        QFETCH(QString, error);
        m_server->serve("/picture.png", png({30, 30}, Qt::red), "image/png");
        open(FeedbackKind::bug);
        for (int i = 0; i < attached; ++i)
            view().add(picture({20, 20}, Qt::blue));
        QMimeData mime;
        if (item == QLatin1String("image"))
            mime.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.png"), png({30, 20}, Qt::red)))});
        else if (item == QLatin1String("text"))
            mime.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.txt"), "not a picture"))});
        else if (item == QLatin1String("remote"))
            mime.setUrls({QUrl(m_server->url("/picture.png"))});
        else
            mime.setData(QStringLiteral("image/png"), png({30, 20}, Qt::green));
        QVERIFY(ShotImages::offers(mime));

        // A drop and a paste hand their items to the same place; only a real drag could reach the drop
        // handler through the application.
        view().take(mime);

        QCOMPARE(view().form().fields.shots.size(), shots);
        QCOMPARE(view().form().error().value_or(QString()), error);
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
    }

    // Paste outside the text fields attaches the clipboard's image; text on the clipboard attaches nothing.
    void pasteAttachesImages()
    {
        open(FeedbackKind::bug);
        QWidget* window = m_center->window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        part<DropZone>(bugForm(), "dropZone")->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("https://example.com/a.png"));
        QTest::keyClick(part<DropZone>(bugForm(), "dropZone"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view().form().fields.shots.size(), 0);
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), png({30, 20}, Qt::green));
        QApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(part<DropZone>(bugForm(), "dropZone"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view().form().fields.shots.size(), 1);
    }

    // A drag over the drop zone turns it lime until the drag leaves.
    void dragState()
    {
        open(FeedbackKind::bug);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.png"), png({30, 20}, Qt::red)))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(part<DropZone>(bugForm(), "dropZone"), &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(view().dropping());
        QDragLeaveEvent leave;
        QApplication::sendEvent(part<DropZone>(bugForm(), "dropZone"), &leave);
        QVERIFY(!view().dropping());
    }

    // Removing a shot keeps the others in order and the limit text until the next send.
    void removeKeepsOrderAndLimit()
    {
        open(FeedbackKind::bug);
        for (int i = 0; i < 4; ++i)
            view().add(picture({20 + i, 20}, Qt::blue));
        const QUuid third = view().form().fields.shots[2].id;
        QList<QAbstractButton*> removes =
            part<DropZone>(bugForm(), "dropZone")->findChildren<QAbstractButton*>("removeShot");
        QCOMPARE(removes.size(), 3);
        QTest::mouseClick(removes[0], Qt::LeftButton);
        QCOMPARE(view().form().fields.shots.size(), 2);
        QCOMPARE(view().form().fields.shots[1].id, third);
        QCOMPARE(view().form().error().value_or(QString()), QStringLiteral("Up to 3 screenshots."));
        QCOMPARE(part<QLabel>(*side(), "shotCount")->text(), QStringLiteral("2 screenshots"));
        view().add(picture({20, 20}, Qt::red));
        QCOMPARE(view().form().fields.shots.size(), 3);
    }

    // "Capture area" hides the window while the user picks, then brings it back where it was with the
    // picture attached; a cancelled capture brings it back with nothing, one with nothing to capture with
    // says so.
    void captureHidesAndReturns()
    {
        open(FeedbackKind::bug);
        QWidget* window = m_center->window();
        window->move(60, 70);
        const QPoint place = window->pos();
        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("captureArea")), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(m_capture.pending);
        m_capture.pending(picture({200, 100}, Qt::magenta));
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), place);
        QCOMPARE(view().form().fields.shots.size(), 1);

        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("captureArea")), Qt::LeftButton);
        m_capture.pending(QImage());
        QVERIFY(window->isVisible());
        QCOMPARE(view().form().fields.shots.size(), 1);
        QVERIFY(!part<QLabel>(*bugForm().footer(), "footerError")->isVisibleTo(&view()));

        // Nothing here could capture the screen: the footer says so.
        m_capture.nothing = true;
        QTest::mouseClick(bugForm().findChild<QAbstractButton*>(QStringLiteral("captureArea")), Qt::LeftButton);
        m_capture.pending(QImage());
        QVERIFY(window->isVisible());
        QCOMPARE(part<QLabel>(*bugForm().footer(), "footerError")->text(), FeedbackForm::kNoCaptureText);
        QVERIFY(part<QLabel>(*bugForm().footer(), "footerError")->isVisibleTo(&view()));
    }

    // The side panel lists the details that go along; a click leaves one out (struck through), another
    // click brings it back, and the message carries only those on.
    void detailsCanBeLeftOut()
    {
        open(FeedbackKind::bug);
        QList<DetailRow*> rows = side()->detailRows();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[1]->isVisibleTo(side()));
        QVERIFY(!part<QLabel>(*side(), "shotCount")->isVisibleTo(side()));
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QVERIFY(!rows[1]->on());
        QCOMPARE(view().form().message().value("details").toArray().size(), 2);
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QVERIFY(rows[1]->on());
        view().add(picture({20, 20}, Qt::red));
        QCOMPARE(part<QLabel>(*side(), "shotCount")->text(), QStringLiteral("1 screenshot"));
    }

    // The preview follows whether the review may be published: tilted in full colour, then flat, grey and
    // faded over 0.4 s, with the private pill and sentence.
    void previewFollowsPublishing()
    {
        open(FeedbackKind::review);
        ReviewPreview* preview = part<ReviewPreview>(side(), "reviewPreview");
        QCOMPARE(preview->tilt(), ReviewPreview::kTilt);
        QCOMPARE(preview->saturation(), 1.0);
        QCOMPARE(part<QLabel>(*side(), "sideSentence")->text(),
                 QStringLiteral("This is how it would appear on the landing page."));
        QCOMPARE(part<QWidget>(side(), "publishPill")->accessibleName(), QStringLiteral("Can appear on orvane.com"));

        QTest::mouseClick(part<StarButton>(reviewForm(), "star2"), Qt::LeftButton);
        m_clock.advance(std::chrono::milliseconds(100));
        QVERIFY(preview->tilt() > ReviewPreview::kTilt && preview->tilt() < 0);
        QVERIFY(preview->shown() < 1 && preview->shown() > ReviewPreview::kPrivateOpacity);
        m_clock.advance(std::chrono::milliseconds(300));
        QCOMPARE(preview->tilt(), 0.0);
        QCOMPARE(preview->saturation(), ReviewPreview::kPrivateSaturation);
        QCOMPARE(preview->shown(), ReviewPreview::kPrivateOpacity);
        QCOMPARE(part<QWidget>(side(), "publishPill")->accessibleName(),
                 QStringLiteral("Private · only the Brambin team sees it"));
        QCOMPARE(part<QLabel>(*side(), "sideSentence")->text(),
                 QStringLiteral("This one stays private and comes straight to us."));
        QCOMPARE(preview->card().rating, 2);
    }

    // Each answer of the service as the user sees it: the done view with the kind's thanks, the offline text
    // with the message in the outbox, or the form kept with the service's own text shown as plain text.
    void sending_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("queued");
        QTest::newRow("sent") << 200 << QByteArray()
                              << "A person reads every report. You'll hear back within 2 business days."
                              << "" << 0;
        QTest::newRow("offline") << 503 << QByteArray() << FeedbackForm::kQueuedText << "" << 1;
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"<b>Too long</b>"})") << ""
                                 << "<b>Too long</b>" << 0;
    }
    void sending()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, done);
        QFETCH(QString, error);
        QFETCH(int, queued);
        FixtureServer::Response response;
        response.status = status;
        response.body = body;
        m_server->serve("/api/feedback", response);
        open(FeedbackKind::bug);
        part<FeedbackField>(bugForm(), "title")->setText(QStringLiteral("Crash"));
        QTest::mouseClick(part<PrimaryButton>(*bugForm().footer(), "send"), Qt::LeftButton);
        QVERIFY(view().form().sending());
        QCOMPARE(part<PrimaryButton>(*bugForm().footer(), "send")->text(), QStringLiteral("Sending…"));
        waitForAnswer();

        QCOMPARE(QDir(m_dir->file("outbox")).entryList({"*.json"}, QDir::Files).size(), queued);
        if (!done.isEmpty()) {
            QCOMPARE(view().showing(), FeedbackView::Showing::Done);
            QCOMPARE(view().content()->findChild<QLabel*>("doneTitle")->text(), QStringLiteral("Sent. Thank you."));
            QCOMPARE(view().content()->findChild<QLabel*>("doneText")->text(), done);
            QVERIFY(view().content()->findChild<QAbstractButton*>("sendAnother"));
            return;
        }
        QCOMPARE(view().showing(), FeedbackView::Showing::Report);
        QCOMPARE(part<FeedbackField>(bugForm(), "title")->text(), QStringLiteral("Crash"));
        QLabel* line = part<QLabel>(*bugForm().footer(), "footerError");
        QCOMPARE(line->text(), error);
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QVERIFY(bugForm().footer()->clickable());
    }

    // Ctrl+Return sends once, however often it is pressed while the send runs; Escape closes the window even
    // then.
    void ctrlReturnSendsOnceEscapeCloses()
    {
        FixtureServer::Response silent;
        silent.silent = true;
        m_server->serve("/api/feedback", silent);
        open(FeedbackKind::bug);
        QWidget* window = m_center->window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        part<FeedbackField>(bugForm(), "title")->setText(QStringLiteral("Crash"));
        part<FeedbackEditor>(bugForm(), "details")->edit()->setFocus();
        QTest::keyClick(part<FeedbackEditor>(bugForm(), "details")->edit(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(part<FeedbackEditor>(bugForm(), "details")->edit(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([this] { return m_server->requests().size() == 1; }, 10'000));
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!part<FeedbackEditor>(bugForm(), "details")->text().contains(u'\n'));
        QTest::keyClick(part<FeedbackField>(bugForm(), "title"), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(view().form().sending());
    }

    // "Send another" starts an empty report of the same kind with every detail on again; the reply choice
    // and address stay. A review's done view offers only "Done", which closes the window.
    void afterSending()
    {
        m_server->serve("/api/feedback", QByteArray(), "application/json");
        open(FeedbackKind::idea);
        part<FeedbackField>(bugForm(), "title")->setText(QStringLiteral("Tags"));
        view().add(picture({20, 20}, Qt::red));
        QTest::mouseClick(part<TextButton>(bugForm(), "replyToggle"), Qt::LeftButton);
        part<FeedbackField>(bugForm(), "otherEmail")->setText(QStringLiteral("ada@example.com"));
        QTest::mouseClick(side()->detailRows()[0], Qt::LeftButton);
        view().send();
        waitForAnswer();
        QTest::mouseClick(view().content()->findChild<QAbstractButton*>("sendAnother"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(view().showing(), FeedbackView::Showing::Report);
        QCOMPARE(m_center->kind(), FeedbackKind::idea);
        QCOMPARE(part<FeedbackField>(bugForm(), "title")->text(), QString());
        QVERIFY(view().form().fields.shots.isEmpty());
        QVERIFY(part<DropZone>(bugForm(), "dropZone")->findChildren<QWidget*>("thumbnail").isEmpty());
        for (DetailRow* row : side()->detailRows())
            QVERIFY(row->on());
        QCOMPARE(part<FeedbackField>(bugForm(), "otherEmail")->text(), QStringLiteral("ada@example.com"));
        QVERIFY(part<FeedbackField>(bugForm(), "otherEmail")->isVisibleTo(&view()));

        open(FeedbackKind::review);
        QTest::mouseClick(part<StarButton>(reviewForm(), "star5"), Qt::LeftButton);
        part<FeedbackEditor>(reviewForm(), "quote")->edit()->setPlainText(QStringLiteral("Tidy."));
        view().send();
        waitForAnswer();
        QCOMPARE(view().content()->findChild<QLabel*>("doneTitle")->text(), QStringLiteral("Thank you, truly."));
        QVERIFY(!view().content()->findChild<QAbstractButton*>("sendAnother"));
        QTest::mouseClick(view().content()->findChild<QAbstractButton*>("doneButton"), Qt::LeftButton);
        QVERIFY(!m_center->window()->isVisible());
    }
};

QTEST_MAIN(TestFeedbackWindow)
#include "TestFeedbackWindow.moc"
