#pragma once

#include "support/FakeScheduler.h"
#include "toasts/LiquidStage.h"
#include "toasts/ToastPanel.h"

#include <QList>

// A toast window in memory. Its fade runs on the test's scheduler like a real animation: unless stopped, it
// ends at alpha 0 and calls its completion.
class FakeToastPanel final : public ToastPanel
{
public:
    struct Card
    {
        ToastContent content;
        std::function<void()> onUndo;
    };

    explicit FakeToastPanel(FakeScheduler& scheduler) : m_scheduler(scheduler) {}

    std::optional<ToastScreen> mainScreen() const override { return screen; }
    void create() override { ++created; }
    void showStage(const LiquidStage& shown) override
    {
        showsStage = true;
        stage = &shown;
    }
    QSizeF showCard(const ToastContent& content, std::function<void()> onUndo) override
    {
        showsStage = false;
        cards.append({content, std::move(onUndo)});
        return cardSize;
    }
    void setFrame(const QRectF& rect, bool) override { frame = rect; }
    void setAlpha(double value) override { alpha = value; }
    void fadeOut(std::chrono::milliseconds duration, std::function<void()> done) override
    {
        stopFade();
        m_fade = m_scheduler.after(duration, [this, done = std::move(done)] {
            m_fade = 0;
            alpha = 0;
            done();
        });
    }
    void stopFade() override
    {
        m_scheduler.cancel(m_fade);
        m_fade = 0;
    }
    bool fading() const { return m_fade != 0; }
    void setTakesInput(bool value) override { takesInput = value; }
    void orderFront() override
    {
        visible = true;
        alphaWhenShown = alpha;
        filledWhenShown = showsStage && stage->model() && stage->model()->content();
    }
    void orderOut() override
    {
        visible = false;
        ++orderOuts;
    }
    void prepareIcons(const QStringList& names) override { preparedIcons += names; }

    // A 1920 x 1080 screen with a 32-point top bar and no housing.
    std::optional<ToastScreen> screen =
        ToastScreen{QRectF(0, 0, 1920, 1080), QRectF(0, 32, 1920, 1048), NotchMetrics{0, 32}};
    QSizeF cardSize{476, 160};

    int created = 0;
    bool showsStage = false;
    QList<Card> cards;
    QRectF frame;
    double alpha = 1;
    // The alpha the panel last came to the front with: what the window shows from its first frame.
    double alphaWhenShown = 1;
    // Whether the drop the panel last came to the front with already held its content.
    bool filledWhenShown = false;
    const LiquidStage* stage = nullptr;
    bool takesInput = false;
    bool visible = false;
    int orderOuts = 0;
    QStringList preparedIcons;

private:
    FakeScheduler& m_scheduler;
    Scheduler::Id m_fade = 0;
};

// The toast most tests show: a pluck's result, with or without Undo.
inline ToastContent plucked(std::function<void()> undo = {})
{
    return {QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"), QStringLiteral("example.com"),
            std::move(undo)};
}
