/*
 * Builds gallery pages for the feedback window's content in many form states, plus a page of
 * sidebar feedback blocks. FeedbackPage points a FeedbackSender at a local fixture server and an
 * outbox file in a test directory, and hands it to a FeedbackCenter. It then shows the view off
 * screen and runs an optional fill callback that edits fields, adds pictures or sends against the
 * fixture. After the fill, the fake clock moves one second on and posted events are delivered, so
 * the page is captured in a settled state. The send helpers keep the event loop turning until the
 * form stops sending or ten seconds pass.
 */
#include "Gallery.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "design/Design.h"
#include "feedback/FeedbackSender.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/FeedbackView.h"
#include "feedback/view/SidebarFeedback.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "support/FixtureServer.h"
#include "support/TestDirs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <functional>

namespace {

// A screenshot stand-in: a soft gradient with a few bars, like a window.
QImage picture(int hue)
{
    // A 1200×800 image. The gradient runs from `hue` to `hue` + 40, wrapped by % 360; for example,
    // 340 gives 20.
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 1200, 800);
    ground.setColorAt(0, QColor::fromHsv(hue, 60, 250));
    ground.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 120, 200));
    painter.fillRect(image.rect(), ground);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(120, 120, 960, 560), 40, 40);
    painter.setBrush(QColor::fromHsv(hue, 140, 160));
    // Four bars, each 110 lower and 120 narrower than the last, with widths 800, 680, 560 and 440.
    for (int i = 0; i < 4; ++i)
        painter.drawRoundedRect(QRectF(200, 200 + i * 110, 800 - i * 120, 60), 20, 20);
    return image;
}

// One feedback window's content, in a form state made by `fill`; light whatever the gallery's appearance.
class FeedbackPage : public QWidget
{
public:
    // Members are built in declaration order. The network manager, scheduler, server and directory
    // are declared before m_sender, and m_sender is declared before the m_center that holds a
    // pointer to it.
    FeedbackPage(FeedbackKind kind, const std::function<void(FeedbackView&, FixtureServer&)>& fill)
        : m_motion(galleryDefaults()),
          m_sender(m_network, m_scheduler,
                   FeedbackSender::Options{m_server.url("/api/feedback"), m_dir.file("outbox")}),
          m_center(FeedbackCenter::Services{.defaults = galleryDefaults(),
                                            .kit = ControlKit{m_motion, m_clock},
                                            .sender = &m_sender,
                                            .details = [] { return details(); },
                                            .capture = nullptr,
                                            .picker = nullptr})
    {
        Design::forceScheme(this, ColorScheme::Light);
        // The kind is set before the view is built on the center.
        m_center.setKind(kind);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new FeedbackView(m_center, this);
        layout->addWidget(m_view);
        // Shown off screen, as the window would be on screen, so what the fill adds is laid out as it would
        // be there.
        setAttribute(Qt::WA_DontShowOnScreen);
        // With WA_DontShowOnScreen, show() gives the widget a shown state without opening a
        // window.
        show();
        // An empty function is skipped, so the form stays as the center first built it.
        if (fill)
            fill(*m_view, m_server);
        // Whatever the fill set in motion has arrived.
        m_clock.advance(std::chrono::seconds(1));
        QCoreApplication::sendPostedEvents();
    }

    QSize sizeHint() const override { return {FeedbackCenter::kWidth, FeedbackCenter::kHeight}; }

    // Six fixed detail lines offered by the form; fullBug switches off the fourth (index 3).
    static QList<FeedbackForm::Detail> details()
    {
        return {FeedbackForm::Detail(QStringLiteral("Brambin 1.1")),
                FeedbackForm::Detail(QStringLiteral("Debian GNU/Linux 12 (bookworm)")),
                FeedbackForm::Detail(QStringLiteral("ThinkPad X1 Carbon Gen 11 · x86_64")),
                FeedbackForm::Detail(QStringLiteral("Chromium, Firefox")),
                FeedbackForm::Detail(QStringLiteral("AI sorting on")),
                FeedbackForm::Detail(QStringLiteral("Shortcut Ctrl+D"))};
    }

private:
    FakeClock m_clock;
    TimerScheduler m_scheduler;
    Motion m_motion;
    QNetworkAccessManager m_network;
    FixtureServer m_server;
    TestDir m_dir;
    FeedbackSender m_sender;
    FeedbackCenter m_center;
    FeedbackView* m_view;
};

