/*
 * Data-driven Qt tests that pin down how browsers are recognised: which application identifiers
 * are captured and in which family, the size and order of the capture and access tables, that
 * names on a Linux desktop map to a single browser, which pages `Tab::make` accepts, and how
 * window classes and executables resolve to identifiers. Each `_data` slot builds rows that the
 * slot of the same name reads back with `QFETCH`, and QTest runs that slot once per row. The slots
 * share no state, so they can run in any order.
 */
#include "base/Tab.h"
#include "capture/BrowserAccess.h"
#include "capture/BrowserReader.h"
#include "capture/BrowserTable.h"

#include <QMap>
#include <QTest>
#include <array>

class TestBrowserRules : public QObject
{
    Q_OBJECT
private slots:
    // Only the listed browsers are captured, by exact identifier, each in the family that decides how it is read.
    void supports_data()
    {
        QTest::addColumn<QString>("appId");
        QTest::addColumn<int>("family"); // -1: not supported
        using F = BrowserFamily;
        QTest::newRow("safari") << "com.apple.Safari" << int(F::Safari);
        QTest::newRow("orion") << "com.kagi.kagimacOS" << int(F::Orion);
        QTest::newRow("firefox") << "org.mozilla.firefox" << int(F::Gecko);
        QTest::newRow("zen") << "app.zen-browser.zen" << int(F::Gecko);
        QTest::newRow("chrome") << "com.google.Chrome" << int(F::Chromium);
        QTest::newRow("arc") << "company.thebrowser.Browser" << int(F::Chromium);
        QTest::newRow("ardia") << "com.ardia.browser" << int(F::Chromium);
        QTest::newRow("debian chromium") << "org.chromium.Chromium" << int(F::Chromium);
        // Differs from the Firefox row only by a capital F, so a `-1` here shows that `supports`
        // and `familyOf` match identifiers case-sensitively.
        QTest::newRow("case differs") << "org.mozilla.Firefox" << -1;
        QTest::newRow("terminal") << "com.apple.Terminal" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void supports()
    {
        QFETCH(QString, appId);
        QFETCH(int, family);
        QCOMPARE(BrowserReader::supports(appId), family != -1);
        const auto found = BrowserReader::familyOf(appId);
        // `familyOf` returns an optional, and mapping an empty result to -1 lets one column
        // describe both supported and unsupported rows.
        QCOMPARE(found ? int(*found) : -1, family);
    }

    // The capture table holds the fifteen browsers plus Chromium; the access table lists the browsers that
    // are asked directly, so the Firefox family has no row there.
    void tables()
    {
        QCOMPARE(BrowserReader::supported().size(), 16);
        // `removeDuplicates` returns how many entries it dropped, so 0 means all sixteen
        // identifiers are distinct.
        QCOMPARE(BrowserReader::supported().removeDuplicates(), 0);
        const auto& rows = BrowserAccess::browsers();
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows.first().id, QStringLiteral("com.apple.Safari"));
        // Index 9 is the tenth row, matching the position of "Opera GX" in the full list checked
        // below.
        QCOMPARE(rows.at(9).name, QStringLiteral("Opera GX"));
        QStringList names;
        for (const auto& row : rows)
            names << row.name;
        QCOMPARE(names, QStringList({"Safari", "Chrome", "Arc", "Dia", "Brave", "Edge", "Orion", "Vivaldi", "Opera",
                                     "Opera GX", "Helium", "Comet", "Ardia", "Chromium"}));
        // Every row of the access table must be captured, and none may be Gecko, since that family
        // is not asked directly.
        for (const auto& row : rows) {
            QVERIFY2(BrowserReader::supports(row.id), qPrintable(row.id));
            QVERIFY(!BrowserReader::isGecko(row.id));
        }
        // `stateFor` is checked only for its two inputs: running gives `Allowed`, not running
        // gives `NotRunning`.
        QCOMPARE(BrowserAccess::stateFor(true), BrowserAccess::State::Allowed);
        QCOMPARE(BrowserAccess::stateFor(false), BrowserAccess::State::NotRunning);
    }

