#pragma once

#include "viewing/RuleListStore.h"

#include <QWebEngineUrlRequestInterceptor>

// Applies the ad and tracker rule list to every request of one page while a list is set. The engine calls
// it on the main thread.
class RuleInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit RuleInterceptor(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    // Null: nothing is blocked. Applies from the next request on.
    void setRules(RuleListHandle rules) { m_rules = std::move(rules); }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    RuleListHandle m_rules;
};
