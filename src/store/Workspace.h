#pragma once

#include <QString>
#include <QUrl>

// The desktop's way of opening addresses. Main thread only.
class Workspace
{
public:
    virtual ~Workspace() = default;
    // Opens `url` with the installed application whose bundle identifier is `bundleId`; false, and nothing
    // opened, when no such application is installed.
    virtual bool openInApplication(const QUrl& url, const QString& bundleId) = 0;
    // Opens `url` with its default handler.
    virtual void open(const QUrl& url) = 0;
};
