#include "base/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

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

constexpr QLatin1StringView kMark(".brambin-writing-");
constexpr qsizetype kMarkedRandom = 12;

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

QString markedTemporary(const QString& path)
{
    return path + kMark + QString(kMarkedRandom, u'X');
}

bool isMarkedTemporary(QStringView fileName, QStringView name)
{
    if (fileName.size() != name.size() + kMark.size() + kMarkedRandom || !fileName.startsWith(name) ||
        !fileName.sliced(name.size()).startsWith(kMark))
        return false;
    const QStringView random = fileName.last(kMarkedRandom);
    return std::all_of(random.begin(), random.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

bool writeMarked(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QTemporaryFile file(markedTemporary(path));
    const auto fail = [&](int code) {
        if (error)
            *error = reasonOf(file, code);
        return false;
    };
    // A failure leaves nothing behind: the temporary file removes itself until it has taken the file's place.
    if (!file.open())
        return fail(errno);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    if (!fill(file))
        return fail(errno);
    errno = 0;
    if (!file.flush())
        return fail(errno);
    // On disk before the name points to it, as QSaveFile's commit makes sure too.
    if (::fsync(file.handle()) != 0)
        return fail(errno);
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool writeMarked(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeMarked(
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
