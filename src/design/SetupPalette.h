#pragma once

#include "design/Tokens.h"

#include <QFont>

// The fixed palette of the first-run setup window, the feedback window and the popover's review strip.
// Those surfaces are always drawn light (with a dark picture or side column), so every colour here is the
// same in both appearances: resolve them with either scheme.
namespace OB {
inline constexpr ColorPair ink = ColorPair::fixed(0x111213);
inline constexpr ColorPair ink2 = ColorPair::fixed(0x1B1C1D);
inline constexpr ColorPair paper = ColorPair::fixed(0xF7F6F1);
inline constexpr ColorPair paper2 = ColorPair::fixed(0xEFEEE7);
inline constexpr ColorPair lime = ColorPair::fixed(0xC8F031);
inline constexpr ColorPair olive = ColorPair::fixed(0x4F6B00);
inline constexpr ColorPair pink = ColorPair::fixed(0xF0337F);
inline constexpr ColorPair body = ColorPair::fixed(0x45463F);
inline constexpr ColorPair mute = ColorPair::fixed(0x7A7A72);
inline constexpr ColorPair line = ink.withOpacity(0.1f); // a tint of ink, not a grey of its own

// A palette colour as a QColor; the scheme does not matter for these.
inline QColor color(ColorPair pair)
{
    return pair.resolve(ColorScheme::Light);
}

// The display face at a point size, as the setup window's titles use it.
QFont display(qreal size);
} // namespace OB
