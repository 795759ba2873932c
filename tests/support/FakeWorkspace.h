#pragma once

#include "store/Workspace.h"

#include <QList>
#include <QSet>

// A desktop with a chosen set of installed applications; remembers what was opened and with what.
class FakeWorkspace final : public Workspace
{
public:
    struct Opened
    {
        QUrl url;
        QString appId; // empty: the default handler
    };

    bool openInApplication(const QUrl& url, const QString& appId) override
    {
        if (!installed.contains(appId))
            return false;
        opened.append({url, appId});
        return true;
    }
    void open(const QUrl& url) override { opened.append({url, {}}); }

    QSet<QString> installed;
    QList<Opened> opened;
};
