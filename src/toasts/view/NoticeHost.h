#pragma once

#include "design/ScreenStyles.h"
#include "motion/Tween.h"
#include "toasts/NoticeModel.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <vector>

class Clock;
class FrameTicker;

// Shows the notice model's current notice in a window that asks for it: a capsule with an icon, one line of
// text and, when the notice can be taken back, "Undo" with a ring counting down the notice's time. The capsule
// rests at the bottom centre of the window, `bottom` points above its bottom edge (22 in the library window,
// 52 in the popover), and slides in from and out to that edge as it fades. A replacing notice slides in while
// the one it replaces slides out.
//
// The host is a child of the window, stretched over the band the capsules travel through, that draws them and
// lets every click through; a second child, the capsule's hit area, lies over the resting capsule and holds
// its Undo button, so that only the capsule itself takes clicks. Both stay above the window's other children.
// Until the keyboard first reaches it, Undo comes next after whatever has the keyboard (when it shows, and wherever
// the keyboard goes while it is offered), so one Tab reaches it, and Ctrl+Z in the window presses it while it is
// offered. While the keyboard is on Undo the notice stays, its ring standing still; let
// go, it runs its whole time again. When the notice leaves with the keyboard on Undo, the keyboard goes back
// where it came from.
class Announcer;

class NoticeHost : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kRingSeconds = 4.5;
    // A window property, an int: the line (in the window's coordinates) the resting capsule keeps above, with
    // a gap, set by a bar at the window's bottom that the capsule would otherwise cover and take the clicks
    // of; absent while there is none.
    static constexpr auto kFloorProperty = "noticeFloor";

    NoticeHost(QWidget* window, NoticeModel& notices, const Clock& clock,
               double bottom = DS::Style::noticeCapsule.libraryBottom);
    ~NoticeHost() override;

    // One capsule as it is drawn now, in the window's coordinates; the entering or resting one comes last.
    struct Capsule
    {
        QUuid id;
        QRectF rect;
        double opacity = 0;
        double ring = 0; // the share of the countdown ring still coloured; 0 without Undo
        bool leaving = false;
    };
    QList<Capsule> capsules() const;

    // Where the current notice's capsule rests, in the window's coordinates; empty without a notice.
    QRectF restingRect() const;
    // The capsule's hit area and its Undo button (hidden while the notice offers no Undo).

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shown
    {
        NoticeModel::Item item;
        double width = 0;
        std::unique_ptr<Tween> presence; // 0 at the bottom edge and clear, 1 in place
        std::unique_ptr<Tween> ring;
        bool leaving = false;
    };

    void currentChanged();
    void undo();
    // The keyboard came to Undo (from `from`) or left it.
    void undoFocused(bool focused);
    // Puts Undo next after `focus` in the Tab chain while it waits to be reached.
    void chainUndoAfter(QWidget* focus);
    void place();
    // How far above the window's bottom edge the capsule rests now.
    double bottom() const;
    void raiseOver();
    double widthFor(const NoticeModel::Item& item) const;
    Capsule capsuleOf(const Shown& shown) const;
    void paintCapsule(QPainter& painter, const Shown& shown, const Capsule& capsule) const;
    bool moving() const;
    bool sliding() const;
    void frame();
    void dropGone();

    QPointer<QWidget> m_window;
    NoticeModel& m_notices;
    const Clock& m_clock;
    double m_bottom;
    std::vector<Shown> m_shown;
    QPointer<QWidget> m_hit; // a child of the window, which may delete it first
    QAbstractButton* m_undo;
    QPointer<QWidget> m_cameFrom; // what had the keyboard before Undo
    bool m_undoAhead = false;     // the current notice offers Undo and the keyboard has not reached it yet
    QPointer<Announcer> m_said;   // tells a reader of each notice; a child of the window, like the capsule
    QUuid m_saidId;               // the notice a reader was last told of
    FrameTicker* m_ticker;
    bool m_slid = false; // a capsule slid in the last frame, which is drawn whole once more
};
