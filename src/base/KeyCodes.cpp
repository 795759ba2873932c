#include "base/KeyCodes.h"

#include <array>

namespace KeyCodes {
namespace {

struct KeyRow
{
    quint32 stored;
    quint32 keysym;
};

// Stored key codes of the ANSI layout (by position) and the keysym the same key gives on a US
// layout. Modifier keys, Escape (which cancels recording) and the keys of other layouts are left out.
constexpr std::array kKeys{
    // Letters.
    KeyRow{0, 'a'}, KeyRow{11, 'b'}, KeyRow{8, 'c'}, KeyRow{2, 'd'}, KeyRow{14, 'e'}, KeyRow{3, 'f'}, KeyRow{5, 'g'},
    KeyRow{4, 'h'}, KeyRow{34, 'i'}, KeyRow{38, 'j'}, KeyRow{40, 'k'}, KeyRow{37, 'l'}, KeyRow{46, 'm'},
    KeyRow{45, 'n'}, KeyRow{31, 'o'}, KeyRow{35, 'p'}, KeyRow{12, 'q'}, KeyRow{15, 'r'}, KeyRow{1, 's'},
    KeyRow{17, 't'}, KeyRow{32, 'u'}, KeyRow{9, 'v'}, KeyRow{13, 'w'}, KeyRow{7, 'x'}, KeyRow{16, 'y'}, KeyRow{6, 'z'},
    // Digits.
    KeyRow{29, '0'}, KeyRow{18, '1'}, KeyRow{19, '2'}, KeyRow{20, '3'}, KeyRow{21, '4'}, KeyRow{23, '5'},
    KeyRow{22, '6'}, KeyRow{26, '7'}, KeyRow{28, '8'}, KeyRow{25, '9'},
    // Punctuation.
    KeyRow{27, '-'}, KeyRow{24, '='}, KeyRow{33, '['}, KeyRow{30, ']'}, KeyRow{42, '\\'}, KeyRow{41, ';'},
    KeyRow{39, '\''}, KeyRow{50, '`'}, KeyRow{43, ','}, KeyRow{47, '.'}, KeyRow{44, '/'},
    // Whitespace and editing.
    KeyRow{49, 0x0020},  // space
    KeyRow{36, 0xff0d},  // Return
    KeyRow{48, 0xff09},  // Tab
    KeyRow{51, 0xff08},  // BackSpace (the Mac's Delete)
    KeyRow{117, 0xffff}, // Delete (the Mac's forward delete)
    KeyRow{114, 0xff6a}, // Help
    // Navigation.
    KeyRow{123, 0xff51}, // Left
    KeyRow{126, 0xff52}, // Up
    KeyRow{124, 0xff53}, // Right
    KeyRow{125, 0xff54}, // Down
    KeyRow{115, 0xff50}, // Home
    KeyRow{119, 0xff57}, // End
    KeyRow{116, 0xff55}, // Prior (Page Up)
    KeyRow{121, 0xff56}, // Next (Page Down)
    // Function keys (F1 is 0xffbe and the rest follow in order).
    KeyRow{122, 0xffbe}, KeyRow{120, 0xffbf}, KeyRow{99, 0xffc0}, KeyRow{118, 0xffc1}, KeyRow{96, 0xffc2},
    KeyRow{97, 0xffc3}, KeyRow{98, 0xffc4}, KeyRow{100, 0xffc5}, KeyRow{101, 0xffc6}, KeyRow{109, 0xffc7},
    KeyRow{103, 0xffc8}, KeyRow{111, 0xffc9}, KeyRow{105, 0xffca}, KeyRow{107, 0xffcb}, KeyRow{113, 0xffcc},
    KeyRow{106, 0xffcd}, KeyRow{64, 0xffce}, KeyRow{79, 0xffcf}, KeyRow{80, 0xffd0}, KeyRow{90, 0xffd1},
    // Keypad.
    KeyRow{82, 0xffb0}, KeyRow{83, 0xffb1}, KeyRow{84, 0xffb2}, KeyRow{85, 0xffb3}, KeyRow{86, 0xffb4},
    KeyRow{87, 0xffb5}, KeyRow{88, 0xffb6}, KeyRow{89, 0xffb7}, KeyRow{91, 0xffb8}, KeyRow{92, 0xffb9},
    KeyRow{65, 0xffae}, // KP_Decimal
    KeyRow{67, 0xffaa}, // KP_Multiply
    KeyRow{69, 0xffab}, // KP_Add
    KeyRow{75, 0xffaf}, // KP_Divide
    KeyRow{76, 0xff8d}, // KP_Enter
    KeyRow{78, 0xffad}, // KP_Subtract
    KeyRow{81, 0xffbd}, // KP_Equal
    KeyRow{71, 0xff0b}, // Clear
};

struct ModifierRow
{
    quint32 stored;
    quint16 x;
};

constexpr std::array kModifiers{
    ModifierRow{kCommand, kXControl},
    ModifierRow{kControl, kXMod4},
    ModifierRow{kOption, kXMod1},
    ModifierRow{kShift, kXShift},
};

} // namespace

std::optional<quint32> keysym(quint32 storedCode)
{
    for (const KeyRow& row : kKeys) {
        if (row.stored == storedCode)
            return row.keysym;
    }
    return std::nullopt;
}

std::optional<quint16> xModifiers(quint32 storedMask)
{
    quint16 x = 0;
    for (const ModifierRow& row : kModifiers) {
        if (storedMask & row.stored) {
            x |= row.x;
            storedMask &= ~row.stored;
        }
    }
    if (storedMask != 0)
        return std::nullopt;
    return x;
}

std::optional<XKey> toX(quint32 storedCode, quint32 storedMask)
{
    const auto sym = keysym(storedCode);
    const auto mods = xModifiers(storedMask);
    if (!sym || !mods)
        return std::nullopt;
    return XKey{*sym, *mods};
}

} // namespace KeyCodes
