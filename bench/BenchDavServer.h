#pragma once

#include "support/DavServer.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <memory>

// The WebDAV server a sync benchmark runs against: Apache's mod_dav on loopback with one user, started at its
// first use and stopped by the program's main() (stop()), so that no server outlives the program.
namespace BenchDav {

inline const QString kUser = QStringLiteral("bench");
inline const QString kPassword = QStringLiteral("bench-password");

inline std::unique_ptr<DavServer>& held()
{
    static std::unique_ptr<DavServer> server;
    return server;
}

inline DavServer& server()
{
    std::unique_ptr<DavServer>& held = BenchDav::held();
    if (!held) {
        held = std::make_unique<DavServer>();
        held->addUser(kUser, kPassword);
        if (!held->start())
            qFatal("Apache with mod_dav did not start; run scripts/setup");
    }
    return *held;
}

inline void stop()
{
    held().reset();
}

// A new empty collection of the user's, "<name>-<n>".
inline QUrl freshCollection(const QString& name)
{
    static int n = 0;
    const QString path = QStringLiteral("/%1/%2-%3/").arg(kUser, name).arg(++n);
    QDir().mkpath(server().diskPath(path));
    return server().url(path);
}

// Every file of the collection's sync folder, one after another: the bytes a first sync left there.
inline QByteArray syncedBytes(const QUrl& collection)
{
    QByteArray all;
    const QString dir = server().diskPath(collection.path() + QStringLiteral("Brambin"));
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(info.filePath()));
        all += file.readAll();
    }
    return all;
}

} // namespace BenchDav
