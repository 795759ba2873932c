#pragma once

#include "design/controls/ControlKit.h"
#include "settings/PlatformSentences.h"

#include <QString>
#include <functional>

class CaptureController;
class Defaults;
class FileManager;
class LanguageModel;
class LibraryNav;
class LinkStore;
class LoginItem;
class MCPServer;
class Notice;
class SavePanel;
class Scheduler;
class SoundPlayer;
class SyncEngine;
class SyncStatus;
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
    std::function<void()> updateTaskbarPresence;
    // The sidebar's expand button, put first in the header; none leaves it out.
    QWidget* headerLead = nullptr;
    MCPServer* agents = nullptr;          // no "AI assistants" groups
    const LanguageModel* model = nullptr; // the on-device model counts as unavailable
    SyncStatus* syncStatus = nullptr;     // with syncEngine: the "Sync" group; either none leaves it out
    SyncEngine* syncEngine = nullptr;
    FileManager* files = nullptr;   // "Show in File Manager" does nothing
    SavePanel* savePanel = nullptr; // exports ask with the desktop's save dialog
    // The bookmark import list of the Data page, made for its parent; none leaves it out.
    std::function<QWidget*(QWidget* parent)> makeImportList;
};
