#pragma once

#include "store/SavedLink.h"

#include <QSet>
#include <QString>
#include <QUuid>

// What one link's summary box shows, decided afresh at each draw from the link, the links being summarised,
// the filing switches, the model's availability and the stored "hideSummaryHint".
struct SummaryBoxState
{
    static constexpr auto kHideHintKey = "hideSummaryHint";
    static constexpr auto kByLine = "by Brambin";
    static constexpr auto kWorking = "reading the page…";
    static constexpr auto kSummarise = "Summarise";
    static constexpr auto kHide = "Hide";
    // Before the reason a summary asked for did not come.
    static constexpr auto kFailed = "Couldn't write a summary: ";

    enum class Content
    {
        None,        // no box at all
        Summary,     // the summary text
        Working,     // two shimmering bars
        Summarise,   // the "Summarise" button
        Failed,      // why the summary asked for did not come, and the "Summarise" button to ask again
        Unavailable, // the sentence about the missing model
    };
    enum class Trailing
    {
        None,
        ByLine,  // "by Brambin"
        Working, // "reading the page…"
        Hide,    // the × that hides the hint for good
    };

    Content content = Content::None;
    Trailing trailing = Trailing::None;
    bool accent = false; // accent-tinted box and sparkle; else neutral

    // The link is being summarised, or waits in Inbox for the filing model, which writes the summary too.
    static bool working(const SavedLink& link, const QSet<QUuid>& summarising, bool autoSort, bool aiSorting);
    // `failed`: the last summary asked for did not come.
    static SummaryBoxState of(bool hasSummary, bool working, bool modelAvailable, bool hideHint, bool failed = false);

    friend bool operator==(const SummaryBoxState&, const SummaryBoxState&) = default;
};
