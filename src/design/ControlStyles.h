#pragma once

#include "design/Fonts.h"
#include "design/Metrics.h"

#include <QFont>
#include <QMarginsF>

// A text's look in a style record: its size, by its role on the type scale, and its weight.
struct TextStyle
{
    qreal size = DS::Type::body;
    QFont::Weight weight = QFont::Normal;

    QFont font() const { return Fonts::rounded(size, weight); }
};

// The metrics of the shared controls, one record per control: every height, padding, gap, radius and text a
// control draws with, in points. A control reads its record and writes no number of its own.
namespace DS::Style {

struct Button
{
    double height = 32;
    double padding = Space::padding; // at each end
    double icon = 16;
    double iconGap = Space::itemGap; // between the icon and the title
    double radius = Radius::control;
    double primaryHover = 0.07; // the hover wash's strength on a primary button
    double secondaryHover = 0.035;
    TextStyle title{Type::body, QFont::DemiBold};
};
inline constexpr Button button{};

struct SearchField
{
    double height = 32;
    double minWidth = 140;
    double closedWidth = 220;
    double openWidth = 340; // while it holds the focus or a query
    double radius = Radius::control;
    double padding = Space::inset; // at each end
    double icon = 16;
    double gap = 7; // between the icon, the text, the hint and the clear button
    double clear = 14;
    double hintHeight = 16;
    double hintPadding = 5; // beside the hint's key
    TextStyle text{Type::body, QFont::Normal};
    TextStyle hint{Type::caption, QFont::DemiBold};
    // The clear button: how far round its disc it takes clicks, the cross cut out of the disc (its stroke, and its
    // arms as a fraction of the disc) and the scale it grows from as it shows.
    double clearReach = Space::hairline;
    double clearStroke = 1.6;
    double clearArm = 0.2;
    double clearStartScale = 0.6;
    double clearScaleGain = 0.4;
    // The focus: the glow round the field (the room it draws in, its strength, blur and drop) and the accent ring
    // inside its edge.
    int glowRoom = Space::inset;
    double glowAlpha = 0.18;
    double glowBlur = 6;
    double glowDrop = 1;
    double ring = 1.5;
    double ringAlpha = 0.55;
};
inline constexpr SearchField searchField{};

// A one-line text field of a form.
struct Field
{
    double height = 32; // as high as the buttons beside it
    double radius = Radius::control;
    double padding = Space::inset; // before and after the text
    TextStyle text{Type::body, QFont::Normal};
    TextStyle label{Type::body, QFont::Medium}; // the name beside a field in a form
};
inline constexpr Field field{};

struct Segmented
{
    double padding = Space::hairline; // round the segments inside the track
    double iconGap = Space::itemGap;  // between a segment's icon and its label
    double trackRadius = Radius::control;
    double pillRadius = Radius::chip;
    double hover = 0.035;
    qreal text = Type::callout; // demi-bold on the selected segment
};
inline constexpr Segmented segmented{};

// A switch: a capsule track with a knob `inset` from its ends that widens while pressed.
struct Toggle
{
    double width = 38;
    double height = 22;
    double knob = 18;
    double knobPressed = 22;
    double inset = 2;
};
inline constexpr Toggle toggle{};

struct TickBox
{
    double box = 18;
    double reach = 6; // round the box that a click still reaches
    double radius = Radius::tick;
    double border = 1.5;
};
inline constexpr TickBox tickBox{};

struct Keycap
{
    double side = 22;                // the least width and the height of a cap
    double padding = Space::itemGap; // beside a wider label
    double shadow = 2;               // the hard shadow under the cap
    double radius = Radius::keycap;
    TextStyle label{Type::caption, QFont::Bold};
};
inline constexpr Keycap keycap{};

struct KeyHint
{
    double gap = Space::labelGap; // between the keys and what they do
};
inline constexpr KeyHint keyHint{};

struct PaneBar
{
    double height = 64;
    double padding = Space::margin;    // at each end
    double spacing = Space::inset;     // between the title, the subtitle and the controls
    double minGap = Space::sectionGap; // the least room between the texts and the controls
    double titleLeast = 60;            // the title's least width besides its icon, while the count still shows
    double icon = 22;
    double iconGap = Space::controlGap;
    TextStyle title{Type::largeTitle, QFont::ExtraBold};
    TextStyle subtitle{Type::callout, QFont::Normal};
};
inline constexpr PaneBar paneBar{};

struct SettingsRow
{
    double badge = 34;
    double sideMargin = Space::sectionGap;
    double topMargin = 13;
    double spacing = Space::titleGap; // between the badge, the texts and the control
    double minGap = Space::padding;   // the least room left before the control
    double chipGap = Space::itemGap;  // between a chip and the subtitle
    double chipIcon = 14;
    double chipIconGap = 5;
    QMarginsF chipPadding{6, 3, 9, 3};
    TextStyle title{Type::emphasis, QFont::DemiBold};
    TextStyle subtitle{Type::callout, QFont::Normal};
    TextStyle chip{Type::label, QFont::DemiBold};
};
inline constexpr SettingsRow settingsRow{};

struct SettingsGroup
{
    double bottom = 22;                 // under the group's footer
    double spacing = Space::controlGap; // between the heading, the card and the footer
    double radius = Radius::group;
    double headingInset = Space::labelGap; // the heading's and footer's side inset
    double footerTop = Space::hairline;
    double captionIcon = 13;
    double captionIconGap = Space::itemGap;
    TextStyle heading{Type::callout, QFont::DemiBold};
    TextStyle footer{Type::footnote, QFont::Normal};
};
inline constexpr SettingsGroup settingsGroup{};

// The preview card of a link: its cover, title, description and host row.
struct PreviewCard
{
    double padX = Space::padding;
    double padTop = Space::inset;
    double padBottom = 11;
    double gap = 5; // between the title, the description and the host row
    double hostRow = 18;
    TextStyle text{Type::label, QFont::Normal};
    double hostRowExtra = Space::nudge; // added to the gap above the host row
    double siteIcon = 18;
    qreal siteGlyph = 12;
    double hostGap = 7; // after the site icon, and before the open button's gap
    double openGap = Space::labelGap;
    int openButton = 18;
    double openIcon = 15;
    int hintWidth = 290 - 2 * Space::sectionGap; // the width it asks for
};
inline constexpr PreviewCard previewCard{};

// A menu's card and its items.
struct Menu
{
    int radius = int(Radius::menu);
    int padding = 5; // round the items inside the card
    int itemHeight = 26;
    int itemPadding = Space::inset; // at each end of an item
    int itemRadius = int(Radius::menuItem);
    int separatorHeight = 9;
    double checkColumn = 18;
    double iconColumn = 24;
    double hintGap = Space::page; // the least room before a shortcut's keys
    double arrowColumn = 16;      // a submenu's arrow
    qreal text = Type::body;
    double check = 12;
    double icon = 16;
    // The submenu's chevron: its tip's inset from the item's end, its width and half its height, and its stroke.
    double chevronInset = Space::hairline;
    double chevronWidth = 3.5;
    double chevronHalfHeight = 4;
    double chevronStroke = 1.5;
};
inline constexpr Menu menu{};

// A scroll bar over the content: its strip, the thumb's thickness at rest and under the pointer, its margin
// from the edge, and how long it stays after the last scroll.
struct ScrollBar
{
    int extent = 12;
    int thumb = 6;
    int thumbHovered = 9;
    int thumbMargin = Space::hairline;
    int thumbEndInset = 1; // at each end of the thumb, along the track
    int lingerMs = 900;
};
inline constexpr ScrollBar scrollBar{};

struct Sheet
{
    double radius = Radius::sheet;
};
inline constexpr Sheet sheet{};

struct ConfirmSheet
{
    int width = 400;
    int padding = Space::sheetPadding;
    double messageGap = 6;  // between the title and the message
    double buttonsGap = 20; // between the message and the buttons
    int buttonGap = Space::controlGap;
    TextStyle title{Type::title2, QFont::Black};
    TextStyle message{Type::body, QFont::Normal};
};
inline constexpr ConfirmSheet confirmSheet{};

// A title folded to a few lines with a button that shows the rest.
struct ExpandableTitle
{
    double leading = 1;                // added to each line's height
    double buttonGap = Space::itemGap; // between the last line shown and the button
};
inline constexpr ExpandableTitle expandableTitle{};

} // namespace DS::Style
