#include "store/Defaults.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brambin"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    // The application lives in the tray: closing a window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    Defaults defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain)));

    return app.exec();
}
