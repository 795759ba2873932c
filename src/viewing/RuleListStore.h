#pragma once

#include "viewing/ContentRuleList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using RuleListHandle = std::shared_ptr<const ContentRuleList>;

// Where compiled rule lists are kept between runs, each under an identifier. Every answer arrives later on
// the main thread, never inside the call that asked for it.
class RuleListStore
{
public:
    virtual ~RuleListStore() = default;
    // The stored list, or null when none is stored (a damaged one counts as none).
    virtual void lookUp(const QString& identifier, std::function<void(RuleListHandle)> done) = 0;
    // Compiles a filter list's text and stores the result; null when it cannot be compiled or stored.
    virtual void compile(const QString& identifier, QByteArray listText, std::function<void(RuleListHandle)> done) = 0;
    virtual void identifiers(std::function<void(QStringList)> done) = 0;
    virtual void remove(const QString& identifier, std::function<void(bool removed)> done) = 0;
};
