#pragma once

#include "viewing/RuleListStore.h"

#include <QMap>
#include <QSet>
#include <QTimer>

// A rule list store in memory. Answers come on the next turn of the event loop, as the real store's do;
// compiles can be held back until release() to catch callers that overlap.
class FakeRuleListStore final : public RuleListStore
{
public:
    void lookUp(const QString& identifier, std::function<void(RuleListHandle)> done) override
    {
        ++lookUps;
        later([this, identifier, done] { done(lists.value(identifier)); });
    }
    void compile(const QString& identifier, QByteArray listText, std::function<void(RuleListHandle)> done) override
    {
        ++compiles;
        auto finish = [this, identifier, listText, done] {
            if (failCompile)
                return done(nullptr);
            auto list = std::make_shared<const ContentRuleList>(ContentRuleList::compile(listText));
            if (!failStore)
                lists.insert(identifier, list);
            done(list);
        };
        if (holdCompiles)
            held.append(finish);
        else
            later(finish);
    }
    void identifiers(std::function<void(QStringList)> done) override
    {
        later([this, done] { done(lists.keys()); });
    }
    void remove(const QString& identifier, std::function<void(bool)> done) override
    {
        removed << identifier;
        later([this, identifier, done] { done(!refuseRemoval.contains(identifier) && lists.remove(identifier) > 0); });
    }

    void release()
    {
        for (const auto& finish : std::exchange(held, {}))
            later(finish);
    }

    QMap<QString, RuleListHandle> lists;
    QSet<QString> refuseRemoval;
    QStringList removed;
    int lookUps = 0;
    int compiles = 0;
    bool failCompile = false;
    bool failStore = false; // a compiled list is answered but not stored
    bool holdCompiles = false;

private:
    static void later(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }
    QList<std::function<void()>> held;
};