    // A name on the desktop belongs to one browser only, or a window, a process or an install would be
    // credited to whichever row happens to come first; a browser running here has a name to show.
    void linuxNamesAreUnique_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("window classes") << 0;
        QTest::newRow("executables") << 1;
        QTest::newRow("desktop ids") << 2;
        QTest::newRow("flatpak ids") << 3;
        QTest::newRow("snap names") << 4;
    }
    void linuxNamesAreUnique()
    {
        QFETCH(int, column);
        QMap<QString, QString> owner;
        for (const BrowserTable::Row& row : BrowserTable::all()) {
            // Indexing a fresh array of the five lists with `column` selects the same field the
            // `_data` row names, from 0 for window classes to 4 for snap names.
            const QStringList names =
                std::array{row.windowClasses, row.executables, row.desktopIds, row.flatpakIds, row.snapNames}[column];
            // Only the executables column demands a non-empty `appName`, because a browser found
            // running by its process needs a name to show.
            if (column == 1 && !names.isEmpty())
                QVERIFY2(!row.appName.isEmpty(), qPrintable(row.id));
            for (const QString& name : names) {
                // Keys are lowercased, so the same name in two rows fails even if the case
                // differs, as does a name repeated within one row.
                const QString key = name.toLower();
                // The failure message names both rows that claim the name, using the owner
                // recorded from the earlier row.
                QVERIFY2(!owner.contains(key), qPrintable(name + " in " + owner.value(key) + " and " + row.id));
                owner.insert(key, row.id);
            }
        }
    }

    // A page becomes a tab only with an http(s) address; titles lose line breaks and fall back to the address.
    void make_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("url"); // empty: nothing
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "https://a.example/x"
                               << "A page"
                               << "https://a.example/x"
                               << "A page";
        // The line break becomes a single space: "First\nSecond" is stored as "First Second".
        QTest::newRow("two-line title") << "https://a.example/"
                                        << "First\nSecond"
                                        << "https://a.example/"
                                        << "First Second";
        // With an empty title the address itself becomes the title.
        QTest::newRow("empty title") << "http://a.example/"
                                     << ""
                                     << "http://a.example/"
                                     << "http://a.example/";
        // The leading space is not trimmed, so the address no longer starts with a scheme and no
        // tab is made.
        QTest::newRow("address kept as read") << " https://a.example/"
                                              << "T"
                                              << ""
                                              << "";
        QTest::newRow("about:blank") << "about:blank"
                                     << "New Tab"
                                     << ""
                                     << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "passwd"
                              << ""
                              << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void make()
    {
        QFETCH(QString, address);
        QFETCH(QString, pageTitle);
        QFETCH(QString, url);
        QFETCH(QString, title);
        const auto tab = Tab::make(address, pageTitle);
        // An empty expected url marks rows where `make` must return no value, so url and title are
        // compared only when a tab exists.
        QCOMPARE(tab.has_value(), !url.isEmpty());
        if (tab) {
            QCOMPARE(tab->url, url);
            QCOMPARE(tab->title, title);
        }
    }

    // Linux window classes and executables name browsers by their stored identifiers; other applications
    // keep a name that can never pass for a browser.
    void identify_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("appId");
        QTest::newRow("firefox") << "Navigator"
                                 << "firefox"
                                 << ""
                                 << "org.mozilla.firefox";
        // The class "Firefox-esr" still resolves to Firefox, so `identify` accepts class spellings
        // that `supports` would reject by case.
        QTest::newRow("firefox-esr") << "Navigator"
                                     << "Firefox-esr"
                                     << ""
                                     << "org.mozilla.firefox";
        QTest::newRow("chromium") << "chromium"
                                  << "Chromium"
                                  << ""
                                  << "org.chromium.Chromium";
        QTest::newRow("chrome") << "google-chrome"
                                << "Google-chrome"
                                << ""
                                << "com.google.Chrome";
        // With no window class, the instance name alone is enough to find the browser.
        QTest::newRow("instance only") << "brave-browser"
                                       << ""
                                       << ""
                                       << "com.brave.Browser";
        QTest::newRow("executable fallback") << ""
                                             << ""
                                             << "/usr/lib/firefox-esr/firefox-esr"
                                             << "org.mozilla.firefox";
        // An unrecognised class does not stop the executable path from naming the browser.
        QTest::newRow("unknown class, known executable") << ""
                                                         << "XTerm"
                                                         << "/usr/lib/firefox-esr/firefox-esr"
                                                         << "org.mozilla.firefox";
        // When nothing is recognised, the window class is returned as given, "XTerm", which
        // matches no stored browser identifier.
        QTest::newRow("unknown class") << "xterm"
                                       << "XTerm"
                                       << "/usr/bin/xterm"
                                       << "XTerm";
        // With no class either, the executable's file name, "xterm", is what is returned.
        QTest::newRow("unknown executable") << ""
                                            << ""
                                            << "/usr/bin/xterm"
                                            << "xterm";
        // All three inputs empty give an empty identifier.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void identify()
    {
        QFETCH(QString, instance);
        QFETCH(QString, windowClass);
        QFETCH(QString, executable);
        QFETCH(QString, appId);
        QCOMPARE(BrowserTable::identify(instance, windowClass, executable), appId);
    }
};

// Runs the tests under a `QCoreApplication`, without creating a GUI application.
QTEST_GUILESS_MAIN(TestBrowserRules)
#include "TestBrowserRules.moc"
