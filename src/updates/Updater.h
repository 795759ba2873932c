#pragma once

#include "updates/Appcast.h"

#include <QObject>
#include <functional>
#include <optional>

// Finds new releases of the application. It keeps its two switches under its own keys, checks by itself on
// its schedule once started, and answers each check, scheduled or asked for by the user, with exactly one of
// its three signals. Main thread only.
class Updater : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The feed to read instead of the built-in one, asked before every check; none keeps the built-in one.
    using FeedOverride = std::function<std::optional<QString>()>;
    virtual void setFeedOverride(FeedOverride feed) = 0;

    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual bool automaticallyDownloads() const = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;

    // Begins the scheduled checks.
    virtual void start() = 0;
    // A check the user asked for, at once.
    virtual void checkNow() = 0;

signals:
    void updateFound(const AppcastItem& item, bool userInitiated);
    void noUpdateFound(bool userInitiated);
    void checkFailed(const QString& reason, bool userInitiated);
};
