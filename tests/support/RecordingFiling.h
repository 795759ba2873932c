#pragma once

#include "store/Filing.h"

// Remembers every batch handed to filing, and whether it may make new folders; files nothing.
class RecordingFiling final : public Filing
{
public:
    struct Run
    {
        QList<QUuid> ids;
        bool allowNew = false;
    };

    void sort(LinkStore&, const QList<SavedLink>& batch, bool allowNew) override
    {
        Run run{{}, allowNew};
        for (const SavedLink& link : batch)
            run.ids.append(link.id);
        runs.append(run);
    }

    // Reports no model, so the store never asks it for a summary.
    bool canSummarise() const override { return false; }
    void summarise(const Tab&, std::function<void(std::optional<QString>)>) override {}

    QList<Run> runs;
};
