#pragma once

#include "linkactions/Pasteboard.h"
#include "popover/MenuContent.h"
#include "store/Notice.h"

// What the tray popover's list reaches beyond the store, standing in for the desktop: nothing is shown, copied
// or opened.
class NoNotice final : public Notice
{
public:
    void show(const QString&, const QString&, Undo) override {}
};

class NoPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

class NoHost final : public PopoverHost
{
public:
    void dismiss() override {}
    void openLibrary() override {}
    void setNewFolderFor(const QUuid&) override {}
    void showFeedback(Feedback) override {}
    std::optional<QString> availableUpdate() const override { return std::nullopt; }
    void installUpdate() override {}
    void checkSync() override {}
    void quit() override {}
};
