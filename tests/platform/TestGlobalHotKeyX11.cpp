#include "platform/X11TestMain.h"
#include "platform/linux/GlobalHotKeyX11.h"

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr quint32 kD = 2;         // stored key code of D
constexpr quint32 kCommand = 256; // stored modifier mask of Command

// Runs xdotool; a run that does not succeed is recorded as a failure of the test function.
void runXdotool(const QStringList& args)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
}

// Another X client, as a second application holding keys or changing the keymap would be.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }
    // True when the server granted the grab.
    bool grab(xcb_keysym_t keysym, uint16_t modifiers)
    {
        const auto cookie = xcb_grab_key_checked(m_connection, 0, m_root, modifiers, keycodeOf(keysym),
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return !error;
    }
    void ungrabAll()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        xcb_aux_sync();
    }
    // Gives `keycode` exactly this keysym (0 for none) in every column.
    void remap(xcb_keycode_t keycode, xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        auto* mapping = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        std::vector<xcb_keysym_t> row(mapping->keysyms_per_keycode, 0);
        row[0] = keysym;
        xcb_change_keyboard_mapping(m_connection, 1, keycode, mapping->keysyms_per_keycode, row.data());
        std::free(mapping);
        xcb_aux_sync();
    }
    // The first keycode that produces no keysym at all.
    xcb_keycode_t unusedKeycode()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t found = 0;
        for (int i = count - 1; i >= 0 && !found; --i) {
            bool empty = true;
            for (int j = 0; j < mapping->keysyms_per_keycode; ++j)
                empty = empty && syms[i * mapping->keysyms_per_keycode + j] == 0;
            if (empty)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        std::free(mapping);
        return found;
    }

private:
    void xcb_aux_sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols;
};

} // namespace

