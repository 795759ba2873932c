#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// A control's shadow or glow, which falls outside the control's own rectangle where the control cannot paint:
// a sibling just under the control in its parent, a margin larger on every side, following the control's
// geometry and visibility and taking no clicks. A control without a parent has none. The control calls
// update() on its halo when what the halo shows changes.
class Halo : public QWidget
{
    Q_OBJECT
public:
    // Draws the halo of a control lying at `control` (in the halo's coordinates).
    using Paint = std::function<void(QPainter& painter, const QRectF& control)>;

    Halo(QWidget* control, int margin, Paint paint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_control;
    int m_margin;
    Paint m_paint;
};
