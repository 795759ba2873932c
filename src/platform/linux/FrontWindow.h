#pragma once

#include <QString>

// The window the desktop has in front, as far as telling a browser's front window apart needs it: its
// process and its title. An empty title and process 0 mean the desktop does not say.
struct FrontWindow
{
    qint64 pid = 0;
    QString title;
};
