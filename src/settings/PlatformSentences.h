#pragma once

#include <QString>

// The sentences of the settings that send the user to a place of the desktop; each platform layer words them
// for its own desktop.
struct PlatformSentences
{
    QString taskbarHint;      // under "Show Brambin in" while the application shows in the taskbar only
    QString animationsDetail; // the "Animations" row's subtitle, naming the desktop's own motion setting
    QString showInFiles;      // the Data page's button that shows the library file in the file manager
    QString turnOnModel;      // under "Sort by" while the on-device model is switched off by the user
};
