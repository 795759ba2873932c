/*
 * Writes files through QSaveFile, so a failed write leaves the old file as it was. moveAside puts
 * an unreadable file aside under a timestamped name.
 */
#include "store/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SafeFile {

bool write(const QString& path, const std::function<bool(QIODevice&)>& fill)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only permissions are set before any content is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!fill(file)) {
        // Discards the temporary file; the file at path stays untouched.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool write(const QString& path, const QByteArray& bytes)
{
    // A short write counts as a failure.
    return write(path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

bool moveAside(const QString& path)
{
    // A missing file counts as success.
    if (!QFile::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // A second move within the same second gets -2, then -3, and so on.
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target);
}

} // namespace SafeFile
