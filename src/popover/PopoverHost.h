#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// What the popover asks of the application around it: its own window, the library and feedback windows, the
// updater, sync and the process. The application shell implements it; tests record the calls.
class PopoverHost
{
public:
    enum class Feedback
    {
        Bug,
        Idea,
        Review,
    };

    virtual ~PopoverHost() = default;

    // Closes the popover's window.
    virtual void dismiss() = 0;
    // Brings the library window forward (making it when needed) and activates the application.
    virtual void openLibrary() = 0;
    // The library window opens its new-folder sheet for this link next time it shows.
    virtual void setNewFolderFor(const QUuid& linkId) = 0;
    // Opens the feedback window for a kind of message.
    virtual void showFeedback(Feedback kind) = 0;
    // The version of a found update, if any.
    virtual std::optional<QString> availableUpdate() const = 0;
    // Starts the user-initiated update check with its own interface.
    virtual void installUpdate() = 0;
    // Asks for one sync check; the sync engine decides whether it runs.
    virtual void checkSync() = 0;
    // Ends the application.
    virtual void quit() = 0;
};
