#pragma once

#include "base/Scheduler.h"
#include "capture/Toast.h"
#include "toasts/LiquidStage.h"
#include "toasts/ToastPanel.h"

#include <functional>
#include <memory>

class Clock;
class Defaults;
class Motion;

// Shows each toast at the top of the primary screen, as a liquid drop ("toastStyle" absent or "liquid") or
// as a classic card (any other value, or no primary screen), and hides it after its time.
//
// Every presentation the panel starts (a drop, a progress bubble, a card, the warm-up drop) takes a new
// generation number, and its deferred actions (hide timer, Undo, fade end, order-out) carry that number: one
// that finds a newer generation does nothing. That is how a newer toast supersedes an older one without
// cancelling anything. Filling a waiting progress bubble is not a new presentation. Main thread only.
class ToastPresenter final : public Toast
{
public:
    struct Services
    {
        const Defaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        const Motion& motion;
        ToastPanel& panel;
        // Synthesises the interface sounds ahead of their first play; part of the warm-up.
        std::function<void()> prepareSounds;
    };

    explicit ToastPresenter(Services services);
    ~ToastPresenter() override;

    void show(const ToastContent& content) override;
    // The progress bubble: an empty drop that the next show() fills. Liquid style with a screen only.
    void begin() override;
    // Sounds, the four toast icons and one invisible drop with a sample toast, ahead of the first real toast.
    void warmUp() override;

    // What the panel's drop drawing reads.
    const LiquidStage& stage() const { return m_stage; }
    qint64 generation() const { return m_generation; }
    // The current (or last) drop; none while a card is shown or after the warm-up.
    const std::shared_ptr<LiquidModel>& liquid() const { return m_liquid; }

    // The menu icon's name and the three result icons, in the order the warm-up draws them.
    static QStringList toastIcons(const Defaults& defaults);

private:
    bool usesLiquid(const std::optional<ToastScreen>& screen) const;
    void ensurePanel();
    // A new drop holding `content` (none: an empty bubble) on the stage and the panel in front at `alpha`, taking
    // clicks unless it is invisible.
    std::shared_ptr<LiquidModel> openLiquid(qint64 generation, const ToastScreen& screen,
                                            const std::optional<ToastContent>& content, double alpha = 1);
    void scheduleLiquidHide(qint64 generation, const ToastContent& content, const LiquidModel& model);
    void hide(qint64 generation);
    // Runs `task` after `delay` unless the presenter is gone by then.
    void later(std::chrono::milliseconds delay, std::function<void()> task);
    QDateTime now() const;

    Services m_services;
    bool m_panelMade = false;
    qint64 m_generation = 0;
    qint64 m_hiddenGeneration = -1; // the last generation hide() acted on
    std::shared_ptr<LiquidModel> m_liquid;
    LiquidStage m_stage;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};
