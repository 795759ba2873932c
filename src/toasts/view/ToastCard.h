#pragma once

#include "base/Scheduler.h"
#include "capture/Toast.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class Clock;
class IconMotion;
class Motion;

// The classic toast: a frosted card 380 points wide that drops in below the top bar with a springy settle and
// a squeeze of its icon. The widget includes the room its shadows need around the card (48 points left and
// right, 28 above, 64 below), so its size is the panel's. Each toast gets a new card, which plays its
// entrance when shown.
class ToastCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kWidth = 380;

    ToastCard(ToastContent content, std::function<void()> onUndo, const Motion& motion, const Clock& clock,
              Scheduler& scheduler, QWidget* parent = nullptr);
    ~ToastCard() override;

    QSize sizeHint() const override;
    // The card itself inside the shadow room.
    QRectF cardRect() const;
    QAbstractButton* undoButton() const { return m_undo; }
    // 0: lifted, shrunk and clear; 1: in place.
    double entrance() const { return m_entrance.currentValue().toDouble(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double cardHeight() const;
    void placeControls();

    ToastContent m_content;
    const Motion& m_motion;
    QVariantAnimation m_entrance;
    QWidget* m_icon;
    IconMotion* m_grab;
    QAbstractButton* m_undo = nullptr;
    int m_grabs = 0;
    bool m_shown = false;
};
