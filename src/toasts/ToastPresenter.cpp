#include "toasts/ToastPresenter.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "motion/Motion.h"
#include "store/ToastTexts.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kCardTime = 1200ms;
constexpr auto kCardTimeWithUndo = 2100ms;
constexpr auto kDropTime = 900ms;
constexpr auto kDropTimeWithUndo = 1800ms;
constexpr auto kBubbleWait = 10s;
constexpr auto kFade = 250ms;
constexpr auto kWarmUpDrop = 800ms;
constexpr qint64 kShowTimeMs = qint64(LiquidModel::kShowTime * 1000);
constexpr auto kHideTime = std::chrono::milliseconds(qint64(LiquidModel::kHideTime * 1000));

// An Undo control may be pressed again before its toast has gone; the action behind it runs once.
std::function<void()> once(std::function<void()> action)
{
    auto used = std::make_shared<bool>(false);
    return [used, action = std::move(action)] {
        if (*used)
            return;
        *used = true;
        action();
    };
}

} // namespace

ToastPresenter::ToastPresenter(Services services) : m_services(std::move(services)) {}

ToastPresenter::~ToastPresenter() = default;

QStringList ToastPresenter::toastIcons(const Defaults& defaults)
{
    return {Prefs::menuIconName(defaults), QStringLiteral("check-circle-duotone"),
            QStringLiteral("arrow-counter-clockwise-duotone"), QStringLiteral("warning-circle-duotone")};
}

void ToastPresenter::show(const ToastContent& content)
{
    const std::optional<ToastScreen> screen = m_services.panel.mainScreen();
    const bool liquid = usesLiquid(screen);
    // A bubble still growing or waiting takes the toast as it is; one that retracts is never filled.
    if (liquid && m_liquid && !m_liquid->content() && !m_liquid->hiddenAt()) {
        m_liquid->setContent(content, now());
        scheduleLiquidHide(m_generation, content, *m_liquid);
        return;
    }

    ensurePanel();
    const qint64 g = ++m_generation;
    if (liquid) {
        const std::shared_ptr<LiquidModel> model = openLiquid(g, *screen, content);
        scheduleLiquidHide(g, content, *model);
        return;
    }

    m_liquid.reset();
    const std::weak_ptr<char> alive = m_alive;
    const QSizeF size = m_services.panel.showCard(content, once([this, alive, undo = content.undo, g] {
                                                      if (undo)
                                                          undo();
                                                      if (!alive.expired())
                                                          hide(g);
                                                  }));
    ToastPanel& panel = m_services.panel;
    panel.stopFade(); // a fade still running from the last toast would end at alpha 0 over this one
    panel.setAlpha(1);
    if (screen) {
        const QRectF area = screen->availableFrame;
        panel.setFrame(QRectF(area.center().x() - size.width() * 0.5, area.top() - 18, size.width(), size.height()),
                       true);
        panel.orderFront();
        panel.setTakesInput(true);
    } else {
        // No screen to show it on: the card is made and timed as usual but not put anywhere.
        panel.setTakesInput(false);
        panel.orderOut();
    }
    later(content.undo ? kCardTimeWithUndo : kCardTime, [this, g] { hide(g); });
}

void ToastPresenter::begin()
{
    const std::optional<ToastScreen> screen = m_services.panel.mainScreen();
    if (!usesLiquid(screen))
        return;
    ensurePanel();
    const qint64 g = ++m_generation;
    openLiquid(g, *screen, std::nullopt);
    later(kBubbleWait, [this, g] {
        if (m_liquid && m_liquid->content())
            return; // a toast filled the bubble, or a newer drop replaced it
        hide(g);
    });
}

void ToastPresenter::warmUp()
{
    if (m_services.prepareSounds)
        m_services.prepareSounds();
    m_services.panel.prepareIcons(toastIcons(m_services.defaults));

    const std::optional<ToastScreen> screen = m_services.panel.mainScreen();
    // Once a drop was made (a pluck pressed on a slow start), it has drawn everything already, and a warm-up
    // drop would take its place on the stage: the bubble a person waits for would turn into the invisible sample.
    if (!usesLiquid(screen) || m_generation != 0)
        return;
    ensurePanel();
    const qint64 g = ++m_generation;
    // Invisible from before the window shows, so that no one sees, and no screen reader speaks, the sample: a
    // desktop puts a window on screen as soon as it is shown, and one told its transparency only then shows
    // the drop's first frame.
    // A full sample, Undo control included, so that everything a real toast draws has been drawn once.
    openLiquid(
        g, *screen,
        ToastContent{Prefs::menuIconName(m_services.defaults), ToastTexts::plucked(), QStringLiteral("warm up"), [] {}},
        0);
    later(kWarmUpDrop, [this, g] {
        if (m_generation != g)
            return;
        m_services.panel.orderOut();
        m_stage.setModel(nullptr);
        m_liquid.reset();
    });
}

