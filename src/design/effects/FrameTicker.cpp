#include "design/effects/FrameTicker.h"

FrameTicker::FrameTicker(QObject* effect, QWidget* host, std::function<bool()> moving)
    : QObject(effect), m_host(host), m_moving(std::move(moving))
{
    m_frames.setStartValue(0.0);
    m_frames.setEndValue(1.0);
    m_frames.setDuration(1000);
    m_frames.setLoopCount(-1);
    connect(&m_frames, &QVariantAnimation::valueChanged, this, &FrameTicker::frame);
}

void FrameTicker::kick()
{
    emit framed();
    if (m_host)
        m_host->update();
    if (m_moving() && !ticking())
        m_frames.start();
}

void FrameTicker::frame()
{
    emit framed();
    if (m_host)
        m_host->update();
    // The frame after the last movement is drawn too, so the effect ends exactly on its target.
    if (!m_moving())
        m_frames.stop();
}
