#pragma once

#include <QString>

struct SavedLink;

// The help of a link's hover buttons: "Open in Firefox", or "Open" for a link with no source; "Copy link".
QString openHelp(const SavedLink& link);
QString copyHelp();
