#pragma once

#include "base/FeedbackKind.h"
#include "linkactions/view/SystemPasteboard.h"
#include "popover/PopoverHost.h"

#include <memory>

class AppShell;
class CaptureController;
class Clock;
class Defaults;
class LibraryNav;
class LinkStore;
class MenuContent;
class Motion;
class NoticeHost;
class NoticeModel;
class PopoverView;
class Problems;
class SiteIconImages;
class UpdateState;

// The tray popover's content, put into the shell's popover window the first time it opens, and the application's
// answers to what it asks: its window, the library window, sync and the process. Made after the store and the
// shell.
class PopoverBridge final : public PopoverHost
{
public:
    struct Services
    {
        LinkStore& store;
        Defaults& defaults;
        const Clock& clock;
        const Motion& motion;
        NoticeModel& notices;
        LibraryNav& nav;
        AppShell& shell;
        CaptureController* capture = nullptr;
        SiteIconImages* icons = nullptr;
        std::function<void()> syncCheck;
        UpdateState* updates = nullptr;     // never an update, and nothing to install
        const Problems* problems = nullptr; // the store's own problem alone
        // Opens the feedback window for a kind; none: nothing opens.
        std::function<void(FeedbackKind)> showFeedback;
    };

    explicit PopoverBridge(Services services);
    ~PopoverBridge() override;

    void dismiss() override;
    void openLibrary() override;
    void setNewFolderFor(const QUuid& linkId) override;
    void showFeedback(Feedback kind) override;
    std::optional<QString> availableUpdate() const override;
    void installUpdate() override;
    void checkSync() override;
    void quit() override;

private:
    void makeContent();

    Services m_services;
    SystemPasteboard m_pasteboard;
    std::unique_ptr<MenuContent> m_content;
    // Owned by the popover window once set as its content.
    PopoverView* m_view = nullptr;
};
