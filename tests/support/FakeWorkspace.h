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
        QString bundleId; // empty: the default handler
    };

    bool openInApplication(const QUrl& url, const QString& bundleId) override
    {
        if (!installed.contains(bundleId))
            return false;
        opened.append({url, bundleId});
        return true;
    }
    void open(const QUrl& url) override { opened.append({url, {}}); }

    QSet<QString> installed;
    QList<Opened> opened;
};
