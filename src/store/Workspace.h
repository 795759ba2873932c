#pragma once

#include <QString>
#include <QUrl>

class LinkStore;

// The desktop's way of opening addresses. Main thread only.
class Workspace
{
public:
    virtual ~Workspace() = default;
    // Opens the links the store is asked to open, from now on, for as long as the store lives: in the named
    // application when one is named and installed, else with the default handler. Must outlive the store.
    void follow(const LinkStore& store);
    // Opens `url` with the installed application whose application id is `appId`; false, and nothing
    // opened, when no such application is installed.
    virtual bool openInApplication(const QUrl& url, const QString& appId) = 0;
    // Opens `url` with its default handler.
    virtual void open(const QUrl& url) = 0;
};
