#pragma once

#include "motion/Beat.h"

#include <QList>
#include <QPointF>
#include <QString>

// The hand-tuned beat lists of the application's small icons.
class Moves
{
public:
    Moves() = delete;

    // The classic toast's icon is grabbed and let go.
    static QList<Beat> grab();
    // The n-th key cap of the shortcut row (from 0) presses in after n × 0.12 s, so the caps go one by one.
    static QList<Beat> keyPress(int n);
    // A sidebar section's icon, by icon name; a name without a list of its own hops.
    static QList<Beat> icon(const QString& name);
    // The unit point the icon of that name scales and turns about: the centre for the blink, the hourglass
    // and the gear, the bottom centre for every other name.
    static QPointF anchor(const QString& name);
};
