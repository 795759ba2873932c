/*
 * Stands in for the updater. The override methods only store switches and count calls, and find(),
 * findNothing() and fail() send the three check-result signals on demand, so a test decides when
 * and how a check ends.
 */
#pragma once

#include "updates/Updater.h"

// An updater whose checks end only when the test says so; it keeps its switches in memory.
class FakeUpdater final : public Updater
{
public:
    void setFeedOverride(FeedOverride override_) override { feed = std::move(override_); }
    bool automaticallyChecks() const override { return checks; }
    void setAutomaticallyChecks(bool on) override { checks = on; }
    bool automaticallyDownloads() const override { return downloads; }
    void setAutomaticallyDownloads(bool on) override { downloads = on; }
    void start() override { started = true; }
    // Only counts the call; no signal follows until the test sends one.
    void checkNow() override { ++userChecks; }

    void find(const AppcastItem& item, bool userInitiated) { emit updateFound(item, userInitiated); }
    void findNothing(bool userInitiated) { emit noUpdateFound(userInitiated); }
    void fail(const QString& reason, bool userInitiated) { emit checkFailed(reason, userInitiated); }

    FeedOverride feed;
    bool checks = true;
    bool downloads = false;
    bool started = false;
    int userChecks = 0;
};
