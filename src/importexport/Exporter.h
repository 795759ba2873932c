#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writes a list of saved links as a file the user keeps or opens elsewhere: JSON (the records themselves),
// CSV (seven columns, safe to open in a spreadsheet) or a Netscape HTML bookmark file that browsers import.
// Pure functions of their input: they return bytes and never touch files.
namespace Exporter {

// "csv" gives CSV, "html" HTML, every other text (also "CSV" or "") JSON. All UTF-8 without a byte-order mark.
QByteArray data(const QList<SavedLink>& links, const QString& format);
// The save panel's proposal: "Brambin links." and the extension of the format data() writes for `format`.
QString fileName(const QString& format);

// A header line and one line per link, each ending with CR LF.
QString csv(const QList<SavedLink>& links);
// One value as a CSV field: a leading formula character gets an apostrophe in front, and a value holding a
// comma, a double quote or a line break is quoted with its double quotes doubled.
QString csvField(const QString& value);
// One folder section per folder in code-point order of the names, links in list order; lines end with LF.
QString html(const QList<SavedLink>& links);
// An array of the link records, pretty-printed with the members of every object sorted by name.
QByteArray json(const QList<SavedLink>& links);

} // namespace Exporter
