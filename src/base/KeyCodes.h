#pragma once

#include <QtGlobal>
#include <optional>

// The shortcut is stored as `hotKeyCode`, a key code numbering the keys of the ANSI layout by position, and
// `hotKeyMods`, a modifier mask (Command 0x100, Shift 0x200, Option 0x800, Control 0x1000): the forms settings
// files already hold and that move between machines unchanged. An X11 desktop grabs a keysym with X modifiers
// instead. This is the one table between the two; nothing else spells the stored numbers.
namespace KeyCodes {

// Modifier bits as stored in `hotKeyMods`.
inline constexpr quint32 kCommand = 0x100;
inline constexpr quint32 kShift = 0x200;
inline constexpr quint32 kOption = 0x800;
inline constexpr quint32 kControl = 0x1000;

// X core protocol modifier masks.
inline constexpr quint16 kXShift = 1 << 0;
inline constexpr quint16 kXLock = 1 << 1;
inline constexpr quint16 kXControl = 1 << 2;
inline constexpr quint16 kXMod1 = 1 << 3; // Alt on every common layout
inline constexpr quint16 kXMod4 = 1 << 6; // Super on every common layout

struct XKey
{
    quint32 keysym = 0;
    quint16 modifiers = 0;
    friend bool operator==(const XKey&, const XKey&) = default;
};

// The keysym of a stored key code; nothing for a key without an X equivalent here.
std::optional<quint32> keysym(quint32 storedCode);
// Command becomes Control, Control becomes Super, Option becomes Alt, Shift stays Shift. Nothing when the
// mask holds any other bit, which no X modifier stands for.
std::optional<quint16> xModifiers(quint32 storedMask);
// Both together; nothing when either has no X equivalent.
std::optional<XKey> toX(quint32 storedCode, quint32 storedMask);

} // namespace KeyCodes
