#pragma once

#include <QImage>
#include <QObject>
#include <functional>

// Lets the user pick an area of the screen and hands back its picture. Main thread only.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;
    // Starts an interactive capture and returns at once; `done` gets the picture, or a null image when the
    // user cancelled or nothing can capture the screen here. Every file made on the way is gone by then.
    // Nothing is called once `context` is gone.
    virtual void captureArea(QObject* context, std::function<void(QImage)> done) = 0;
};
