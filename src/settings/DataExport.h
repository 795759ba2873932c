#pragma once

#include "settings/SavePanel.h"
#include "store/SavedLink.h"

#include <QList>

class Notice;

// Saves links as a file the user chooses: asks the save panel, encodes them in the format and writes the
// file atomically. A cancelled panel does nothing; the outcome is told by a notice, and a failed write is
// never told as a success.
namespace DataExport {

// What the save panel is asked for a format value ("json", "csv", "html"; anything else is JSON).
SavePanel::Request request(const QString& format);
// True when the file was written.
bool run(const QList<SavedLink>& links, const QString& format, SavePanel& panel, Notice& notice);

} // namespace DataExport
