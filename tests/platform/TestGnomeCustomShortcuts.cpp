#include "platform/linux/GlobalHotKeyPortal.h"
#include "platform/linux/GnomeCustomShortcuts.h"

#include <QTest>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr auto kList = "org.gnome.settings-daemon.plugins.media-keys";
constexpr auto kEntry = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr auto kFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

QStringList listed()
{
    GSettings* list = g_settings_new(kList);
    gchar** values = g_settings_get_strv(list, "custom-keybindings");
    QStringList found;
    for (gchar** value = values; *value; ++value)
        found.append(QString::fromUtf8(*value));
    g_strfreev(values);
    g_object_unref(list);
    return found;
}

// name, command, binding of the entry at a path.
QStringList entryAt(const QString& path)
{
    GSettings* entry = g_settings_new_with_path(kEntry, path.toUtf8().constData());
    QStringList fields;
    for (const char* key : {"name", "command", "binding"}) {
        gchar* value = g_settings_get_string(entry, key);
        fields.append(QString::fromUtf8(value));
        g_free(value);
    }
    g_object_unref(entry);
    return fields;
}

void setEntry(const QString& path, const QStringList& fields)
{
    GSettings* entry = g_settings_new_with_path(kEntry, path.toUtf8().constData());
    g_settings_set_string(entry, "name", fields.at(0).toUtf8().constData());
    g_settings_set_string(entry, "command", fields.at(1).toUtf8().constData());
    g_settings_set_string(entry, "binding", fields.at(2).toUtf8().constData());
    g_object_unref(entry);
}

void setListed(const QStringList& paths)
{
    std::vector<QByteArray> bytes;
    std::vector<const gchar*> values;
    for (const QString& path : paths)
        bytes.push_back(path.toUtf8());
    for (const QByteArray& each : bytes)
        values.push_back(each.constData());
    values.push_back(nullptr);
    GSettings* list = g_settings_new(kList);
    g_settings_set_strv(list, "custom-keybindings", values.data());
    g_object_unref(list);
}

} // namespace

