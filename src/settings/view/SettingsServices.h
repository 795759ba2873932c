#pragma once

#include "design/controls/ControlKit.h"
#include "settings/PlatformSentences.h"

#include <QString>
#include <functional>

class CaptureController;
class Defaults;
class LibraryNav;
class LinkStore;
class LoginItem;
class Notice;
class Scheduler;
class SoundPlayer;
class Theme;
class Toast;
class UpdateState;
class QWidget;

// What the settings pages work with. The optional ones may be missing while their subsystem is not there;
// their rows then do nothing.
struct SettingsServices
{
    Defaults& defaults;
    LibraryNav& nav;
    ControlKit kit;
    Scheduler& scheduler;
    Notice& notice;
    Toast& toast;
    SoundPlayer& sounds;
    Theme& theme;
    PlatformSentences sentences;
    QString appVersion;
    LinkStore* store = nullptr;
    CaptureController* capture = nullptr; // no shortcut to change
    LoginItem* loginItem = nullptr;       // "Open at login" stays off
    UpdateState* updates = nullptr;       // no "Updates" group
    std::function<void()> updateDockPresence;
    // The sidebar's expand button, put first in the header; none leaves it out.
    QWidget* headerLead = nullptr;
    // The pages this folder does not build (Data, AI & MCP); none shows an empty page.
    std::function<QWidget*(int tab)> otherPage;
};
