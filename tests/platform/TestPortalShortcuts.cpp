#include "platform/linux/PortalShortcuts.h"

#include <QTest>

class TestPortalShortcuts : public QObject
{
    Q_OBJECT
private slots:
    // The stored combination becomes the trigger the portal is asked for: the standard's modifier names
    // in its order, Command as CTRL and Control as LOGO, and the key's xkbcommon name; keys and modifiers
    // without an equivalent give nothing, so no wrong trigger is ever asked for.
    void triggerFromStoredShortcut_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Command-D") << 2u << 0x100u << "CTRL+d";
        QTest::newRow("all four") << 2u << (0x100u | 0x200u | 0x800u | 0x1000u) << "CTRL+ALT+SHIFT+LOGO+d";
        QTest::newRow("Control-Option") << 40u << (0x1000u | 0x800u) << "ALT+LOGO+k";
        QTest::newRow("punctuation") << 27u << 0x100u << "CTRL+minus";
        QTest::newRow("function key") << 122u << 0x200u << "SHIFT+F1";
        QTest::newRow("keypad") << 76u << 0x100u << "CTRL+KP_Enter";
        QTest::newRow("digit alone") << 18u << 0u << "1";
        QTest::newRow("unknown key") << 53u << 0x100u << "";
        QTest::newRow("Caps Lock bit") << 2u << (0x100u | 0x400u) << "";
    }
    void triggerFromStoredShortcut()
    {
        QFETCH(quint32, code);
        QFETCH(quint32, modifiers);
        QFETCH(QString, trigger);
        QCOMPARE(PortalShortcuts::trigger(code, modifiers).value_or(QString()), trigger);
    }

    // The answer to a request comes on a path made of the caller's unique name and the token it chose.
    void requestPath_data()
    {
        QTest::addColumn<QString>("unique");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << ":1.42"
                               << "/org/freedesktop/portal/desktop/request/1_42/t1";
        QTest::newRow("several dots") << ":1.2.3"
                                      << "/org/freedesktop/portal/desktop/request/1_2_3/t1";
    }
    void requestPath()
    {
        QFETCH(QString, unique);
        QFETCH(QString, path);
        QCOMPARE(PortalShortcuts::requestPath(unique, QStringLiteral("t1")), path);
    }

    // What the desktop assigned is shown as key caps in its own words: the first of several triggers, a "+"
    // key kept, and nothing for another shortcut's entry or an empty description.
    void assignedKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("KDE") << "pluck"
                             << "Ctrl+Shift+D" << QStringList{"Ctrl", "Shift", "D"};
        QTest::newRow("several, KDE") << "pluck"
                                      << "Meta+P, Ctrl+D" << QStringList{"Meta", "P"};
        QTest::newRow("several") << "pluck"
                                 << "Meta+P; Ctrl+D" << QStringList{"Meta", "P"};
        QTest::newRow("comma key") << "pluck"
                                   << "Ctrl+," << QStringList{"Ctrl", ","};
        QTest::newRow("plus key") << "pluck"
                                  << "Ctrl++" << QStringList{"Ctrl", "+"};
        QTest::newRow("plus alone") << "pluck"
                                    << "+" << QStringList{"+"};
        QTest::newRow("single key") << "pluck"
                                    << "F9" << QStringList{"F9"};
        QTest::newRow("none assigned") << "pluck"
                                       << "" << QStringList{};
        QTest::newRow("another id") << "other"
                                    << "Ctrl+D" << QStringList{};
    }
    void assignedKeys()
    {
        QFETCH(QString, id);
        QFETCH(QString, description);
        QFETCH(QStringList, keys);
        QCOMPARE(PortalShortcuts::assignedKeys({{id, description}}, QStringLiteral("pluck")), keys);
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "TestPortalShortcuts.moc"