bool ToastPresenter::usesLiquid(const std::optional<ToastScreen>& screen) const
{
    const QString key = QStringLiteral("toastStyle");
    const bool liquidStyle =
        !m_services.defaults.contains(key) || m_services.defaults.value(key) == QVariant(QStringLiteral("liquid"));
    return liquidStyle && screen.has_value();
}

void ToastPresenter::ensurePanel()
{
    if (m_panelMade)
        return;
    m_services.panel.create();
    m_panelMade = true;
}

std::shared_ptr<LiquidModel> ToastPresenter::openLiquid(qint64 generation, const ToastScreen& screen,
                                                        const std::optional<ToastContent>& content, double alpha)
{
    auto model = std::make_shared<LiquidModel>(screen.notch, m_services.motion, m_services.clock);
    // Filled before anything asks for its first frame (a panel without a compositor does, to cut itself to the
    // drop before it shows): content that comes after the first frame fades in as a filled bubble's does.
    if (content)
        model->setContent(*content, now());
    m_liquid = model;
    m_stage.setModel(model);

    const std::weak_ptr<LiquidModel> weakModel = model;
    const std::weak_ptr<char> alive = m_alive;
    m_stage.setOnUndo(once([this, weakModel, alive, generation] {
        if (const auto drop = weakModel.lock(); drop && drop->content() && drop->content()->undo)
            drop->content()->undo();
        if (!alive.expired())
            hide(generation);
    }));

    ToastPanel& panel = m_services.panel;
    panel.showStage(m_stage);
    // The top edge is the screen's own, over the top bar: the drop grows out of it.
    panel.setFrame(QRectF(screen.frame.center().x() - LiquidModel::kPanelWidth / 2, screen.frame.top(),
                          LiquidModel::kPanelWidth, model->panelHeight()),
                   false);
    panel.stopFade();
    panel.setAlpha(alpha);
    panel.orderFront();
    // Drawn but invisible, it must not catch a click either.
    panel.setTakesInput(alpha > 0);
    return model;
}

void ToastPresenter::scheduleLiquidHide(qint64 generation, const ToastContent& content, const LiquidModel& model)
{
    const QDateTime start = model.shownAt().value_or(now());
    const qint64 wait = std::max<qint64>(kShowTimeMs - start.msecsTo(now()), 0);
    later(std::chrono::milliseconds(wait) + (content.undo ? kDropTimeWithUndo : kDropTime),
          [this, generation] { hide(generation); });
}

void ToastPresenter::hide(qint64 generation)
{
    // The Undo control and the hide timer may both reach here; the first one decides the hide time.
    if (!m_panelMade || generation != m_generation || generation == m_hiddenGeneration)
        return;
    m_hiddenGeneration = generation;
    ToastPanel& panel = m_services.panel;
    panel.setTakesInput(false);
    if (m_liquid) {
        m_liquid->hide();
        // Without motion the drop goes at once, and the panel with it, before it can show a frame of nothing.
        if (m_services.motion.reduced()) {
            panel.orderOut();
            return;
        }
        later(kHideTime, [this, generation] {
            if (m_generation == generation)
                m_services.panel.orderOut();
        });
        return;
    }
    const std::weak_ptr<char> alive = m_alive;
    panel.fadeOut(kFade, [this, alive, generation] {
        if (!alive.expired() && m_generation == generation)
            m_services.panel.orderOut();
    });
}

void ToastPresenter::later(std::chrono::milliseconds delay, std::function<void()> task)
{
    m_services.scheduler.after(delay, [alive = std::weak_ptr<char>(m_alive), task = std::move(task)] {
        if (!alive.expired())
            task();
    });
}

QDateTime ToastPresenter::now() const
{
    return m_services.clock.now();
}
