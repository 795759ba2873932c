/*
 * Builds the gallery's toast and notice pages, each a widget tree frozen at chosen instants
 * instead of animating. Every sample owns its own settings, Motion, fake clock and, where needed,
 * fake scheduler, so moving one sample's time never touches another. Each constructor sets the
 * clock or advances the scheduler before the page is shown. FrozenDrop and SettledCards render the
 * same ToastContent as a liquid drop and as a classic card. NoticeWindow drives a NoticeModel
 * inside a NoticeHost, and addToastPages registers the four page factories under their names.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "base/Defaults.h"
#include "design/ScreenStyles.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "toasts/LiquidStage.h"
#include "toasts/NoticeModel.h"
#include "toasts/view/LiquidToastView.h"
#include "toasts/view/NoticeHost.h"
#include "toasts/view/ToastCard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// One drop frozen at one instant: its own clock, stage and model, owned by the row that shows it.
class FrozenDrop : public QWidget
{
public:
    // `progress` is the drop's growth from 0 to 1; `retracting` is seconds since hide().
    FrozenDrop(const QString& caption, double progress, std::optional<double> retracting, bool reduced,
               std::optional<ToastContent> content, QWidget* parent)
        : QWidget(parent)
    {
        // This is set first, before the model exists, so no frame of this drop is taken with
        // animations on.
        if (reduced)
            m_defaults.setValue(QStringLiteral("animations"), false);
        // The model is held in a shared_ptr because the stage below is given the same pointer.
        m_model = std::make_shared<LiquidModel>(NotchMetrics{0, 24}, m_motion, m_clock);
        const QDateTime start = m_clock.now();
        // The first frame, at the start instant and before any content or clock change, is the
        // origin from which the growth below is timed.
        m_model->frame(start);
        if (content)
            m_model->setContent(*content, start);
        // Time of the growth at which the eased progress reaches `progress`.
        const double q = progress >= 1 ? 1.2 : 1 - std::pow(1 - progress, 1 / 2.6);
        // q inverts an ease of the form 1 - (1 - t)^2.6 and is scaled by kMoveIn. For example, p =
        // 0.3 gives 1 - 0.7^(1/2.6) ≈ 0.128, so the clock stands about 12.8% into the move-in. p =
        // 1 jumps to 1.2, past the end of the growth.
        m_clock.set(start.addMSecs(qRound64(q * LiquidModel::kMoveIn * 1000)));
        // A retracting drop does not use the growth time. hide() is called at a fixed 2 s after
        // start, and the clock then runs on by the given seconds, so 0.05 becomes 50 ms into the
        // retraction.
        if (retracting) {
            m_clock.set(start.addSecs(2));
            m_model->hide();
            m_clock.advance(std::chrono::milliseconds(qRound64(*retracting * 1000)));
        }
        // The stage is given the model only once its time is fixed. The view below reads this
        // stage and the same fake clock, so it draws the frozen instant and not wall time.
        m_stage.setModel(m_model);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption, this);
        label->setStyleSheet(QStringLiteral("color: white"));
        layout->addWidget(label);
        layout->addWidget(new LiquidToastView(m_stage, m_clock, this));
    }

private:
    // Declaration order matters here. m_motion is built from m_defaults, and the constructor hands
    // m_motion and m_clock to the model, so these members must stay above m_model.
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    FakeClock m_clock;
    LiquidStage m_stage;
    std::shared_ptr<LiquidModel> m_model;
};

// The fourth field is the undo action; an empty lambda gives an action that is present but does
// nothing. The subtitle is long enough to run past the pill.
const ToastContent kLongPluck{QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                              QStringLiteral("A long page title that runs on past the end of the pill"), [] {}};

// A desktop-grey backdrop with a top bar, so that the drop's edges show.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x6B7280));
    }
};

QWidget* liquidPage()
{
    auto* page = new Backdrop;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    // Five growth stages are shown. Only p = 0.8 and p = 1.0 carry content, so the earlier ones
    // show the bare drop.
    for (const double p : {0.0, 0.3, 0.55, 0.8, 1.0})
        layout->addWidget(new FrozenDrop(QStringLiteral("p = %1").arg(p), p, {}, false,
                                         p >= 0.8 ? std::optional(kLongPluck) : std::nullopt, page));
    // Full growth with no content at all.
    layout->addWidget(new FrozenDrop(QStringLiteral("progress bubble"), 1, {}, false, {}, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("retracting, 0.05 s"), 1, 0.05, false, kLongPluck, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("retracting, 0.3 s"), 1, 0.3, false, kLongPluck, page));
    // Animations are off, and the clock stands only 10% of the way along the eased growth.
    layout->addWidget(new FrozenDrop(QStringLiteral("reduced motion, 0.1 s"), 0.1, {}, true, kLongPluck, page));
    return page;
}

// Classic cards, settled (motion reduced, so the entrance ends at once).
class SettledCards : public QWidget
{
public:
    // Animations go off before any card exists, so each card's entrance ends as soon as it is
    // shown.
    explicit SettledCards(const QList<ToastContent>& contents)
    {
        m_defaults.setValue(QStringLiteral("animations"), false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const ToastContent& content : contents) {
            auto* card = new ToastCard(content, {}, m_motion, m_clock, m_scheduler, this);
            // The card is fixed to its own size hint so the vertical layout cannot stretch or
            // squeeze it.
            card->setFixedSize(card->sizeHint());
            // The card is not on screen yet. Sending a show event by hand starts its entrance now,
            // and with motion reduced the entrance has ended before the page appears.
            QShowEvent shown;
            QCoreApplication::sendEvent(card, &shown);
            layout->addWidget(card);
        }
    }

private:
    // m_motion is built from m_defaults and m_scheduler from m_clock, so this declaration order
    // must be kept.
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
};

QWidget* cardsPage()
{
    auto* page = new Backdrop;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // This toast has an undo action; the one below passes an empty action, so the two cards differ
    // in exactly that.
    const ToastContent withUndo{QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                                QStringLiteral("A long page title that runs on past the end of the card"), [] {}};
    const ToastContent plain{QStringLiteral("warning-circle-duotone"),
                             QStringLiteral("Nothing to pluck"),
                             QStringLiteral("No browser tab is in front"),
                             {}};
    layout->addWidget(new SettledCards({withUndo, plain}));
    return page;
}

// Every toast its callers show: the pluck's results and refusals, the setup's shortcut test and the appearance
// settings' sample, each as the finished drop and as the card.
QList<ToastContent> callersToasts()
{
    const QString warning = QStringLiteral("warning-circle-duotone");
    const QString title = QStringLiteral("Hacker News · Ask HN: What are you working on this month?");
    // An empty std::function means no undo. Only the first and last entries below pass a callable.
    const auto none = std::function<void()>();
    return {
        {QStringLiteral("hand-grabbing-duotone"), QStringLiteral("Plucked!"), title, [] {}},
        {QStringLiteral("check-circle-duotone"), QStringLiteral("Already plucked"), title, none},
        {QStringLiteral("arrow-counter-clockwise-duotone"), QStringLiteral("Back from the Archive"), title, none},
        {warning, QStringLiteral("Nothing to pluck"), QStringLiteral("Try Chrome, Brave, Edge, Firefox, Chromium"),
         none},
        {warning, QStringLiteral("Restart Chromium"),
         QStringLiteral("It started before accessibility was on, so it can't be read"), none},
        {warning, QStringLiteral("Allow Accessibility for Firefox"),
         QStringLiteral("Turn on assistive technologies in your desktop's accessibility settings"), none},
        {warning, QStringLiteral("Brambin could not write your library. It will try again."), title, none},
        {QStringLiteral("fish-simple-duotone"), QStringLiteral("Your shortcut works"),
         QStringLiteral("Press it in any browser to pluck the tab"), none},
        {QStringLiteral("bookmark-simple-duotone"), QStringLiteral("Plucked!"), QStringLiteral("This is how it looks"),
         [] {}},
    };
}

QWidget* contentsPage()
{
    auto* page = new Backdrop;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(16, 16, 0, 16);
    auto* drops = new QVBoxLayout;
    drops->setSpacing(0);
    // Each toast appears as a fully grown drop captioned with its own title, in the left column.
    // The cards for the same list fill the right column.
    for (const ToastContent& content : callersToasts())
        drops->addWidget(new FrozenDrop(content.title, 1, {}, false, content, page));
    drops->addStretch();
    layout->addLayout(drops);
    auto* cards = new QVBoxLayout;
    cards->addWidget(new SettledCards(callersToasts()));
    cards->addStretch();
    layout->addLayout(cards);
    return page;
}

// A window's lower part with the notice host at rest in it, `seconds` after the notice was shown; `before`
// is a notice the shown one replaced 0.1 s earlier, caught mid-way with motion on.
class NoticeWindow : public QWidget
{
public:
    NoticeWindow(QSize size, double bottom, const QString& icon, const QString& text, bool undo, double seconds,
                 const QString& before = {})
        : m_size(size)
    {
        setFixedSize(size);
        // The host is a child widget of this window, drawing m_notices by this window's fake
        // clock.
        new NoticeHost(this, m_notices, m_clock, bottom);
        // With no earlier notice, animations go off so the shown notice settles at once. A
        // replacement keeps them on so it can be caught mid-way.
        if (before.isEmpty()) {
            m_defaults.setValue(QStringLiteral("animations"), false);
        } else {
            m_notices.show(QStringLiteral("push-pin-duotone"), before, {});
            // The first notice gets a full second of scheduled time before the replacement
            // arrives.
            m_scheduler.advance(std::chrono::seconds(1));
        }
        // A non-capturing lambda converts to a Notice::Undo. A default-constructed Notice::Undo
        // means the notice has no undo.
        m_notices.show(icon, text, undo ? [] {} : Notice::Undo());
        // This runs the scheduler, and its clock with it, on by `seconds`: 2.25 becomes 2250 ms
        // and 0.08 becomes 80 ms.
        m_scheduler.advance(std::chrono::milliseconds(qRound64(seconds * 1000)));
    }
    // Returning the fixed size lets the page layout reserve exactly that space.
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Look look(this);
        painter.fillRect(rect(), look(DS::window));
        painter.setPen(look(DS::line));
        // The rectangle is shrunk by one pixel on the right and bottom so the outline stays inside
        // the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // m_notices is declared last because it is built from m_motion and m_scheduler, which must
    // exist first.
    QSize m_size;
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    NoticeModel m_notices{m_motion, m_scheduler};
};

QWidget* noticePage()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(6);
    // Each sample goes under its caption in the page's single column.
    const auto add = [&](const QString& caption, QWidget* window) {
        layout->addWidget(new QLabel(caption, page));
        layout->addWidget(window);
    };
    const QString title = QStringLiteral("“Ask HN: What are you working on this month?”");
    const QSize library(620, 96);
    add(QStringLiteral("without Undo"),
        new NoticeWindow(library, DS::Style::noticeCapsule.libraryBottom, QStringLiteral("archive-duotone"),
                         QStringLiteral("Archived ") + title, false, 1));
    add(QStringLiteral("with Undo, just shown"),
        new NoticeWindow(library, DS::Style::noticeCapsule.libraryBottom, QStringLiteral("trash-duotone"),
                         QStringLiteral("Deleted ") + title, true, 0));
    add(QStringLiteral("with Undo, 2.25 s later"),
        new NoticeWindow(library, DS::Style::noticeCapsule.libraryBottom, QStringLiteral("trash-duotone"),
                         QStringLiteral("Deleted ") + title, true, 2.25));
    add(QStringLiteral("a long text in a narrow window"),
        new NoticeWindow(QSize(360, 96), DS::Style::noticeCapsule.libraryBottom, QStringLiteral("folder-plus-duotone"),
                         QStringLiteral("Made the folder “Reading list for the long winter evenings” for ") + title,
                         true, 1));
    add(QStringLiteral("in the popover, 52 above its bottom edge"),
        new NoticeWindow(QSize(360, 130), DS::Style::noticeCapsule.popoverBottom,
                         QStringLiteral("check-circle-duotone"), QStringLiteral("Copied link"), false, 1));
    // The 'Pinned' notice is shown first and run for 1 s; the replacement is then caught 80 ms in.
    add(QStringLiteral("replacing another, 0.08 s in"),
        new NoticeWindow(library, DS::Style::noticeCapsule.libraryBottom, QStringLiteral("magic-wand-duotone"),
                         QStringLiteral("Sorted 12 links into folders"), false, 0.08,
                         QStringLiteral("Pinned ") + title));
    layout->addStretch();
    return page;
}

} // namespace

// The factory functions are passed, not called, so no page widgets are built here.
void addToastPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("toast-liquid"), liquidPage});
    pages.append({QStringLiteral("toast-classic"), cardsPage});
    pages.append({QStringLiteral("toast-contents"), contentsPage});
    pages.append({QStringLiteral("notice"), noticePage});
}
