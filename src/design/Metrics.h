#pragma once

#include "design/Tokens.h"
#include "design/effects/Shadow.h"

#include <QPointF>

// The metric and shadow tokens, beside the colours of Tokens.h: the corner radii of the shared shapes, the
// shadows views cast, and the fixed colours of outlines and washes. Widgets name a token instead of writing
// the number.
namespace DS::Radius {
inline constexpr double glyph = 2.5;      // the frame of the sidebar's drawn panel icon
inline constexpr double paper = 3;        // the small folder's paper, a peeking card's site icon, a drawn frame
inline constexpr double tick = 5;         // a tick box
inline constexpr double keycap = 6;       // a drawn key
inline constexpr double control = 9;      // buttons, search fields, segmented tracks, sidebar rows and pins
inline constexpr double flyout = 10;      // hover flyouts and the popover's rows
inline constexpr double row = 11;         // the links pane's rows, pin tiles and the press ripple
inline constexpr double folderRow = 12;   // the folders pane's rows
inline constexpr double card = 13;        // link and preview cards
inline constexpr double group = 14;       // settings groups
inline constexpr double panel = 16;       // folder cards and toast cards
inline constexpr double small = 4;        // a plain button's focus outline
inline constexpr double menuItem = 6;     // a menu's highlighted item
inline constexpr double chip = 7;         // a segmented control's selected segment
inline constexpr double barButton = 8;    // the viewer bar's buttons under the pointer
inline constexpr double menu = 10;        // menus; the flash behind a new row
inline constexpr double setupButton = 11; // the setup and feedback windows' primary buttons
inline constexpr double sheet = 12;       // sheets and the update card
// Corners that grow with their square, as a fraction of its side: a site icon's tile and the app icon.
inline constexpr double siteTileRatio = 0.28;
inline constexpr double appIconRatio = 0.225;
} // namespace DS::Radius

// The spacing scale: the gaps layouts leave between items and the paddings inside boxes, in points, named by
// the gap each step usually is. A metric that belongs to one control lives in that control's style record
// (design/ControlStyles.h, design/ScreenStyles.h) instead.
namespace DS::Space {
inline constexpr int hairline = 2;      // between the stacked lines of one item; a track's inner margin
inline constexpr int nudge = 3;         // an optical nudge: a swatch's ring, a tight row's inset
inline constexpr int labelGap = 4;      // between a label and what it labels; a heading's side inset
inline constexpr int itemGap = 6;       // between the items of one row: chips, stars, an icon and its text
inline constexpr int controlGap = 8;    // between controls side by side; between the fields of a form
inline constexpr int inset = 10;        // inside rows, boxes and bars; between the items of a bar
inline constexpr int padding = 12;      // inside buttons, cards and banners; between the parts of a header
inline constexpr int titleGap = 14;     // under a title, before what it heads
inline constexpr int sectionGap = 16;   // between the sections of a pane or sheet; a bar's side margin
inline constexpr int groupGap = 18;     // between the groups of a form or page
inline constexpr int margin = 20;       // a pane's or banner's outer margin
inline constexpr int sheetPadding = 22; // a sheet's padding; the room before a page's closing buttons
inline constexpr int page = 24;         // a window's or a big sheet's margin
} // namespace DS::Space

// Outlines, rims and washes in fixed colours: the classic toast card's and the notice capsule's outlines, the
// liquid toast's rim and title, the line inside a segmented track's edge, a switch's knob, and the wash of the details
// pane's preview tile under the pointer and while pressed.
namespace DS {
inline constexpr ColorPair toastEdge = ColorPair::fixed(0x000000, 38 / 255.f);
inline constexpr ColorPair noticeEdge = ColorPair::fixed(0x000000, 30 / 255.f);
inline constexpr ColorPair dropRim = ColorPair::fixed(0xFFFFFF, 40 / 255.f);
inline constexpr ColorPair dropTitle = ColorPair::fixed(0xFFFFFF);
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
// A link card's shadow at rest and under the pointer; the hover moves it from one to the other.
inline constexpr ShadowToken cardRest{ColorPair::fixed(0x000000, 0.05f), 6, {0, 3}};
inline constexpr ShadowToken cardHover{ColorPair::fixed(0x000000, 0.12f), 14, {0, 8}};
// The preview card and the site tile on a preview cover.
inline constexpr ShadowToken previewCard{ColorPair::fixed(0x000000, 0.06f), 10, {0, 6}};
inline constexpr ShadowToken coverTile{ColorPair::fixed(0x000000, 31 / 255.f), 8, {0, 4}};
} // namespace DS::Shadows
