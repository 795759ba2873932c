#pragma once

#include "base/Scheduler.h"
#include "capture/Toast.h"

#include <QAbstractButton>
#include <QRegion>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class Clock;
class IconMotion;
class Motion;
class Ripple;

// The classic toast: a frosted card 380 points wide that drops in below the top bar with a springy settle and
// a squeeze of its icon. The widget includes the room its shadows need around the card (48 points left and
// right, 28 above, 64 below), so its size is the panel's. Each toast gets a new card, which plays its
// entrance when shown.
class ToastCard : public QWidget
{
    Q_OBJECT
public:
    ToastCard(ToastContent content, std::function<void()> onUndo, const Motion& motion, const Clock& clock,
              Scheduler& scheduler, QWidget* parent = nullptr);
    ~ToastCard() override;

    QSize sizeHint() const override;
    // The card itself inside the shadow room.
    QRectF cardRect() const;
    // The icon's tile, and the widget that draws it with the room its ripple needs, in the card's coordinates.
    QRectF iconTile() const;
    // 0: lifted, shrunk and clear; 1: in place.
    double entrance() const { return m_entrance.currentValue().toDouble(); }
    // Whether the entrance fades the card in. Without a compositing manager the card's clear pixels show
    // black, so a fading card would rise out of black: it then enters opaque.
    void setFades(bool fades) { m_fades = fades; }
    // The card's outline where it is drawn now, lifted and shrunk by the entrance (its shadows left out).
    QRegion drawnRegion() const;

signals:
    // The entrance moved the card: drawnRegion() changed.
    void drawnChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double cardHeight() const;
    // The width of the title and subtitle, and the height of both, the title wrapped.
    double textWidth() const;
    double textHeight() const;
    void placeControls();
    // Lifted and shrunk about the top centre by the entrance.
    QTransform entranceTransform() const;

    ToastContent m_content;
    const Motion& m_motion;
    QVariantAnimation m_entrance;
    QWidget* m_icon;
    IconMotion* m_grab;
    Ripple* m_ripple;
    QAbstractButton* m_undo = nullptr;
    int m_grabs = 0;
    bool m_shown = false;
    bool m_fades = true;
};
