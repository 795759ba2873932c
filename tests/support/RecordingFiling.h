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

    // Reports no model unless `summaries` is set, so the store asks it for summaries only then.
    bool canSummarise() const override { return summaries; }
    void summarise(const Tab& tab, SummaryDone) override { summarised << tab.url; }

    QList<Run> runs;
    bool summaries = false;
    QStringList summarised; // addresses of the pages whose summary was asked for, in order
};