// GNOME's real settings schema over GSettings' memory backend: what GNOME's keyboard panel and its
// settings daemon read is what the test reads back.
class TestGnomeCustomShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!GnomeCustomShortcuts::available())
            QSKIP("GNOME's media-keys settings schema is not installed (scripts/setup installs it)");
    }
    void init() { setListed({}); }

    // A trigger in GNOME's form, and that binding's keys as the shortcut row shows them.
    void bindingFromTrigger_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("one modifier") << "CTRL+d"
                                      << "<Control>d" << QStringList{"Ctrl", "D"};
        QTest::newRow("all four") << "CTRL+ALT+SHIFT+LOGO+d"
                                  << "<Control><Alt><Shift><Super>d"
                                  << QStringList{"Ctrl", "Alt", "Shift", "Super", "D"};
        QTest::newRow("named key") << "CTRL+minus"
                                   << "<Control>minus" << QStringList{"Ctrl", "minus"};
        QTest::newRow("key alone") << "F1"
                                   << "F1" << QStringList{"F1"};
        QTest::newRow("unknown modifier") << "HYPER+d"
                                          << "" << QStringList();
        QTest::newRow("no key") << "CTRL+"
                                << "" << QStringList();
        QTest::newRow("empty") << ""
                               << "" << QStringList();
    }
    void bindingFromTrigger()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, binding);
        QFETCH(QStringList, keys);
        QCOMPARE(GnomeCustomShortcuts::bindingFromTrigger(trigger), binding);
        QCOMPARE(GnomeCustomShortcuts::keysOfBinding(binding), keys);
    }

    // Added at the first free path beside the user's own shortcuts, which stay as they were; asked again, the
    // same entry takes the new binding instead of a second entry running the command.
    void bindBesideTheUsersOwn()
    {
        const QString own = QLatin1String(kFolder) + QStringLiteral("custom0/");
        setEntry(own, {QStringLiteral("Terminal"), QStringLiteral("kgx"), QStringLiteral("<Super>t")});
        setListed({own});
        GnomeCustomShortcuts shortcuts;
        QCOMPARE(shortcuts.bindingFor(QStringLiteral("brambin --pluck")), std::nullopt);

        QVERIFY(
            shortcuts.bind(QStringLiteral("Pluck"), QStringLiteral("brambin --pluck"), QStringLiteral("<Control>d")));
        const QString added = QLatin1String(kFolder) + QStringLiteral("custom1/");
        QCOMPARE(listed(), QStringList({own, added}));
        QCOMPARE(entryAt(added), QStringList({"Pluck", "brambin --pluck", "<Control>d"}));
        QCOMPARE(entryAt(own), QStringList({"Terminal", "kgx", "<Super>t"}));
        QCOMPARE(shortcuts.bindingFor(QStringLiteral("brambin --pluck")), QStringLiteral("<Control>d"));

        QVERIFY(shortcuts.bind(QStringLiteral("Pluck"), QStringLiteral("brambin --pluck"), QStringLiteral("<Alt>p")));
        QCOMPARE(listed(), QStringList({own, added}));
        QCOMPARE(entryAt(added), QStringList({"Pluck", "brambin --pluck", "<Alt>p"}));
    }

    // A path left behind by a removed shortcut (no longer listed) is taken again; one listed but holding
    // another command is not.
    void freePathTaken()
    {
        const QString first = QLatin1String(kFolder) + QStringLiteral("custom0/");
        const QString second = QLatin1String(kFolder) + QStringLiteral("custom1/");
        setEntry(first, {QStringLiteral("Removed"), QStringLiteral("old"), QStringLiteral("<Super>o")});
        setEntry(second, {QStringLiteral("Files"), QStringLiteral("nautilus"), QStringLiteral("<Super>e")});
        setListed({second});
        GnomeCustomShortcuts shortcuts;
        QVERIFY(
            shortcuts.bind(QStringLiteral("Pluck"), QStringLiteral("brambin --pluck"), QStringLiteral("<Control>d")));
        QCOMPARE(listed(), QStringList({second, first}));
        QCOMPARE(entryAt(first), QStringList({"Pluck", "brambin --pluck", "<Control>d"}));
        QCOMPARE(entryAt(second), QStringList({"Files", "nautilus", "<Super>e"}));
    }

    // A session whose portal offers no shortcuts offers the command's binding on the combination asked for,
    // once; without GNOME's shortcuts given to it, nothing is offered.
    void offeredWhereThePortalHasNoShortcuts()
    {
        GlobalHotKeyPortal hotKey(QDBusConnection(QStringLiteral("no bus")));
        QCOMPARE(hotKey.registerKey(2, 0x100 | 0x200), HotKey::Outcome::Unavailable);
        QVERIFY(!hotKey.canBindCommand(QStringLiteral("brambin --pluck")));
        QVERIFY(!hotKey.bindCommand(QStringLiteral("brambin --pluck")));
        QVERIFY(listed().isEmpty());

        GnomeCustomShortcuts shortcuts;
        hotKey.setCommandShortcuts(&shortcuts);
        QVERIFY(hotKey.canBindCommand(QStringLiteral("brambin --pluck")));
        QVERIFY(hotKey.bindCommand(QStringLiteral("brambin --pluck")));
        QCOMPARE(shortcuts.bindingFor(QStringLiteral("brambin --pluck")), QStringLiteral("<Control><Shift>d"));
        QVERIFY(!hotKey.canBindCommand(QStringLiteral("brambin --pluck")));
    }

    // Nothing to bind to: nothing written.
    void emptyBindingRefused()
    {
        GnomeCustomShortcuts shortcuts;
        QVERIFY(!shortcuts.bind(QStringLiteral("Pluck"), QStringLiteral("brambin --pluck"), QString()));
        QVERIFY(listed().isEmpty());
    }
};

int main(int argc, char* argv[])
{
    // The settings live in memory for the test's run; the schemas are the system's.
    qputenv("GSETTINGS_BACKEND", "memory");
    QCoreApplication app(argc, argv);
    TestGnomeCustomShortcuts test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestGnomeCustomShortcuts.moc"
