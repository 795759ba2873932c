#pragma once

#include "settings/LoginItem.h"

#include <QList>

// A login item that answers as told: a refusal for each call (none agrees), and the status afterwards.
// Registering or unregistering moves the status to Enabled or NotRegistered unless `after` is set.
class FakeLoginItem final : public LoginItem
{
public:
    std::optional<QString> refusal;
    std::optional<Status> after;
    Status current = Status::NotRegistered;
    QList<bool> calls; // true for register

    std::optional<QString> registerItem() override { return answer(true); }
    std::optional<QString> unregisterItem() override { return answer(false); }
    Status status() const override { return current; }
    QString approvalHint() const override { return QStringLiteral("Allow it over there"); }

private:
    std::optional<QString> answer(bool on)
    {
        calls.append(on);
        if (after)
            current = *after;
        else if (!refusal)
            current = on ? Status::Enabled : Status::NotRegistered;
        return refusal;
    }
};
