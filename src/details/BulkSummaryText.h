#pragma once

#include "store/SavedLink.h"

#include <QList>
#include <QString>

// The texts of the column that sums up several picked links.
namespace BulkSummaryText {

// Links listed by title; the rest are counted in moreLine().
inline constexpr qsizetype kListed = 8;
inline constexpr auto kFooter = "Use the bar at the bottom to open, move or archive them all.";

QString title(qsizetype count); // "3 links selected"
// "All in Dev" or "From 3 folders", then " · 2 unread" when any link is unread.
QString summaryLine(const QList<SavedLink>& links);
// "and 1 more" for nine links; empty for eight or fewer.
QString moreLine(qsizetype count);

} // namespace BulkSummaryText
