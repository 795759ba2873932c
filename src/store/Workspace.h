#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The desktop around the application: which application comes to the front, and opening addresses.
// Main thread only.
class Workspace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens `url` with the installed application whose bundle identifier is `bundleId`; false, and nothing
    // opened, when no such application is installed.
    virtual bool openInApplication(const QUrl& url, const QString& bundleId) = 0;
    // Opens `url` with its default handler.
    virtual void open(const QUrl& url) = 0;

signals:
    // Another application (or this one) became the frontmost application.
    void applicationActivated();
};
