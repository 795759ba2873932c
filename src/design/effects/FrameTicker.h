#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

// Repaints a widget every animation frame while its effect still moves, then stops by itself. It only paces
// the repaints: what is drawn comes from the effect's values, which are read off the clock.
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    // Owned by the effect whose `moving` it asks, so that it never outlives it.
    FrameTicker(QObject* effect, QWidget* host, std::function<bool()> moving);

    // Call after each change: repaints once, and keeps repainting while the effect moves.
    void kick();
    bool ticking() const { return m_frames.state() == QAbstractAnimation::Running; }

signals:
    // Each frame, before the repaint it asks for: for effects that move widgets rather than draw.
    void framed();

private:
    void frame();

    QPointer<QWidget> m_host;
    std::function<bool()> m_moving;
    QVariantAnimation m_frames;
};
