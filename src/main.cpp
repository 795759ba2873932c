#include "app/BrambinApp.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "platform/linux/TabReaderAtspi.h"
#include "platform/linux/WorkspaceXdg.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brambin"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    // The application lives in the tray: closing a window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    // The front tab is read over the desktop's accessibility bus. No interface sounds exist on this platform
    // yet.
    GlobalHotKeyX11 hotKey;
    FrontmostApplicationX11 frontmost;
    WorkspaceXdg workspace;
    TabReaderAtspi tabReader;
    BrowserPresenceLinux browsers;
    const BrambinApp state({&hotKey, &frontmost, &workspace, &tabReader, &browsers});

    return app.exec();
}
