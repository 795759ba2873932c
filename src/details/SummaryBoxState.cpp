/*
 * Decides the summary box's content, trailing item and accent from flags alone.
 */
#include "details/SummaryBoxState.h"

bool SummaryBoxState::working(const SavedLink& link, const QSet<QUuid>& summarising, bool autoSort, bool aiSorting)
{
    if (summarising.contains(link.id))
        return true;
    // Waiting for the filing model counts only while no summary is stored and AI sorting is on.
    return !link.summary && link.isSorting(autoSort) && aiSorting;
}

SummaryBoxState SummaryBoxState::of(bool hasSummary, bool working, bool modelAvailable, bool hideHint, bool failed)
{
    // The rows in order of precedence; a stored summary shows whatever the model's state.
    if (hasSummary)
        return {Content::Summary, Trailing::ByLine, true};
    // With no model and the hint hidden, no box is shown, even while working.
    if (!modelAvailable && hideHint)
        return {};
    if (working)
        return {Content::Working, Trailing::Working, modelAvailable};
    if (modelAvailable)
        return {failed ? Content::Failed : Content::Summarise, Trailing::None, true};
    return {Content::Unavailable, Trailing::Hide, false};
}
