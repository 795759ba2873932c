#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

// One passive key grab on the root window: a keycode with an exact modifier set.
struct KeyGrab
{
    uint8_t keycode = 0;
    uint16_t modifiers = 0;

    friend bool operator==(const KeyGrab&, const KeyGrab&) = default;
    friend bool operator<(const KeyGrab& a, const KeyGrab& b)
    {
        return std::tie(a.keycode, a.modifiers) < std::tie(b.keycode, b.modifiers);
    }
};

// Which grabs hold a shortcut, and how to move from the grabs held to those wanted without a moment in which
// the shortcut is not held: a press in such a moment would reach the window in focus instead.
namespace KeyGrabs {

// Every keycode of the shortcut's key with its modifiers, bare and with CapsLock, NumLock and both, because
// X matches modifiers exactly and either lock would otherwise swallow the shortcut. Sorted, no repeats.
std::vector<KeyGrab> wanted(const std::vector<uint8_t>& keycodes, uint16_t modifiers, uint16_t numLockMask);

struct Change
{
    std::vector<KeyGrab> take;    // wanted but not held: grabbed first
    std::vector<KeyGrab> release; // held but no longer wanted: released once the new ones are held
};

// The grabs to take and to release; both empty when the keymap changed nothing the shortcut uses.
Change change(const std::vector<KeyGrab>& held, const std::vector<KeyGrab>& wanted);

} // namespace KeyGrabs
