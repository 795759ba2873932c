#pragma once

#include <QString>

struct SavedLink;

// The help of a link's hover buttons: "Open in Firefox" while it opens there, or "Open" for a link that opens
// in the default browser; "Copy link".
QString openHelp(const SavedLink& link);
QString copyHelp();
