#pragma once

#include "design/Tokens.h"
#include "design/motion/Shadow.h"

#include <QPointF>

// The metric and shadow tokens, beside the colours of Tokens.h: the corner radii of the shared shapes, the
// shadows views cast, and the fixed colours of outlines and washes. Widgets name a token instead of writing
// the number.
namespace DS::Radius {
inline constexpr double tick = 5;       // a tick box
inline constexpr double keycap = 6;     // a drawn key
inline constexpr double control = 9;    // buttons, search fields, segmented tracks, sidebar rows and pins
inline constexpr double flyout = 10;    // hover flyouts and the popover's rows
inline constexpr double row = 11;       // the links pane's rows, pin tiles and the press ripple
inline constexpr double folderRow = 12; // the folders pane's rows
inline constexpr double card = 13;      // link and preview cards
inline constexpr double group = 14;     // settings groups
inline constexpr double panel = 16;     // folder cards and toast cards
} // namespace DS::Radius

// Outlines, rims and washes in fixed colours: the classic toast card's and the notice capsule's outlines, the
// liquid toast's rim, the line inside a segmented track's edge, a switch's knob, and the wash of the details
// pane's preview tile under the pointer and while pressed.
namespace DS {
inline constexpr ColorPair toastEdge = ColorPair::fixed(0x000000, 38 / 255.f);
inline constexpr ColorPair noticeEdge = ColorPair::fixed(0x000000, 30 / 255.f);
inline constexpr ColorPair dropRim = ColorPair::fixed(0xFFFFFF, 40 / 255.f);
inline constexpr ColorPair segmentTrackEdge = ColorPair::fixed(0x000000, 10 / 255.f);
inline constexpr ColorPair toggleKnob = ColorPair::fixed(0xFFFFFF);
inline constexpr ColorPair tileHover = ColorPair::fixed(0x000000, 8 / 255.f);
inline constexpr ColorPair tilePressed = ColorPair::fixed(0x000000, 17 / 255.f);
} // namespace DS

// A shadow as a token: its colour pair, blur radius and offset, resolved by the look in force.
struct ShadowToken
{
    ColorPair color;
    double blur = 1;
    QPointF offset{0, 1};

    template <class Look> Shadow::Style style(const Look& look) const { return {look(color), blur, offset}; }
};

namespace DS::Shadows {
// A bulk bar's wide shadow and its close one.
inline constexpr ShadowToken bulkBarWide{bulkBarShadow, 18, {0, 8}};
inline constexpr ShadowToken bulkBarEdge{bulkBarEdgeShadow, 2, {0, 1}};
// The knob of a switch, the selected segment, a settings group and a primary button's halo.
inline constexpr ShadowToken toggleKnob{ColorPair::fixed(0x000000, 51 / 255.f), 1, {0, 1}};
inline constexpr ShadowToken segmentThumb{ColorPair::fixed(0x000000, 20 / 255.f), 1, {0, 1}};
inline constexpr ShadowToken settingsGroup{ColorPair::fixed(0x000000, 8 / 255.f), 1, {0, 1}};
inline constexpr ShadowToken primaryButton{ColorPair::fixed(0x283C50, 64 / 255.f), 1, {0, 1}};
// The folder artwork: the front cast upwards, a peeking card, the small folder's paper.
inline constexpr ShadowToken folderFront{folderFrontShadow, 1, {0, -1}};
inline constexpr ShadowToken peekCard{peekShadow, 1.5, {0, 1}};
inline constexpr ShadowToken miniPaper{miniPaperShadow, 0.5, {0, 1}};
// The preview card and the site tile on a preview cover.
inline constexpr ShadowToken previewCard{ColorPair::fixed(0x000000, 0.06f), 10, {0, 6}};
inline constexpr ShadowToken coverTile{ColorPair::fixed(0x000000, 31 / 255.f), 8, {0, 4}};
} // namespace DS::Shadows
