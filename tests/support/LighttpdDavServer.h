#pragma once

#include "support/DavServerProcess.h"

#include <QFile>
#include <QFileInfo>

// lighttpd with its WebDAV module over a private folder, with one user behind Basic authentication, run in the
// foreground with its own configuration. It guards writes as Apache does (412 for a failed If-Match or
// If-None-Match) but words its listings and ETags its own way.
class LighttpdDavServer : public DavServerProcess
{
public:
    LighttpdDavServer(const QString& user, const QString& password)
    {
        QFile users(m_dir.filePath(QStringLiteral("users")));
        if (users.open(QIODevice::WriteOnly))
            users.write(user.toUtf8() + ':' + password.toUtf8() + '\n');
        QFile config(m_dir.filePath(QStringLiteral("lighttpd.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        const QString d = m_dir.path();
        config.write(QStringLiteral("server.document-root = \"%1/root\"\n"
                                    "server.bind = \"127.0.0.1\"\nserver.port = %2\n"
                                    "server.errorlog = \"%1/error.log\"\n"
                                    "server.modules = (\"mod_webdav\", \"mod_auth\", \"mod_authn_file\")\n"
                                    "webdav.activate = \"enable\"\nwebdav.is-readonly = \"disable\"\n"
                                    "auth.backend = \"plain\"\nauth.backend.plain.userfile = \"%1/users\"\n"
                                    "auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"dav\", "
                                    "\"require\" => \"valid-user\"))\n")
                         .arg(d)
                         .arg(m_port)
                         .toUtf8());
    }

    // Whether lighttpd and its WebDAV module are installed here (scripts/setup installs them).
    static bool available()
    {
        return QFileInfo(QStringLiteral("/usr/sbin/lighttpd")).isExecutable() &&
               QFileInfo::exists(QStringLiteral("/usr/lib/lighttpd/mod_webdav.so"));
    }

    bool start()
    {
        return startProgram(QStringLiteral("/usr/sbin/lighttpd"), {QStringLiteral("-D"), QStringLiteral("-f"),
                                                                   m_dir.filePath(QStringLiteral("lighttpd.conf"))});
    }
};
