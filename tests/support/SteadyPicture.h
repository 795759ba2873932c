#pragma once

#include "support/WaitScale.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

// A window (0: the whole screen) as it shows once what just changed has finished drawing: the grab no longer
// differs from the one a few frames before, however slowly frames come. When it never settles, the last grab,
// for these pictures are for people to look at.
inline QPixmap steadyPicture(QScreen* screen, WId window = 0)
{
    QImage last = screen->grabWindow(window).toImage();
    const QDeadlineTimer deadline(waitLimit(5000));
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        QImage now = screen->grabWindow(window).toImage();
        if (now == last)
            break;
        last = std::move(now);
    }
    return QPixmap::fromImage(last);
}