class TestGlobalHotKeyX11 : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (const QString why = missingX11({"xdotool"}); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_presses = 0;
        m_key = std::make_unique<GlobalHotKeyX11>();
        m_key->setAction([this] {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            ++m_presses;
        });
    }
    void cleanup() { m_key.reset(); }

    // Ctrl+D fires the stored Command-D on the main thread whatever the lock keys say.
    void pressFires_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("no locks") << QStringList{};
        QTest::newRow("NumLock") << QStringList{"Num_Lock"};
        QTest::newRow("CapsLock") << QStringList{"Caps_Lock"};
        QTest::newRow("both") << QStringList{"Num_Lock", "Caps_Lock"};
    }
    void pressFires()
    {
        QFETCH(QStringList, locks);
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        QVERIFY(m_key->isRegistered());
        for (const QString& lock : locks)
            runXdotool({"key", lock});
        runXdotool({"key", "ctrl+d"});
        QTRY_COMPARE(m_presses, 1);
        for (const QString& lock : locks)
            runXdotool({"key", lock}); // back off, for the next row
    }

    // Only the exact combination fires, and nothing fires once unregistered. Presses arrive in order, so a
    // stray one would be counted before the final press is.
    void onlyTheCombinationFires()
    {
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        runXdotool({"key", "d", "ctrl+shift+d", "alt+d", "ctrl+e"});
        m_key->unregisterKey();
        QVERIFY(!m_key->isRegistered());
        runXdotool({"key", "ctrl+d"});
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        runXdotool({"key", "ctrl+d"});
        QTRY_COMPARE(m_presses, 1);

        // Registering another combination replaces the first.
        QCOMPARE(m_key->registerKey(40, 0x1000 | 0x200), HotKey::Outcome::Registered); // Control-Shift-K
        runXdotool({"key", "ctrl+d", "super+shift+k"});
        QTRY_COMPARE(m_presses, 2);
    }

    // Holding the shortcut down fires once, whether the server reports the key's repeats as bare presses or
    // as release-press pairs with one time; the next real press fires again, even when Ctrl went up first.
    void holdFiresOnce()
    {
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        OtherClient other;
        const xcb_keycode_t d = other.keycodeOf('d');
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 100);
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 130); // repeat without release
        deliver(XCB_KEY_RELEASE, d, XCB_MOD_MASK_CONTROL, 160);
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 160); // repeat as a pair
        deliver(XCB_KEY_RELEASE, d, 0, 190);                  // Ctrl was let go first
        QTRY_COMPARE(m_presses, 1);
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 400);
        QTRY_COMPARE(m_presses, 2);
    }

    // A keymap announcement that moves nothing (every switch of the keyboard a press comes from sends one, the
    // first synthetic press of a session among them) leaves the grab alone: a press held through it still
    // fires once, and the shortcut stays registered.
    void keymapAnnouncementKeepsTheGrab_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("new keyboard") << 0;
        QTest::newRow("map changed") << 1;
    }
    void keymapAnnouncementKeepsTheGrab()
    {
        QFETCH(int, kind);
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        OtherClient other;
        const xcb_keycode_t d = other.keycodeOf('d');
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 100);
        QTRY_COMPARE(m_presses, 1);
        deliverXkb(uint8_t(kind));
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 130); // the key still down, repeating
        deliver(XCB_KEY_RELEASE, d, XCB_MOD_MASK_CONTROL, 160);
        deliver(XCB_KEY_PRESS, d, XCB_MOD_MASK_CONTROL, 400);
        QTRY_COMPARE(m_presses, 2);
        QCoreApplication::processEvents();
        QCOMPARE(m_presses, 2);
        QVERIFY(m_key->isRegistered());
        QVERIFY(!other.grab('d', XCB_MOD_MASK_CONTROL));
    }

    // A combination another client holds cannot be registered, and the failed attempt leaves none of its
    // lock variants behind.
    void heldByAnotherClient()
    {
        OtherClient other;
        QVERIFY(other.grab('d', XCB_MOD_MASK_CONTROL));
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Failed);
        QVERIFY(!m_key->isRegistered());
        QVERIFY(other.grab('d', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK));
        other.ungrabAll();
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        // While we hold it, the other client cannot take it.
        QVERIFY(!other.grab('d', XCB_MOD_MASK_CONTROL));
    }

    // Keys and modifiers without an X equivalent are refused instead of grabbing some other key.
    void unmappableRefused()
    {
        QCOMPARE(m_key->registerKey(10, kCommand), HotKey::Outcome::Failed);         // the ISO section key
        QCOMPARE(m_key->registerKey(kD, kCommand | 0x400), HotKey::Outcome::Failed); // the Caps Lock bit
        QVERIFY(!m_key->isRegistered());
    }

    // When the keymap moves D to another keycode, the shortcut follows it.
    void followsKeymapChange()
    {
        OtherClient other;
        const xcb_keycode_t original = other.keycodeOf('d');
        const xcb_keycode_t spare = other.unusedKeycode();
        QVERIFY(original && spare);
        QCOMPARE(m_key->registerKey(kD, kCommand), HotKey::Outcome::Registered);
        other.remap(original, 0);
        other.remap(spare, 'd');
        // Keep pressing until the new grab is in place; without a re-grab no press ever arrives.
        QTRY_VERIFY_WITH_TIMEOUT((runXdotool({"key", "ctrl+d"}), m_presses > 0), 10000);
        QVERIFY(m_key->isRegistered());
        other.remap(spare, 0);
        other.remap(original, 'd');
    }

private:
    // Hands a key event on the root window to the application's event filters, as the X connection would.
    static void deliver(uint8_t type, xcb_keycode_t keycode, uint16_t state, xcb_timestamp_t time)
    {
        const auto* setup = xcb_get_setup(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keycode;
        event.time = time;
        event.root = event.event = xcb_setup_roots_iterator(setup).data->root;
        event.state = state;
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
    }

    // Hands an XKB keymap announcement (0: a new keyboard, 1: a changed map) to the application's event
    // filters, as the X connection would.
    static void deliverXkb(uint8_t kind)
    {
        xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        constexpr char kXkb[] = "XKEYBOARD";
        auto* xkb =
            xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kXkb - 1, kXkb), nullptr);
        QVERIFY(xkb && xkb->present);
        xcb_generic_event_t event{};
        event.response_type = xkb->first_event;
        event.pad0 = kind;
        std::free(xkb);
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
    }

    std::unique_ptr<GlobalHotKeyX11> m_key;
    int m_presses = 0;
};

BRAMBIN_X11_TEST_MAIN(TestGlobalHotKeyX11)
#include "TestGlobalHotKeyX11.moc"
