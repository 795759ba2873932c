#include "toasts/LiquidModel.h"

#include "base/Clock.h"
#include "motion/Motion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double seconds(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}

struct Key
{
    double at;
    double y;
    double width;
    double height;
    double neck;
};

// The blob in the housing, falling out of it on a wide neck, reaching the pill's top line as a narrow drop,
// stretching sideways while the neck thins, and the pill without a neck.
std::array<Key, 5> keys(double h)
{
    return {{
        {0, 0, 56, std::max(22.0, h - 6), 0},
        {0.3, h - 2, 72, 66, 48},
        {0.55, h + 14, 96, 64, 30},
        {0.8, h + 14, 270, 64, 6},
        {1.0, h + 14, 380, 64, 0},
    }};
}

// Uniform Catmull-Rom (tension 0.5) between p1 and p2.
double catmullRom(double p0, double p1, double p2, double p3, double u)
{
    return 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u);
}

} // namespace

LiquidModel::LiquidModel(NotchMetrics notch, const Motion& motion, const Clock& clock, QObject* parent)
    : QObject(parent), m_notch(notch), m_motion(motion), m_clock(clock)
{}

LiquidModel::Frame LiquidModel::frame(const QDateTime& t)
{
    if (!m_shownAt)
        m_shownAt = t;
    const double elapsed = seconds(*m_shownAt, t);
    const double h = m_notch.height;

    // Without motion the pill is there at once with its content, and goes at once with it: a pill fading its
    // words in or out would show empty, and without a compositor any fade shows as a black pill.
    if (m_motion.reduced()) {
        const double shown = m_hiddenAt ? 0.0 : 1.0;
        return {QRectF(0, h + 14, kPillWidth, kPillHeight), 0, shown, shown};
    }

    double p = 0;
    double content = 0;
    if (!m_hiddenAt) {
        const double q = std::min(elapsed / kMoveIn, 1.0);
        p = 1 - std::pow(1 - q, 2.6);
        content = std::clamp((elapsed - 0.38) / 0.22, 0.0, 1.0);
    } else {
        const double q = std::min(seconds(*m_hiddenAt, t) / kMoveOut, 1.0);
        p = 1 - std::pow(q, 1.8);
        content = std::max(1 - 4 * q, 0.0);
    }
    Frame f = shape(p, h);
    f.content = content;
    return f;
}

LiquidModel::Frame LiquidModel::shape(double p, double notchHeight)
{
    p = p < 1.08 ? std::max(p, -0.05) : 1.08;
    const auto k = keys(notchHeight);
    // The first segment whose end key is not below p; past the last key the last segment runs on.
    const int i = p <= 0.3 ? 0 : p <= 0.55 ? 1 : p <= 0.8 ? 2 : 3;
    const Key& p0 = k[std::max(i - 1, 0)];
    const Key& p1 = k[i];
    const Key& p2 = k[i + 1];
    const Key& p3 = k[std::min(i + 2, 4)];
    const double u = (p - p1.at) / (p2.at - p1.at);
    const auto along = [&](double Key::*field) { return catmullRom(p0.*field, p1.*field, p2.*field, p3.*field, u); };

    const double width = std::max(along(&Key::width), 20.0);
    const double height = std::max(along(&Key::height), 20.0);
    return {QRectF(0, along(&Key::y), width, height), std::max(along(&Key::neck), 0.0), 0};
}

void LiquidModel::setContent(const ToastContent& content, const QDateTime& at)
{
    m_content = content;
    m_contentAt = at;
    emit changed();
}

void LiquidModel::hide()
{
    if (m_hiddenAt)
        return;
    m_hiddenAt = m_clock.now();
    emit changed();
}
