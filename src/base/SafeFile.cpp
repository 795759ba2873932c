#include "base/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace {

// Why a write to `file` failed: the device's reason, unless it has none, as when a buffered write stops part way
// (a full disk): Qt's file keeps only "Unknown error" then. The system's reason is then `code`, the errno taken
// at once after the failure (0: none).
QString reasonOf(const QFileDevice& file, int code)
{
    const QString own = file.errorString();
    if (code != 0 && (own.isEmpty() || own == QFile().errorString()))
        return qt_error_string(code);
    return own;
}

} // namespace

namespace SafeFile {

bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const auto fail = [&](int code) {
        if (error)
            *error = reasonOf(file, code);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(errno);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    if (!fill(file)) {
        // Taken before cancelling, which would replace the device's reason with its own.
        fail(errno);
        file.cancelWriting();
        return false;
    }
    // Qt 6.4's commit() keeps a file whose last buffered bytes could not be written (a full disk): it checks
    // only the errors of earlier writes. Flushing first makes that failure ours to see.
    errno = 0;
    if (!file.flush()) {
        fail(errno);
        file.cancelWriting();
        return false;
    }
    errno = 0;
    return file.commit() || fail(errno);
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    return write(
        path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error);
}

bool moveAside(const QString& path, QString* keptAs)
{
    if (keptAs)
        keptAs->clear();
    if (!QFile::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return false;
    if (keptAs)
        *keptAs = target;
    return true;
}

QString keptText(const QString& keptAt)
{
    const QFileInfo file(keptAt);
    if (file.fileName().contains(QLatin1String(".unreadable-")))
        return QStringLiteral("It is kept as \u201C%1\u201D in %2.")
            .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
    return QStringLiteral("It is left at %1.").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
}

} // namespace SafeFile
