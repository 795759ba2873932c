#pragma once

#include "support/DavServerProcess.h"

#include <QStandardPaths>

// A real WebDAV server without the guards: `rclone serve webdav` over a private folder, with one user. It answers
// ETags but honours neither If-None-Match nor If-Match.
class RcloneDavServer : public DavServerProcess
{
public:
    RcloneDavServer(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("rclone")).isEmpty(); }

    bool start()
    {
        return startProgram(QStringLiteral("rclone"),
                            {QStringLiteral("serve"), QStringLiteral("webdav"), m_dir.filePath(QStringLiteral("root")),
                             QStringLiteral("--addr"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                             QStringLiteral("--user"), m_user, QStringLiteral("--pass"), m_password,
                             QStringLiteral("--config"), QStringLiteral("/dev/null"), QStringLiteral("--log-level"),
                             QStringLiteral("ERROR"),
                             // Folders a test makes on disk are served at once.
                             QStringLiteral("--dir-cache-time"), QStringLiteral("0s")});
    }

private:
    QString m_user;
    QString m_password;
};
