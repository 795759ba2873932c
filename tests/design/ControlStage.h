#pragma once

#include "base/Defaults.h"
#include "design/Design.h"
#include "design/Look.h"
#include "design/controls/ControlKit.h"
#include "motion/Motion.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"

#include <QImage>
#include <QWidget>
#include <chrono>

// What the control tests share: defaults, a stepped clock, the motion switch and an installed design, so
// that controls draw with the accent and appearance a test sets.
struct ControlStage
{
    Defaults defaults;
    FakeClock clock;
    Motion motion{defaults};
    FakeAppearance desktop;
    Design design{defaults, desktop};
    ControlKit kit{motion, clock};

    explicit ControlStage(bool reduced = false)
    {
        if (reduced)
            defaults.setValue("animations", false);
        design.install();
    }
    void step(std::chrono::milliseconds by) { clock.advance(by); }
    void setDark(bool dark) { desktop.setColorScheme(dark ? ColorScheme::Dark : ColorScheme::Light); }
    Look look() const { return Look(design.scheme(), design.accent(), &design); }
};

// The widget as drawn now, at one pixel per point.
inline QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Colours compared by their RGB, within a small rounding allowance.
inline bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
