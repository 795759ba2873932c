#pragma once

#include "store/Workspace.h"

// Opens web addresses on a Linux desktop: in a named browser by starting its program directly, or with the
// desktop's default handler (xdg-open through Qt). Only http and https addresses are ever handed on, and
// the address is always one argument of its own, never part of a shell command.
class WorkspaceXdg final : public Workspace
{
public:
    bool openInApplication(const QUrl& url, const QString& appId) override;
    void open(const QUrl& url) override;

    static bool isWebAddress(const QUrl& url);
};
