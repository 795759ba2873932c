#pragma once

#include <QString>
#include <optional>

// The application's entry among the programs the desktop starts at login. Main thread only.
class LoginItem
{
public:
    enum class Status
    {
        NotRegistered,
        Enabled,
        RequiresApproval, // registered, but the user still has to allow it
        NotFound,         // the desktop knows no such item
    };

    virtual ~LoginItem() = default;

    // Each answers a sentence that says why it refused (what could not be done, and the system's reason), or
    // nothing when it agreed.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
    virtual Status status() const = 0;
    // The sentence that sends the user to the place where a waiting login item is approved.
    virtual QString approvalHint() const = 0;
};
