/*
 * Asks a FileManager1 service on the bus to show a file selected, and falls back to opening the
 * file's folder through the injected OpenFolder callback. The fallback runs at once when the bus
 * is not connected, or later from the event loop when the asynchronous call returns an error,
 * including its 10-second timeout.
 */
#include "platform/linux/FileManagerDBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

constexpr auto kFileManagerService = "org.freedesktop.FileManager1";
constexpr auto kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr auto kFileManagerInterface = "org.freedesktop.FileManager1";
// Long enough for a file manager that the bus starts on demand.
constexpr int kTimeoutMs = 10'000;

} // namespace

FileManagerDBus::FileManagerDBus(QObject* parent)
    : FileManagerDBus(
          QDBusConnection::sessionBus(), [](const QUrl& folder) { QDesktopServices::openUrl(folder); }, parent)
{}

FileManagerDBus::FileManagerDBus(const QDBusConnection& bus, OpenFolder openFolder, QObject* parent)
    : QObject(parent), m_bus(bus), m_openFolder(std::move(openFolder))
{}

void FileManagerDBus::showItem(const QString& path)
{
    const QFileInfo file(path);
    // The containing folder is worked out first because both fallback paths need it; for
    // "/home/u/a.txt" it is "/home/u".
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    if (!m_bus.isConnected()) {
        m_openFolder(folder);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kFileManagerService), QLatin1String(kFileManagerPath),
                                       QLatin1String(kFileManagerInterface), QStringLiteral("ShowItems"));
    // The file's address as one list item, and no start-up id.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    // The watcher is parented to this object, so it cannot outlive it; the lambda holds its own
    // copy of folder.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        // Any error, whether no service, a refusal or a timeout, opens the folder instead; success
        // does nothing further.
        if (done->isError())
            m_openFolder(folder);
    });
}
