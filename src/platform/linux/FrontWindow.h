#pragma once

#include <QRect>
#include <QString>

// The window the desktop has in front, as far as telling a browser's front window apart needs it: its
// process, its title and its place on the screen. Process 0, an empty title and an empty place mean the
// desktop does not say.
struct FrontWindow
{
    qint64 pid = 0;
    QString title;
    QRect geometry = {};
};
