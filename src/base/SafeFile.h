#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class QIODevice;

// Atomic, private file writes for the application's own files.
namespace SafeFile {

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the old file only once
// it is complete, with mode 0600. Creates the folder with its parents when missing. False on any failure,
// in which case the old file is untouched and `error`, when given, says why.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The same, for content too large to hold twice: `fill` writes it to the temporary file and answers
// whether it succeeded.
bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error = nullptr);

// The same, through a temporary file of Brambin's own name (markedTemporary()) rather than the one Qt picks, for
// files beside which a crash's leftovers are looked for: Qt's "<name>.XXXXXX" is a name a person may give a copy.
bool writeMarked(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error = nullptr);
bool writeMarked(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The QTemporaryFile template of a marked temporary file beside `path`: "<name>.brambin-writing-" and twelve
// letters or digits, a name no person picks.
QString markedTemporary(const QString& path);
// Whether `fileName` (a name within a folder) is a marked temporary file of the file named `name`.
bool isMarkedTemporary(QStringView fileName, QStringView name);

// Renames an existing file that could not be read to "<path>.unreadable-<yyyyMMddTHHmmssZ>" beside it, so
// that the next write cannot destroy it. True when nothing is left at `path`; `keptAs`, when given, then names
// where the file went (empty when there was none).
bool moveAside(const QString& path, QString* keptAs = nullptr);
// Where an unreadable file is kept, in a sentence for the user: "It is kept as “<name>” in <folder>." after
// moveAside(), "It is left at <path>." when it could not be moved.
QString keptText(const QString& keptAt);

} // namespace SafeFile
