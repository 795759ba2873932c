#pragma once

#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QAbstractButton>
#include <QWidget>

class FrameTicker;
class QGraphicsOpacityEffect;
class QTextLayout;

// The strip under the links pane's header that counts the links saved long ago and never opened, with
// "Wake or toss" (to the Napping section) and a × that hides it until more links nap. Its sentence wraps onto
// more lines when the pane is narrow, and the strip grows with it. Hidden by its ×, it
// fades out with the quick curve while the content below closes up (at once under reduced motion); any
// other change of whether it shows is at once.
class NappingBanner : public QWidget
{
    Q_OBJECT
public:
    NappingBanner(const ControlKit& kit, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }
    // The whole sentence as shown.
    QString text() const;
    // Shows it, or hides it unless its fade is on the way (the fade ends hidden).
    void setShown(bool shown);
    // Its opacity now: 1 unless it fades.
    double opacity() const { return m_fade.value(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The lines the sentence takes at the banner's width.
    int lines() const;

signals:
    void reviewClicked();
    void hideClicked(qsizetype count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF stripRect() const;
    // The width the sentence has at a banner width, and the sentence laid out in it: answers its height.
    double textRoom(double width) const;
    double layOutSentence(QTextLayout& layout, double room) const;
    // Starts the fade that ends hidden, unless motion is reduced.
    void fadeOut();
    // One frame of the fade: opacity and height follow it, and it ends hidden. Whether it still moves.
    bool stepFade();

    ControlKit m_kit;
    Tween m_fade;
    bool m_fading = false;
    QGraphicsOpacityEffect* m_effect = nullptr;
    FrameTicker* m_ticker;
    qsizetype m_count = 0;
    QAbstractButton* m_review;
    QAbstractButton* m_hide;
};