// Sends the form against the fixture service and waits for its answer.
void sendAndWait(FeedbackView& view, FixtureServer& server, int status)
{
    // The response is registered before sending, so the request finds it waiting.
    FixtureServer::Response response;
    response.status = status;
    server.serve("/api/feedback", response);
    view.form().send();
    const QDeadlineTimer deadline(10'000);
    // Each pass handles events for up to 50 ms and stops when sending ends or after 10,000 ms.
    while (view.form().sending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Objects released with deleteLater are destroyed now, before the page is captured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void fullBug(FeedbackView& view, FixtureServer&)
{
    // Fields are written directly, so the view is told with changed() at the end.
    FeedbackForm::Fields& fields = view.form().fields;
    fields.title = QStringLiteral("The shortcut does nothing in Firefox");
    fields.text = QStringLiteral("I press Ctrl+D with a page open and nothing is saved. It worked yesterday.");
    fields.details[3].on = false;
    // Four pictures at hues 20, 140, 220 and 300.
    for (int hue : {20, 140, 220, 300})
        view.add(picture(hue));
    view.changed();
}

// The sidebar's block over the sidebar's dark ground, at a comfortable and a narrow width.
class PillsPage : public QWidget
{
public:
    // Two blocks at widths 236 and 200. Their callback ignores the chosen kind, so tapping one
    // does nothing.
    PillsPage() : m_motion(galleryDefaults())
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(24);
        for (int width : {236, 200}) {
            auto* block = new SidebarFeedback([](FeedbackKind) {}, ControlKit{m_motion, m_clock}, this);
            block->setFixedWidth(width);
            row->addWidget(block, 0, Qt::AlignTop);
        }
    }
    // 16 + 236 + 24 + 200 + 16 = 492 wide, and 16 + 80 + 16 = 112 high.
    QSize sizeHint() const override { return {16 + 236 + 24 + 200 + 16, 16 + 80 + 16}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A fixed fill, independent of the Look and the gallery's scheme.
        painter.fillRect(rect(), QColor(0x1C1C1E));
    }

private:
    FakeClock m_clock;
    Motion m_motion;
};

} // namespace

void addFeedbackPages(GalleryPages& pages)
{
    // The factory copies `kind` and `fill`, so each page built later runs its own copy; `fill`
    // defaults to empty.
    const auto page = [&pages](const char* name, FeedbackKind kind,
                               std::function<void(FeedbackView&, FixtureServer&)> fill = {}) {
        pages.append({QString::fromLatin1(name), [kind, fill] { return new FeedbackPage(kind, fill); }});
    };
    page("feedback-bug", FeedbackKind::bug);
    page("feedback-bug-full", FeedbackKind::bug, fullBug);
    page("feedback-idea", FeedbackKind::idea, [](FeedbackView& view, FixtureServer&) {
        view.form().fields.title = QStringLiteral("Tags across folders");
        // useOther is turned on together with an email address to fill it.
        view.form().fields.useOther = true;
        view.form().fields.otherEmail = QStringLiteral("ada@example.com");
        view.changed();
    });
    page("feedback-drag", FeedbackKind::bug, [](FeedbackView& view, FixtureServer&) {
        view.add(picture(90));
        // A picture is added first, so the drop state is shown over a form that already holds one.
        view.setDropping(true);
    });
    page("feedback-review", FeedbackKind::review);
    page("feedback-review-5", FeedbackKind::review, [](FeedbackView& view, FixtureServer&) {
        view.form().chooseStars(5);
        view.form().setQuote(QStringLiteral("I stopped losing tabs. Everything I save lands in the right folder."));
        view.form().fields.name = QStringLiteral("Ada Lovelace");
        view.form().fields.role = QStringLiteral("Analyst");
        view.form().fields.show = QStringLiteral("short");
        view.changed();
    });
    page("feedback-review-2", FeedbackKind::review, [](FeedbackView& view, FixtureServer&) {
        view.form().chooseStars(2);
        view.form().setQuote(QStringLiteral("Filing guesses wrong for my work links."));
        view.form().fields.name = QStringLiteral("Ada Lovelace");
        view.form().fields.show = QStringLiteral("anon");
        view.changed();
    });
    // A silent response never answers, so the form stays in its sending state for the capture.
    page("feedback-sending", FeedbackKind::bug, [](FeedbackView& view, FixtureServer& server) {
        FixtureServer::Response silent;
        silent.silent = true;
        server.serve("/api/feedback", silent);
        view.form().fields.title = QStringLiteral("Crash when importing");
        view.changed();
        // Sends through the view, unlike the pages below, which call form().send().
        view.send();
    });
    page("feedback-refused", FeedbackKind::idea, [](FeedbackView& view, FixtureServer& server) {
        FixtureServer::Response refused;
        refused.status = 400;
        // A 400 status with an error body that holds markup; the loop below waits until sending
        // ends.
        refused.body = R"({"error":"<b>Too long.</b> Keep it under 10,000 characters."})";
        server.serve("/api/feedback", refused);
        view.form().fields.title = QStringLiteral("Everything");
        view.changed();
        view.form().send();
        const QDeadlineTimer deadline(10'000);
        while (view.form().sending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    // The done pages differ only in the form contents and the status served: 200 for success, 503
    // for the offline case.
    page("feedback-done-bug", FeedbackKind::bug, [](FeedbackView& view, FixtureServer& server) {
        view.form().fields.title = QStringLiteral("Crash");
        sendAndWait(view, server, 200);
    });
    page("feedback-done-review", FeedbackKind::review, [](FeedbackView& view, FixtureServer& server) {
        view.form().chooseStars(5);
        view.form().setQuote(QStringLiteral("Tidy."));
        sendAndWait(view, server, 200);
    });
    page("feedback-done-offline", FeedbackKind::bug, [](FeedbackView& view, FixtureServer& server) {
        view.form().fields.title = QStringLiteral("Crash");
        sendAndWait(view, server, 503);
    });
    // Not a FeedbackPage, so it is added directly rather than through `page`.
    pages.append({QStringLiteral("feedback-sidebar-pills"), [] { return new PillsPage; }});
}
