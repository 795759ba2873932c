#include "platform/linux/GlobalHotKeyX11.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint16_t kLockMask = XCB_MOD_MASK_LOCK;
constexpr uint32_t kNumLockKeysym = 0xff7f;
constexpr auto kNativeEventType = "xcb_generic_event_t";
// XKB event kinds that announce a new keymap (the XKB header cannot be included from C++).
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

// The keycodes that produce `keysym` in any group or level, as a vector.
std::vector<uint8_t> keycodesOf(xcb_key_symbols_t* symbols, uint32_t keysym)
{
    std::vector<uint8_t> codes;
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (xcb_keycode_t* code = found; *code != XCB_NO_SYMBOL; ++code)
            codes.push_back(*code);
        std::free(found);
    }
    return codes;
}

} // namespace

GlobalHotKeyX11::GlobalHotKeyX11(QObject* parent) : QObject(parent), m_x(X11Connection::ofApplication())
{
    if (!m_x)
        return;
    // Qt speaks XKB on this connection, so keymap changes arrive as XKB events rather than MappingNotify.
    constexpr char kXkb[] = "XKEYBOARD";
    if (auto* xkb = xcb_query_extension_reply(m_x->connection,
                                              xcb_query_extension(m_x->connection, sizeof kXkb - 1, kXkb), nullptr)) {
        if (xkb->present)
            m_xkbFirstEvent = xkb->first_event;
        std::free(xkb);
    }
    reloadKeyboard();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKeyX11::~GlobalHotKeyX11()
{
    if (!m_x)
        return;
    ungrab();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

void GlobalHotKeyX11::setAction(Action action)
{
    m_action = std::move(action);
}

HotKey::Outcome GlobalHotKeyX11::registerKey(quint32 keyCode, quint32 modifiers)
{
    if (!m_x)
        return Outcome::Unavailable;
    m_held = false;
    m_key = KeyCodes::toX(keyCode, modifiers);
    if (!m_key || !grab()) {
        ungrab();
        m_key.reset();
        return Outcome::Failed;
    }
    return Outcome::Registered;
}

void GlobalHotKeyX11::unregisterKey()
{
    ungrab();
    m_key.reset();
}

bool GlobalHotKeyX11::grab()
{
    const std::vector<uint8_t> codes = keycodesOf(m_symbols, m_key->keysym);
    if (codes.empty())
        return false;
    // The new grabs are taken before the old ones are let go, and a keymap change that moved nothing (as
    // every switch between keyboards announces one) changes nothing: the shortcut is never let go for a
    // moment in which a press would reach the window in focus.
    const KeyGrabs::Change change =
        KeyGrabs::change(m_grabbed, KeyGrabs::wanted(codes, m_key->modifiers, m_numLockMask));
    std::vector<xcb_void_cookie_t> cookies;
    for (const KeyGrab& grab : change.take) {
        // Not owner_events: the press must reach us even while one of our own windows has the focus
        // (the setup window asks the user to try the shortcut).
        cookies.push_back(xcb_grab_key_checked(m_x->connection, 0, m_x->root, grab.modifiers, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    m_grabbed.insert(m_grabbed.end(), change.take.begin(), change.take.end());
    bool held = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        // BadAccess: another client holds this combination.
        if (xcb_generic_error_t* error = xcb_request_check(m_x->connection, cookie)) {
            held = false;
            std::free(error);
        }
    }
    if (!held)
        return false;
    release(change.release);
    return true;
}

void GlobalHotKeyX11::release(const std::vector<KeyGrab>& grabs)
{
    // Releasing only ever touches this client's own grabs, so variants another client holds stay its own.
    for (const KeyGrab& grab : grabs) {
        xcb_ungrab_key(m_x->connection, grab.keycode, m_x->root, grab.modifiers);
        std::erase(m_grabbed, grab);
    }
    xcb_flush(m_x->connection);
}

void GlobalHotKeyX11::ungrab()
{
    if (!m_x || m_grabbed.empty())
        return;
    release(std::vector<KeyGrab>(m_grabbed));
    m_held = false;
}

void GlobalHotKeyX11::reloadKeyboard()
{
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_x->connection);

    // NumLock sits on whichever modifier the keymap puts it (Mod2 nearly always).
    m_numLockMask = XCB_MOD_MASK_2;
    const std::vector<uint8_t> numLockCodes = keycodesOf(m_symbols, kNumLockKeysym);
    auto* map = xcb_get_modifier_mapping_reply(m_x->connection, xcb_get_modifier_mapping(m_x->connection), nullptr);
    if (!map)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->keycodes_per_modifier; ++i) {
            const xcb_keycode_t code = codes[modifier * map->keycodes_per_modifier + i];
            if (code != XCB_NO_SYMBOL &&
                std::find(numLockCodes.begin(), numLockCodes.end(), code) != numLockCodes.end())
                m_numLockMask = uint16_t(1 << modifier);
        }
    }
    std::free(map);
}

bool GlobalHotKeyX11::holds(uint8_t keycode) const
{
    return m_key && std::any_of(m_grabbed.begin(), m_grabbed.end(),
                                [keycode](const KeyGrab& grab) { return grab.keycode == keycode; });
}

bool GlobalHotKeyX11::matchesModifiers(uint16_t state) const
{
    const uint16_t relevant = state & ~(kLockMask | m_numLockMask) & 0xff;
    return relevant == m_key->modifiers;
}

bool GlobalHotKeyX11::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != kNativeEventType)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;

    if (type == XCB_KEY_RELEASE) {
        // Any release of the key ends a hold, whichever modifier was let go first.
        const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
        if (key->event != m_x->root || !holds(key->detail))
            return false;
        m_held = false;
        m_releasedAt = key->time;
        return true;
    }
    if (type == XCB_KEY_PRESS) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != m_x->root || !holds(key->detail) || !matchesModifiers(key->state))
            return false;
        // Holding the shortcut down repeats the key: one hold is one press. The server reports repeats as
        // presses without a release between them or, for clients without detectable auto-repeat, as a
        // release and a press with the same time.
        const bool repeat = m_held || (m_releasedAt != XCB_CURRENT_TIME && key->time == m_releasedAt);
        m_held = true;
        if (!repeat) {
            // Queued, so the action never runs inside Qt's own event dispatch.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_action && isRegistered())
                        m_action();
                },
                Qt::QueuedConnection);
        }
        return true;
    }

    const bool coreMapping = type == XCB_MAPPING_NOTIFY;
    const bool xkbMapping = m_xkbFirstEvent != 0 && type == m_xkbFirstEvent &&
                            (event->pad0 == kXkbNewKeyboardNotify || event->pad0 == kXkbMapNotify);
    if (coreMapping || xkbMapping) {
        // The keysym may now sit on other keycodes (a layout switch, a remapped key): follow it.
        reloadKeyboard();
        if (isRegistered() && !grab()) {
            ungrab();
            m_key.reset();
        }
    }
    return false;
}
