#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class Announcer;
class Clock;
class LiquidStage;

// Draws the stage's drop in the top panel: the black outline, the faint rim around the finished pill and the
// toast's icon, texts and Undo control on it. Every frame is worked out from the model and the clock alone,
// and frames follow each other at display rate while a drop is on the stage. The widget is the panel's own
// size (520 points wide, the drop's panel height); y = 0 is the top edge of the screen.
class LiquidToastView : public QWidget
{
    Q_OBJECT
public:
    LiquidToastView(const LiquidStage& stage, const Clock& clock, QWidget* parent = nullptr);

    // The pill while its content takes clicks (content above one half); empty otherwise.
    QRect clickableRect() const { return m_clickable; }
    // Frames are running: a drop is on the stage and the view is on screen.
    bool animating() const { return m_frames.isActive(); }
    // What the last frame drew, in the view's coordinates: the drop's outline, inside which lie the rim and
    // the content row. Empty before the first frame and without a drop.
    QRegion drawnRegion() const;
    // Works out the outline of the frame due now without painting it, when nothing has been drawn yet: a
    // window cut to what it draws is never exposed while it draws nothing, so it must know its first frame's
    // outline before it can show and be painted.
    void prepareOutline();
    // Whether a screen reader is told of the drop's content (not while the panel is invisible); on by default.
    void setHeard(bool heard);

signals:
    void clickableRectChanged(const QRect& rect);
    // A frame was drawn; drawnRegion() is the new one.
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    // Read out as the drop's title, then its subtitle, once the drop has them: an empty bubble says nothing.
    void nameContent();
    void updateFrames();
    void setClickable(const QRect& rect);

    const LiquidStage& m_stage;
    const Clock& m_clock;
    QTimer m_frames;
    QAbstractButton* m_undo;
    Announcer* m_said;
    bool m_heard = true;
    QRect m_clickable;
    QImage m_outline; // the last frame's drop outline
    QMetaObject::Connection m_contentWatch;
};
