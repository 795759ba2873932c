#pragma once

#include <QString>
#include <functional>
#include <optional>

// The desktop's keyring (the Secret Service), for the passwords sync needs: never kept in the settings file.
// Answers arrive on the main thread, later.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The password kept for `location`, or nothing (none kept, or no keyring answered).
    virtual void lookup(const QString& location, std::function<void(std::optional<QString>)> answer) = 0;
    // Keeps `password` for `location`, replacing an earlier one; answers whether the keyring took it.
    virtual void store(const QString& location, const QString& password, std::function<void(bool)> answer) = 0;
};
