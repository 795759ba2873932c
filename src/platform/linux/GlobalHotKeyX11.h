#pragma once

#include "base/KeyCodes.h"
#include "capture/HotKey.h"
#include "platform/linux/KeyGrabs.h"
#include "platform/linux/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <optional>
#include <vector>
#include <xcb/xcb_keysyms.h>

// The capture shortcut as a passive key grab on the X root window. The grab is taken for the combination
// with and without NumLock and CapsLock, because X matches modifiers exactly and either lock would
// otherwise swallow the shortcut. Holding the keys down fires once. After a keyboard mapping change the keysym is
// looked up and grabbed again. Without X11 (Wayland, offscreen) every registration reports Unavailable.
class GlobalHotKeyX11 final : public QObject, public HotKey, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotKeyX11(QObject* parent = nullptr);
    ~GlobalHotKeyX11() override;

    void setAction(Action action) override;
    Outcome registerKey(quint32 keyCode, quint32 modifiers) override;
    void unregisterKey() override;
    bool isRegistered() const override { return !m_grabbed.empty(); }
    QString unavailableAdvice() const override
    {
        return QStringLiteral("The capture shortcut needs an X11 session; Wayland sessions do not offer it");
    }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Holds every keycode that produces the wanted keysym, taking the new grabs before releasing those no
    // longer wanted; false when a grab was refused (the caller then lets go of them all).
    bool grab();
    void release(const std::vector<KeyGrab>& grabs);
    void ungrab();
    void reloadKeyboard();
    bool holds(uint8_t keycode) const;
    bool matchesModifiers(uint16_t state) const;

    std::optional<X11Connection> m_x;
    xcb_key_symbols_t* m_symbols = nullptr;
    uint8_t m_xkbFirstEvent = 0; // 0: the server has no XKB
    uint16_t m_numLockMask = 0;
    Action m_action;
    std::optional<KeyCodes::XKey> m_key;
    std::vector<KeyGrab> m_grabbed; // the grabs held
    bool m_held = false;            // the key is down after a press that fired
    xcb_timestamp_t m_releasedAt = XCB_CURRENT_TIME;
};
