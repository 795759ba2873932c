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
inline constexpr ColorPair line = ink.withOpacity(0.1f);       // a tint of ink, not a grey of its own
inline constexpr ColorPair white = ColorPair::fixed(0xFFFFFF); // cards, fields and keys on the paper
inline constexpr ColorPair black = ColorPair::fixed(0x000000); // shadows
// The setup window: the progress bar's steps still to come, a status line's dot until it is done, and the dark
// picture's captions, key caps and their labels, texts and quote.
inline constexpr ColorPair barToCome = ColorPair::fixed(0xE2E1D9);
inline constexpr ColorPair statusDot = ColorPair::fixed(0xCFCEC6);
inline constexpr ColorPair stageCaption = ColorPair::fixed(0x8D8D86);
inline constexpr ColorPair stageFill = ColorPair::fixed(0x2A2B2C);
inline constexpr ColorPair stageCapText = ColorPair::fixed(0xEEEEEE);
inline constexpr ColorPair stageText = ColorPair::fixed(0xEDEDE6);
inline constexpr ColorPair stageQuote = ColorPair::fixed(0xF2F2EC);
// The feedback window's dark side column and the library sidebar's feedback block: strong text, sentences,
// quiet text, captions, a switch's text when off and a private chip's text.
inline constexpr ColorPair sideInk = ColorPair::fixed(0xE9E9E2);
inline constexpr ColorPair sideText = ColorPair::fixed(0xA9A9A1);
inline constexpr ColorPair sideQuiet = ColorPair::fixed(0x9D9D95);
inline constexpr ColorPair sideCaption = ColorPair::fixed(0x8C8C84);
inline constexpr ColorPair sideOff = ColorPair::fixed(0x7E7E78);
inline constexpr ColorPair sideChip = ColorPair::fixed(0xC9C9C1);
// The feedback forms: an error line, the low-rating note's text, a star not lit (in the form and in the review
// preview), the preview's avatar and its quote before one is written.
inline constexpr ColorPair error = ColorPair::fixed(0xC2412D);
inline constexpr ColorPair lowNote = ColorPair::fixed(0x8E1E4B);
inline constexpr ColorPair starOff = ColorPair::fixed(0xD9D8D0);
inline constexpr ColorPair previewStarOff = ColorPair::fixed(0xE3E2DB);
inline constexpr ColorPair avatar = ColorPair::fixed(0xD7D6CE);
inline constexpr ColorPair quoteHint = ColorPair::fixed(0xB9B8B0);

// A palette colour as a QColor; the scheme does not matter for these.
inline QColor color(ColorPair pair)
{
    return pair.resolve(ColorScheme::Light);
}

// The display face at a point size, as the setup window's titles use it.
QFont display(qreal size);
} // namespace OB
