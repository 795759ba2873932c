#pragma once

#include "linkactions/Pasteboard.h"
#include "navigation/LibraryNav.h"
#include "popover/MenuContent.h"
#include "popover/PopoverHost.h"
#include "support/FakeWorkspace.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QStringList>
#include <memory>

// Remembers what the popover asked of the application, one line per call ("dismiss", "feedback:bug"...).
class RecordingPopoverHost final : public PopoverHost
{
public:
    void dismiss() override { calls << QStringLiteral("dismiss"); }
    void openLibrary() override { calls << QStringLiteral("openLibrary"); }
    void setNewFolderFor(const QUuid& id) override { calls << QStringLiteral("newFolderFor:") + SavedLink::idText(id); }
    void showFeedback(Feedback kind) override
    {
        static const char* const names[] = {"bug", "idea", "review"};
        calls << QStringLiteral("feedback:") + QLatin1String(names[int(kind)]);
    }
    std::optional<QString> availableUpdate() const override { return update; }
    void installUpdate() override { calls << QStringLiteral("installUpdate"); }
    void checkSync() override { calls << QStringLiteral("checkSync"); }
    void quit() override { calls << QStringLiteral("quit"); }

    QStringList calls;
    std::optional<QString> update;
};

class RecordingPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString& text) override { texts << text; }
    QStringList texts;
};

// A store in a private folder with the given links, and the popover's content over it. The popover's own
// notices (the copy confirmation) are recorded apart from the store's.
struct PopoverFixture
{
    StoreHarness h;
    FakeWorkspace workspace;
    LibraryNav nav;
    RecordingNotice popoverNotice;
    RecordingPasteboard pasteboard;
    RecordingPopoverHost host;
    std::unique_ptr<MenuContent> content;

    MenuContent& open(const QList<SavedLink>& links)
    {
        h.writeLinks(links);
        h.store = std::make_unique<LinkStore>(h.services());
        h.follow(*h.store);
        h.store->start();
        nav.follow(*h.store);
        workspace.follow(*h.store);
        h.openCapture();
        content = std::make_unique<MenuContent>(MenuContent::Services{*h.store, h.defaults, h.clock, popoverNotice,
                                                                      pasteboard, host, &nav, h.capture.get()});
        return *content;
    }

    LinkStore& store() { return *h.store; }

    // A link saved `ageSeconds` before the harness's now.
    SavedLink link(const QString& title, const QString& url, const QString& folder, qint64 ageSeconds) const
    {
        return h.aged(title, url, folder, ageSeconds);
    }

    static QStringList titles(const QList<SavedLink>& links) { return StoreHarness::titles(links); }
};
