#include "base/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SafeFile {

bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!fill(file)) {
        // Taken before cancelling, which would replace the device's reason with its own.
        fail();
        file.cancelWriting();
        return false;
    }
    // Qt 6.4's commit() keeps a file whose last buffered bytes could not be written (a full disk): it checks
    // only the errors of earlier writes. Flushing first makes that failure ours to see.
    if (!file.flush()) {
        const QString reason = qt_error_string(); // the device says only "Unknown error"
        file.cancelWriting();
        if (error)
            *error = reason;
        return false;
    }
    return file.commit() || fail();
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    return write(
        path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error);
}

bool moveAside(const QString& path)
{
    if (!QFile::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target);
}

} // namespace SafeFile
