#include "capture/BrowserAccess.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "support/ProgramUnderName.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A machine laid out under one temporary folder: the application folders (the user's, the system's, the
// flatpak exports and snapd's), one PATH folder, one flatpak installation and the snap root.
BrowserPresenceLinux::Places placesUnder(const TestDir& root)
{
    return {{root.file("home-apps"), root.file("apps"), root.file("flatpak/exports/share/applications"),
             root.file("snapd")},
            {root.file("bin")},
            {root.file("flatpak")},
            {root.file("snap")}};
}

// Lays out `entries` under `root`: a name ending in "/" is a folder, one ending in "*" an executable file,
// any other a plain file.
void layOut(const TestDir& root, const QStringList& entries)
{
    for (QString entry : entries) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(root.file(entry)));
            continue;
        }
        const bool executable = entry.endsWith(u'*');
        if (executable)
            entry.chop(1);
        const QString path = root.write(entry, "#!/bin/sh\n");
        if (executable)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

} // namespace

class TestBrowserPresenceLinux : public QObject
{
    Q_OBJECT
private slots:
    // A browser is installed when the desktop can start it: a desktop entry of its native, flatpak or snap
    // package, a program of it on the PATH, or a flatpak or snap deployment of it. Data folders left behind
    // do not count, and nothing found for one browser is credited to another.
    void installed_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("installed");
        const QString firefox = "org.mozilla.firefox";
        const QString chrome = "com.google.Chrome";
        const QString vivaldi = "com.vivaldi.Vivaldi";
        QTest::newRow("native entry") << QStringList{"apps/firefox-esr.desktop"} << QStringList{firefox};
        QTest::newRow("entry in the user's folder")
            << QStringList{"home-apps/zen-browser.desktop"} << QStringList{"app.zen-browser.zen"};
        QTest::newRow("flatpak entry") << QStringList{"flatpak/exports/share/applications/com.brave.Browser.desktop"}
                                       << QStringList{"com.brave.Browser"};
        QTest::newRow("snap entry") << QStringList{"snapd/opera_opera.desktop"}
                                    << QStringList{"com.operasoftware.Opera"};
        QTest::newRow("program on the PATH") << QStringList{"bin/vivaldi*"} << QStringList{vivaldi};
        QTest::newRow("program that may not run") << QStringList{"bin/vivaldi"} << QStringList{};
        QTest::newRow("unpacked but not on the PATH") << QStringList{"opt/helium/helium*"} << QStringList{};
        QTest::newRow("flatpak deployed, not exported")
            << QStringList{"flatpak/app/com.google.Chrome/current/"} << QStringList{chrome};
        QTest::newRow("snap mounted") << QStringList{"snap/chromium/current/"} << QStringList{"org.chromium.Chromium"};
        QTest::newRow("data folder left behind") << QStringList{"home/.config/google-chrome/Default/"} << QStringList{};
        QTest::newRow("each browser by its own entry") << QStringList{"apps/chromium.desktop", "bin/firefox-esr*"}
                                                       << QStringList{"org.chromium.Chromium", firefox};
        QTest::newRow("entry that is a folder") << QStringList{"apps/firefox.desktop/"} << QStringList{};
        QTest::newRow("no build for this desktop")
            << QStringList{"apps/safari.desktop", "bin/safari*"} << QStringList{};
        QTest::newRow("not a browser") << QStringList{"apps/org.gnome.Terminal.desktop", "bin/xterm*"} << QStringList{};
    }
    void installed()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, installed);
        TestDir root;
        layOut(root, entries);
        const BrowserPresenceLinux presence(placesUnder(root));
        QStringList found;
        for (const BrowserTable::Row& row : BrowserTable::all()) {
            if (presence.isInstalled(row.id))
                found << row.id;
        }
        QCOMPARE(found.size(), installed.size());
        for (const QString& id : installed)
            QVERIFY2(found.contains(id), qPrintable(id));
        QVERIFY(!presence.isInstalled("org.gnome.Terminal"));
    }

    // A browser's icon is the one its first desktop entry names in the main group; one found only by its
    // program has none.
    void icons()
    {
        TestDir root;
        root.write("apps/firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nIcon=firefox-esr\n"
                                               "[Desktop Action new-window]\nIcon=other\n");
        root.write("home-apps/zen.desktop", "[Desktop Entry]\nIcon=zen-mine\n");
        root.write("apps/zen.desktop", "[Desktop Entry]\nIcon=zen-system\n");
        root.write("flatpak/exports/share/applications/com.brave.Browser.desktop", "[Desktop Entry]\nName=Brave\n");
        layOut(root, {"bin/vivaldi*"});
        const BrowserPresenceLinux presence(placesUnder(root));
        QCOMPARE(presence.iconName("org.mozilla.firefox"), std::optional<QString>("firefox-esr"));
        QCOMPARE(presence.iconName("app.zen-browser.zen"), std::optional<QString>("zen-mine"));
        QCOMPARE(presence.iconName("com.brave.Browser"), std::nullopt);
        QVERIFY(presence.isInstalled("com.vivaldi.Vivaldi"));
        QCOMPARE(presence.iconName("com.vivaldi.Vivaldi"), std::nullopt);
        QCOMPARE(presence.iconName("com.google.Chrome"), std::nullopt);
    }

    // This machine's program folders are the PATH's, without the empty entries that would mean the working
    // folder; the setup window then lists a browser found there.
    void programFoldersFromPath()
    {
        TestDir dir;
        layOut(dir, {"vivaldi*"});
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", ":" + dir.path().toUtf8() + "::");
        const BrowserPresenceLinux::Places places = BrowserPresenceLinux::Places::forThisSystem();
        const BrowserPresenceLinux presence;
        const auto rows = BrowserAccess::installed(presence);
        qputenv("PATH", path);
        QCOMPARE(places.programDirs, QStringList{dir.path()});
        const auto vivaldi =
            std::ranges::find(rows, QStringLiteral("com.vivaldi.Vivaldi"), &BrowserAccess::Browser::id);
        QVERIFY(vivaldi != rows.end());
    }

    // A running browser process is named and allowed; once it ends the browser reads as not running.
    void runningBrowser()
    {
        BrowserPresenceLinux presence;
        const QString helium = "net.imput.helium";
        if (!presence.runningName(helium).isEmpty())
            QSKIP("Helium runs on this machine");
        QCOMPARE(BrowserAccess::state(presence, helium), BrowserAccess::State::NotRunning);

        ProgramUnderName running("helium");
        QVERIFY(running.pid() > 0);
        QCOMPARE(presence.runningName(helium), QStringLiteral("Helium"));
        QCOMPARE(BrowserAccess::state(presence, helium), BrowserAccess::State::Allowed);
        running.stop();
        QCOMPARE(presence.runningName(helium), QString());
    }
};

QTEST_GUILESS_MAIN(TestBrowserPresenceLinux)
#include "TestBrowserPresenceLinux.moc"
