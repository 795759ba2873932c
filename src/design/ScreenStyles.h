#pragma once

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"

#include <QMargins>
#include <QMarginsF>
#include <QSizeF>

// The metrics of the screens, one record per screen or part of one: the margins, gaps and sizes its layout
// uses, in points. A screen reads its record and writes no number of its own; the shared controls' records
// are in ControlStyles.h.
namespace DS::Style {

// The folders pane's grid of cards and its list of rows.
struct FoldersPane
{
    double gridMinColumn = 200;
    double gridColumnGap = Space::page;
    double gridRowGap = Space::groupGap;
    double gridPadX = 28;
    double gridPadY = 26;
    double listPadX = Space::inset;
};
inline constexpr FoldersPane foldersPane{};

// The feedback window: its main column and the side panel beside it.
struct FeedbackWindow
{
    QMargins main{32, 44, 32, 26};
    QMargins side{28, 44, 28, 26};
    double sideRowPadding = Space::inset; // at each end of a side panel row
    double sideRowHeight = 28;
    double sideIcon = 11; // a side row's and the publish pill's tick or plus
    double sideIconGap = Space::controlGap;
    // The publish pill and the screenshots' count under it: their height; the pill's padding and its tick's gap.
    int pillHeight = 28;
    double pillPadding = 11;
    double pillIconGap = Space::itemGap;
};
inline constexpr FeedbackWindow feedbackWindow{};

// The viewer's bar: its square buttons, the back button, the site's icon, the "Read" badge, the reader switch, the
// room it keeps for the sidebar's button, the divider, and the loading line along its bottom edge.
struct ViewerBar
{
    double hover = 0.035; // the hover wash's strength on its buttons
    int button = 32;
    double buttonIcon = 17;
    // Back: the caret's inset and size, the gap after it, the room after the title, and its height.
    double backInset = 7;
    double backCaret = 11;
    double backGap = 5;
    double backEnd = Space::inset;
    int backHeight = 30;
    qreal favicon = 26;
    qreal faviconGlyph = 16;
    double switchHeight = 28;
    int sidebarRoomWidth = 30;
    int sidebarRoomHeight = 28;
    int dividerHeight = 22;
    // "Read": its tick, the gap after it, how far it slides in from, and the seconds it takes.
    double badgeTick = 9;
    double badgeGap = Space::nudge;
    double badgeSlide = Space::controlGap;
    double badgeMotion = 0.3;
    // The loading line: its thickness, doubled while a read page lands; the glow's strength, and the halo's
    // strength and rings round it; the seconds it takes to a new value while loading and to the end, and those it
    // takes to thicken as a page lands, to settle back, and the wait before it does.
    double line = 2;
    double glow = 0.7;
    double haloAlpha = 0.12;
    int haloRings = 5;
    double progressMotion = 0.3;
    double finishMotion = 0.12;
    double landUp = 0.18;
    double landDown = 0.4;
    double landDownDelay = 0.25;
};
inline constexpr ViewerBar viewerBar{};

// The panel a page that could not load shows in the viewer.
struct FailurePanel
{
    QMargins margins{30, 30, 30, 30};
};
inline constexpr FailurePanel failurePanel{};

// The sheet that clears all data: its two lists of what goes and what stays, and the typed confirmation.
struct ClearDataSheet
{
    int width = 540;
    QMargins margins{26, Space::page, 26, Space::margin};
    double listPadding = Space::padding;
    double listSpacing = 7; // under a list's title
    double bulletGap = Space::itemGap;
    int fieldHeight = 36;
    double fieldRadius = Radius::control;
    int fieldMargin = Space::inset; // at each end of the typed text
    int warningTile = 50;
    double warningIcon = 28;
    int offerHeight = 40;
    double caret = 10; // after a choice's text
    double caretGap = Space::labelGap;
};
inline constexpr ClearDataSheet clearDataSheet{};

// Setup's window: the column of steps beside the stage.
struct Setup
{
    QMargins steps{40, 34, 40, Space::page};
    double slide = 16; // how far from the right a new step comes in
    double progressBar = 22;
    double progressGap = Space::labelGap;
};
inline constexpr Setup setup{};

// Setup's stage, the pictures beside the steps: the lime glow under them all, the application's mark alone on the
// first and last steps, the shortcut's key caps, the mark beside the browsers' icons, and the folders and agent
// cards.
struct SetupStage
{
    double glow = 320; // the glow's radius, from the middle of the bottom edge
    float glowAlpha = 0.28f;
    double captionRoom = 100; // the height a caption may wrap into
    double markInset = 0.2;   // round the hand, as a fraction of the mark's side
    // The mark alone, and the shadow it casts, on the first step and on the last.
    double welcomeMark = 170;
    float welcomeShadowAlpha = 140 / 255.f;
    double welcomeShadowBlur = 30;
    double welcomeShadowDrop = 24;
    double doneMark = 120;
    float doneShadowAlpha = 153 / 255.f;
    double doneShadowBlur = 24;
    double doneShadowDrop = 20;
    // The key caps: their text, least width and room beside the text, height, corners and gap, the room kept at
    // the stage's sides, the gap down to the caption, and the shadow under each cap.
    qreal capText = 26;
    double capMinWidth = 62;
    double capPadding = 12;
    double capHeight = 58;
    double capRadius = 13;
    double capGap = Space::controlGap;
    double capSide = Space::margin;
    double capCaptionGap = Space::titleGap;
    float capShadowAlpha = 0.6f;
    double capShadowBlur = 14;
    double capShadowDrop = 6;
    // The mark and the browsers' icons in a row, and the gap between them and down to the caption.
    double browserMark = 52;
    int browserIcon = 44;
    double browserGap = Space::inset;
    // The folders and agent cards: their width and padding, and the room above and below each folder's line.
    double cardWidth = 270;
    double folderCardPadding = Space::padding;
    double agentCardPadding = Space::sectionGap;
    qreal folderHeader = 10.5; // "FOLDERS" and the count, in the fixed-width font
    double folderIcon = 17;
    double folderRowPadding = Space::controlGap; // inside a folder's row, above, below and at its start and end
    double folderRowGap = Space::itemGap;        // under the header and between the rows
    double folderNameGap = Space::inset;         // after the icon and before the count
    // The agent card: its title's icon, the quote's bubble and its padding, the gaps between the three.
    double agentIcon = 18;
    double agentIconGap = Space::controlGap;
    double agentGap = Space::controlGap;
    double bubblePadX = Space::inset;
    double bubblePadY = 7;
    double wrapRoom = 1000; // the height a text is measured in when it wraps
};
inline constexpr SetupStage setupStage{};

// Setup's panes: their headings and lede, the badges before a point, the white cards' rows of browsers and of
// bookmark sources, the agents' tiles, the dark set-up bar and the buttons on them.
struct SetupPanes
{
    qreal heroHeading = 38; // the first step's and the last's
    qreal heading = 30;
    qreal longHeading = 28; // the access step's, which says more
    qreal lede = Type::title3;
    int ledeLeading = Space::nudge; // between the lede's lines beyond the font's own spacing
    int ledeWidth = 400;
    int badge = 24;
    double badgeCheck = 12;
    // A row on a white card: the width a list asks for, the room at each end and between a row's tick, icon, name
    // and chip; a browser's row, from five browsers on a shorter one, and its icon and chip; a bookmark source's
    // row, its tick box and icon, and the gap between its name and the line under it.
    int listWidth = 360;
    double rowPadding = Space::titleGap;
    double rowGap = Space::padding;
    double browserRow = 48;
    double denseBrowserRow = 38;
    int browserIcon = 24;
    double chipPadX = 9;
    double chipPadY = Space::labelGap;
    int sourceRow = 48;
    double tick = 20;
    double tickPen = 1.5;
    double tickCheck = 11;
    int sourceIcon = 26;
    double sourceLineGap = 1;
    // An agent's tile: the width it asks for, the room above its logo's place and under its name, the place and the
    // logo drawn in it, the gap before the name, the chosen tile's border and the check in its corner.
    int agentTileWidth = 120;
    double agentPad = Space::groupGap;
    double agentLogoPlace = 32;
    double agentLogo = 30;
    double agentNameGap = Space::inset;
    double agentChosenBorder = 2;
    double agentCheck = 18;
    double agentCheckInset = Space::controlGap;
    // The buttons' room at each end, the shortcut recorder's and the copy button's heights; the set-up bar's
    // height, its text's room before the button, and how far the bar and its button fade while no agent is chosen.
    double buttonPadding = Space::titleGap;
    double recorderHeight = 34;
    double copyHeight = 36;
    int barHeight = 48;
    double barTextGap = Space::labelGap;
    double barDimmed = 0.35;
};
inline constexpr SetupPanes setupPanes{};

// The settings window's strip of tabs.
struct SettingsTabs
{
    int height = 40;
    double icon = 17;
    double iconGap = 7;
    double padding = Space::padding; // at each end of a tab
    int spacing = Space::labelGap;   // between the tabs
    int side = 20;                   // at each end of the strip
    double underline = 2;
    double radius = Radius::barButton;
    double hover = 0.03;     // the hover wash's strength
    qreal text = Type::body; // demi-bold on the selected tab, medium on the others
};
inline constexpr SettingsTabs settingsTabs{};

// The card that offers an update in the settings.
struct UpdateCard
{
    double padding = Space::padding;
    double icon = 20;
    double iconGap = 9;
    double spacing = Space::inset; // between the head and the button
    TextStyle title{Type::body, QFont::DemiBold};
    TextStyle detail{Type::footnote, QFont::Normal};
};
inline constexpr UpdateCard updateCard{};

// The shortcut row's key caps, prompt and Change button.
struct ShortcutControl
{
    int capGap = 5;    // between the key caps, and after them
    int buttonGap = 9; // before the Change button
    TextStyle prompt{Type::callout, QFont::DemiBold};
    qreal command = Type::label; // the command line, in the fixed-width font
};
inline constexpr ShortcutControl shortcutControl{};

// Setup's buttons: the arrow drawn after a title.
struct SetupButton
{
    double arrowGap = 7;
    double arrowWidth = 11;
};
inline constexpr SetupButton setupButton{};

// A folder's card in the folders grid, and the tile that makes a new folder beside them.
struct FolderCard
{
    double radius = Radius::panel;
    QMarginsF padding{10, 16, 10, 14};
    double tickedTint = 0.14;        // the accent's strength over a ticked card
    double hoverTint = 0.08;         // and over one under the pointer
    double nameGap = Space::padding; // between the artwork and the name
    double subtitleGap = 1;
    int nameLines = 3;
    QSizeF newOutline{176, 116}; // the new folder tile's dashed outline
    double newOutlineTop = 12;   // lines the outline up with the body of a folder artwork
};
inline constexpr FolderCard folderCard{};

// A folder's artwork: the back's tab and body and the front, each with its corners, the line of shine along the
// front's top edge, the unread badge in its corner, and the peeking cards' site icon, title and host.
struct FolderArt
{
    QRectF tab{0, 0, 74, 32};
    Shapes::Radii tabCorners{12, 18, 0, 0};
    QRectF back{0, 12, 176, 116};
    Shapes::Radii backCorners{6, 14, 14, 14};
    QRectF front{0, 56, 176, 72};
    Shapes::Radii frontCorners{12, 12, 14, 14};
    double shineInset = Space::padding; // at each end of the shine
    double badgeInset = Space::inset;   // from the artwork's corner
    double badgePadX = Space::controlGap;
    double badgePadY = Space::hairline;
    double peekPadding = Space::controlGap;
    double peekIcon = 14;
    double peekIconGap = 5; // under the icon
    qreal peekTitle = 8;
    qreal peekHost = 7;
    double peekTitleRoom = 20; // the title's two lines, before the host
    double peekHostGap = Space::nudge;
    // The small folder of the folders list: its tab, back and front, and the sheet of paper in it, tilted about
    // its centre.
    QRectF miniTab{0, 0, 20, 10};
    Shapes::Radii miniTabCorners{4, 6, 0, 0};
    QRectF miniBack{0, 4, 46, 32};
    Shapes::Radii miniBackCorners{3, 6, 6, 6};
    QRectF miniFront{0, 13, 46, 23};
    Shapes::Radii miniFrontCorners{5, 5, 6, 6};
    QRectF miniPaper{7, 6, 30, 18};
    double miniPaperTilt = -4; // degrees
};
inline constexpr FolderArt folderArt{};

// A folder's row in the folders list.
struct FolderRow
{
    double height = 64;
    double padding = Space::titleGap;   // at each end
    double spacing = Space::sectionGap; // between the columns
    double radius = Radius::folderRow;
    double iconBox = 26;  // a site icon's disc, before its ring
    double iconSide = 15; // the icon inside it
    double overlap = 7;   // of one disc over the next
    // The fixed columns; the folder's column takes the rest.
    double latestWidth = 190;
    double countWidth = 60;
    double unreadWidth = 70;
    double newestWidth = 110;
    double menuWidth = 20;
    int menuHeight = 24;
    double menuIcon = 18;
    double nameGap = Space::titleGap; // after the small folder
    double lineGap = Space::hairline; // between the name and the chip under it
    double chipIcon = 13;
    double chipIconGap = Space::labelGap;
    double discRing = Space::hairline; // of the row's ground round each site icon
    // The list's header: the width it asks for, the room above and below its titles.
    int headerWidth = 720;
    double headerTop = Space::groupGap;
    double headerBottom = Space::labelGap;
};
inline constexpr FolderRow folderRow{};

// The sheet that makes or edits a folder.
struct FolderEditor
{
    double width = 380;
    double padding = Space::sheetPadding;
    double fieldHeight = 34;
    double fieldRadius = Radius::control;
    double swatch = 28;
    double swatchPad = Space::nudge;
    double swatchGap = Space::inset;
    double swatchCheck = 12;
    double swatchRing = 2;  // the accent ring round the chosen colour
    double colorMix = 0.15; // the seconds the preview takes to a newly chosen colour
    // The column from the top: the gap under the title, above the preview card, inside the card above the artwork
    // and under the name, between the artwork and the name, and at the ends of the name's line.
    double subtitleGap = Space::nudge;
    double cardTop = Space::sectionGap;
    double cardPadY = Space::groupGap;
    double cardNameGap = Space::padding;
    double cardNameSide = Space::titleGap;
    // A field: the room above its label and under it, inside the field at each end and above and below the note's
    // lines, the note frame's two border lines, and the gap above the problem or hint under a field.
    double labelTop = Space::groupGap;
    double labelGap = 7;
    double fieldPadX = Space::inset;
    double notePadY = Space::controlGap;
    double noteBorders = 2;
    double belowGap = 5;
    // The buttons: the room above them, between Cancel and the primary button, and Delete's icon, gap and height.
    double footerTop = Space::sheetPadding;
    double buttonGap = Space::controlGap;
    double deleteIcon = 15;
    double deleteIconGap = Space::itemGap;
    int deleteHeight = 32;
};
inline constexpr FolderEditor folderEditor{};

// The links pane's sort and view controls, and the row of column titles over the list.
struct LinksControls
{
    double height = 32;
    double spacing = Space::inset;
    double radius = Radius::control;
    double headerTop = Space::inset;
    double headerBottom = Space::itemGap;
    double icon = 16; // on a square button
    double sortIcon = 15;
    double caret = 11;             // after the sort's label
    double padding = Space::inset; // at each end of the sort button
    double compactPadding = Space::controlGap;
    double gap = Space::itemGap;   // between the sort button's icon, label and caret
    int menuGap = Space::labelGap; // between the sort button and its menu
    double switchHeight = 28;
};
inline constexpr LinksControls linksControls{};

// A link's card in the links grid.
struct LinkCard
{
    double hostRow = 16;
    double pillPadY = Space::hairline;
    double tickInset = Space::controlGap; // the tick box from the cover's corner
    // Under the cover: the room above the title, at the card's sides and under the folder row, and the gaps
    // between the title, the host row and the folder row (a little more before the folder row).
    double titleTop = 9;
    double side = 11;
    double bottom = 11;
    double rowGap = Space::itemGap;
    double folderRowExtra = Space::hairline;
    // The unread dot before the title, its gap and how far below the first baseline it ends.
    double unreadDot = 7;
    double unreadGap = Space::itemGap;
    double unreadDrop = 1;
    // The host row's site icon, the glyph in it and the gap after it.
    double hostIcon = 16;
    double hostGlyph = 11;
    double hostGap = Space::itemGap;
    // The folder row: the pill's padding, folder icon and the gap after it; the source's icon and its gap before
    // the date; the room kept between the pill and what trails it.
    double pillPadX = 7;
    double pillIcon = 11;
    double pillIconGap = Space::labelGap;
    double appIcon = 14;
    double appIconGap = Space::itemGap;
    double pillRoom = Space::labelGap;
    double markedBorder = 1.5; // added to the one-point border while selected or ticked
};
inline constexpr LinkCard linkCard{};

// The settings window: the pane's margin and the accent swatches.
struct SettingsPane
{
    int padding = Space::page;
    double swatch = 26;
    double swatchPad = Space::hairline; // round a swatch, room for its ring
    int swatchSpacing = Space::inset;
    // A page's menu button: its padding at each end, the caret after its text (smaller on the AI page's pickers)
    // and the gap before it, and its height; the small segmented pickers' height; the MCP server's state dot; the
    // new-key button's icon.
    double menuPadding = Space::inset;
    double menuCaret = 12;
    double pickerCaret = 11;
    double menuCaretGap = Space::itemGap;
    int menuHeight = 28;
    double segmentHeight = 24;
    int dot = 8;
    double newKeyIcon = 15;
};
inline constexpr SettingsPane settingsPane{};

// Setup's status box: a dot and a line that says how a step went.
struct SetupStatus
{
    double padding = Space::titleGap;
    double dot = 9;
    double minimum = 44;           // the box's least height
    double textGap = Space::inset; // after the dot
    double padY = Space::padding;  // above and below the text
    double doneBorder = 1.5;
    int width = 300;          // the width it asks for
    double wrapRoom = 10'000; // the height its text is measured in when it wraps
};
inline constexpr SetupStatus setupStatus{};

// The feedback window's primary button, the review's preview card and the sidebar's feedback pills.
struct Feedback
{
    double primaryHeight = 40;
    double primaryPadding = Space::groupGap;
    double primaryRadius = Radius::setupButton;
    double previewBlockInset = Space::sectionGap;
    double previewCardInset = Space::groupGap;
    double previewGap = Space::padding;
    double previewStrip = 14;
    double previewStar = 14;
    double previewAvatar = 32;
    double pillIcon = 13;
    double pillGap = Space::labelGap;
    int screenshotNoteGap = 5;  // between the screenshots and the warning under them
    double primaryFaded = 0.45; // the primary button's opacity while it cannot be pressed
    int stepBadge = 22;
    // The small buttons: their padding at each end, icon and the gap after it, and height.
    double smallPadding = Space::inset;
    double smallIcon = 14;
    double smallIconGap = Space::itemGap;
    int smallHeight = 30;
    // A segment of the kind picker: its icon and the gap after it, the room beside its content, and its height.
    double segmentIcon = 14;
    double segmentIconGap = 7;
    double segmentRoom = Space::page;
    int segmentHeight = 32;
    // The text fields: the room at each end of their text, and their height.
    int fieldMargin = 11;
    int fieldHeight = 36;
    // A text button's room beside and above its text, both sides together.
    int textButtonRoomX = Space::hairline;
    int textButtonRoomY = Space::labelGap;
    // The drop zone: an attached screenshot's frame, its remove button and that button's inset from the corner,
    // and the zone's dashed border, its width and its dashes and gaps.
    int shotWidth = 84;
    int shotHeight = 56;
    int removeShot = 18;
    int removeShotInset = Space::labelGap;
    double dropBorder = 1.5;
    double dropDash = 5;
    double dropGap = 4;
    // The done view's tile and its check; the review preview's address strip (its dots, their pitch and how many)
    // and the gap between its stars.
    int doneTile = 54;
    double doneIcon = 30;
    double previewDot = 7;
    double previewDotPitch = 13;
    int previewDots = 3;
    double previewStarGap = Space::nudge;
    // The review form's star buttons and the star on each.
    int starButton = 40;
    double starIcon = 20;
};
inline constexpr Feedback feedback{};

// The banner over the links list while the library naps.
struct NappingBanner
{
    double outerX = Space::margin;
    double outerTop = Space::titleGap;
    double outerBottom = Space::itemGap;
    double padX = Space::padding;
    double padY = Space::inset;
    double spacing = Space::inset; // between the icon, the text and the hide button
    double icon = 20;
    double hide = 22;
};
inline constexpr NappingBanner nappingBanner{};

// The bar of actions over picked links: its items' height; the count that clears the pick, with the circle before
// it; a button's padding, icon and the gap after it; the hover wash; and the dividers between its groups.
struct BulkBar
{
    int itemHeight = 32;
    double countInset = Space::labelGap; // before the circle
    double circle = 24;
    double circleGap = Space::controlGap;
    double padding = Space::inset; // at each end of a button, and after the count
    double icon = 16;
    double iconGap = Space::itemGap;
    double hover = 0.05;
    int dividerWidth = 9;
    int dividerHeight = 22;
};
inline constexpr BulkBar bulkBar{};

// The bar of actions over picked folders.
struct FolderBulkBar
{
    double padX = Space::controlGap;
    double padY = Space::itemGap;
    double gap = Space::hairline; // between its buttons
    double buttonHeight = 32;
    double circle = 24;
    double countInset = Space::labelGap; // before the circle
    double circleGap = Space::controlGap;
    double padding = Space::inset; // at each end of Delete, and after the count
    double icon = 16;
    double iconGap = Space::itemGap;
    double dividerGap = Space::labelGap; // at each side of the divider
    double dividerHeight = 22;
};
inline constexpr FolderBulkBar folderBulkBar{};

// What the links list says when it has nothing to show.
struct LinksEmptyState
{
    double icon = 30;
    double spacing = Space::controlGap; // between the icon, the title and the hint
    double side = Space::page;          // room kept at the sides for wrapped text
};
inline constexpr LinksEmptyState linksEmptyState{};

// The sheet that adds a link by its address.
struct AddLinkSheet
{
    int padding = Space::page;
    int fieldHeight = 36;
    double fieldRadius = Radius::control;
};
inline constexpr AddLinkSheet addLinkSheet{};

// The sheet that imports bookmarks or tabs.
struct ImportSheet
{
    int padding = Space::sheetPadding;
    int appIcon = 40;
    int choiceGap = 7; // between "Put them" and its choice
};
inline constexpr ImportSheet importSheet{};

// The strips under the popover's header (an update offered, a failed write): their room at the sides and below.
struct PopoverStrip
{
    double side = Space::sectionGap;
    double below = Space::inset;
    double padding = Space::controlGap; // inside the problem strip's box
    double icon = 16;
    double updateHeight = 30; // the update strip's box
    // The update strip: its padding at each end, the live dot, the gap after the dot and after each text, and the
    // live colour's wash behind it.
    double updatePadding = Space::padding;
    double updateDot = 6;
    double updateGap = 7;
    double updateWash = 0.1;
};
inline constexpr PopoverStrip popoverStrip{};

// A link's row in the links list: the highlight's margin and padding, its two lines and its two buttons.
struct LibraryRow
{
    double margin = Space::inset;  // between the list's sides and the highlight
    double padding = Space::inset; // inside the highlight, at each end
    double padY = 9;               // above and below the two lines
    double padYCompact = 5;        // the same in the compact list
    double radius = Radius::row;
    double titleLine = 18;
    double hostLine = 17;
    double buttonWidth = 30;
    double buttonHeight = 28;
    double buttonGap = Space::labelGap;
    double buttonIcon = 15;
    // The site icon, in the compact list, and the glyph in it; the source's application icon and the gap after it.
    double siteIcon = 32;
    double compactSiteIcon = 26;
    qreal siteGlyph = 16;
    double appIcon = 16;
    double appIconGap = Space::itemGap;
    // The folder pill: its padding, folder icon and the gap after it, the room its column keeps beside it for
    // antialiasing, and the scale a changing pill starts at and what it gains to full size.
    double pillPadX = Space::controlGap;
    double pillPadY = Space::hairline;
    double pillIcon = 12;
    double pillIconGap = Space::labelGap;
    double pillBleed = Space::labelGap;
    double pillStartScale = 0.8;
    double pillScaleGain = 0.2;
};
inline constexpr LibraryRow libraryRow{};

// The links list and grid: the grid's columns and gaps, and the room under the last row or card.
struct LinksList
{
    double gridMinColumn = 200;
    double gridMaxColumn = 320;
    double gridGap = Space::sectionGap;
    double gridSide = Space::margin;
    double gridTop = Space::titleGap;
    double bottom = Space::padding;
};
inline constexpr LinksList linksList{};

// The inspector: its width and padding, the room under a section's label, and the key hints over its buttons,
// side by side or one over the other.
struct DetailsPane
{
    int width = 290;
    int padX = Space::margin;
    int padY = Space::sheetPadding;
    int sectionBelow = 7;
    int hintGap = Space::titleGap;
    int hintLineGap = Space::nudge;
    // An action tile, and the application image or the icon centred in it.
    int tileWidth = 34;
    int tileHeight = 32;
    double tileImage = 18;
    double tileIcon = 16;
    // The folder control and the archive box: their height, the icon at their start, the gap after it and the
    // folder control's caret.
    int controlHeight = 34;
    double controlIcon = 18;
    double controlIconGap = Space::controlGap;
    double caret = 12;
    // The note field: its least height, and the room its frame and document margins take beside its lines.
    int noteMinHeight = 56;
    int noteFrame = 19;
    // The summary box: the button that hides its hint and the cross inset in it; the two bars standing in for
    // the summary while it is written, the room around and between them and the shorter one's width.
    int hideButton = 16;
    double hideCrossInset = 4.5;
    int summaryBar = 9;
    int summaryBarRoom = 3;
    int summaryBarGap = 6;
    int summaryShortBar = 150;
};
inline constexpr DetailsPane detailsPane{};

// What the inspector shows for several links: their site tiles and titles.
struct BulkSummary
{
    int width = 290;
    double padding = Space::sheetPadding;
    double tile = 22;
};
inline constexpr BulkSummary bulkSummary{};

// The sidebar: its padding, expanded and collapsed, the room under its last row, and its flyouts' widths.
struct Sidebar
{
    int padding = Space::padding;
    int collapsedPadding = Space::controlGap;
    int bottom = 18;
    int pinnedFlyout = 240;
    int feedbackFlyout = 250;
    // The feedback entry at its foot: its height and icon.
    int feedbackHeight = 36;
    double feedbackIcon = 15;
    // A row of the feedback flyout: its icon tile, the tile's inset and wash, the icon in it, the gap after the
    // tile, the room at the row's end and between its two lines.
    double flyoutTile = 30;
    double flyoutTileInset = Space::itemGap;
    double flyoutTileWash = 0.06;
    double flyoutIcon = 16;
    double flyoutTextGap = Space::inset;
    double flyoutEnd = Space::itemGap;
    double flyoutLineGap = 1;
};
inline constexpr Sidebar sidebar{};

// The top of the sidebar: the strip that holds the collapse button, then the wordmark, or the application's
// icon while collapsed.
struct SidebarHeader
{
    int strip = 34;
    int appIcon = 28;
    qreal wordmark = Type::brandLarge;
    int wordmarkPadding = Space::inset; // at each end of the wordmark
    int wordmarkBottom = 14;
    int collapsedGap = Space::padding; // between the strip and the icon
    int collapsedBottom = 10;
};
inline constexpr SidebarHeader sidebarHeader{};

// A row of the sidebar: a section, a folder or a browser.
struct SidebarRow
{
    int height = 36;
    double icon = 19;
    double radius = Radius::control;
    double padding = Space::inset;       // at each end
    double spacing = 11;                 // between the icon and the text
    double dot = 6;                      // the unread dot on the icon
    double dotOutX = Space::labelGap;    // how far the dot stands out past the icon's trailing edge
    double dotOutY = Space::nudge;       // and above its top
    double countBleed = Space::hairline; // the count's repaint reaches this far to each side, for its antialiasing
};
inline constexpr SidebarRow sidebarRow{};

// A section's heading in the sidebar, and the divider that stands for it while the sidebar is collapsed.
struct SidebarSection
{
    int padding = Space::inset; // at each end
    int top = 18;
    int bottom = 6;
    int dividerPadding = Space::padding;
    int dividerGap = 9; // above and below the divider
    double plusIcon = 13;
};
inline constexpr SidebarSection sidebarSection{};

// The sidebar's grid of pinned links.
struct PinGrid
{
    int tileHeight = 36;
    double tileRadius = Radius::control;
    int gap = 7; // between the tiles, both ways
    double icon = 26;
    qreal glyph = 16;
};
inline constexpr PinGrid pinGrid{};

// A browser's icon and name in the sidebar.
struct BrowserLabel
{
    double icon = 16;
    double gap = Space::itemGap;
    qreal text = Type::label;
};
inline constexpr BrowserLabel browserLabel{};

// The notice capsule: an icon tile, one line of text and, when the notice can be taken back, "Undo" with its ring.
// It rests `libraryBottom` or `popoverBottom` above its window's bottom edge, and `floorGap` above a bar there.
struct NoticeCapsule
{
    double height = 42; // the 28-point icon tile and 7 points above and below it
    double leading = 8;
    double trailing = 14;
    double tile = 28;
    double spacing = Space::inset;
    double undoPadding = Space::labelGap;
    double ringGap = 5;
    double roomAbove = 16; // inside the host over the resting capsule, for its antialiased edge and the spring
    double sideMargin = Space::sectionGap; // from the window's sides; a longer text is cut at its end
    double libraryBottom = 22;
    double popoverBottom = 52;
    double floorGap = 8;
    double icon = 16;                   // in the tile
    double undoReach = Space::labelGap; // how far Undo takes clicks past its end
    double shadowOpacity = 0.18;
    double shadowBlur = 14;
    double shadowDrop = 8;
    float frost = 0.92f; // the floating fill's opacity over the blur
    double edge = 0.5;   // the outline's width
};
inline constexpr NoticeCapsule noticeCapsule{};

// The classic toast's card, and the room round it that its shadow and the icon's ripple draw in.
struct ToastCard
{
    double width = 380;
    double left = 48;
    double top = 28;
    double bottom = 64;
    double radius = Radius::panel;
    double icon = 38;
    double rippleRoom = 14;                // the ripple swells to 1.7 times the tile, 0.35 of its size past each edge
    double padding = Space::titleGap;      // at each end
    double padY = Space::padding;          // above and below the taller of the icon and the text
    double iconGap = Space::padding;       // after the icon
    double undoGap = Space::controlGap;    // before Undo
    double glyphInset = Space::controlGap; // the symbol inside its tile
    int undoPadX = Space::labelGap;        // round Undo's word, both sides together
    int undoPadY = Space::controlGap;
    double subtitleGap = Space::hairline;
    qreal text = Type::label; // the subtitle and Undo
    double wrapRoom = 1e6;    // the height a title is measured in when it wraps
    // The entrance: how far the card comes down from, the scale it starts at and what it gains to full size.
    double lift = 18;
    double startScale = 0.96;
    double scaleGain = 0.04;
    // The close shadow and the wide one: their opacity, blur and drop.
    double nearShadowOpacity = 0.10;
    double nearShadowBlur = 4;
    double nearShadowDrop = 2;
    double farShadowOpacity = 0.14;
    double farShadowBlur = 22;
    double farShadowDrop = 12;
    float frost = 0.92f; // the floating fill's opacity over the blur
    double edge = 0.5;   // the outline's width
};
inline constexpr ToastCard toastCard{};

// The liquid toast's pill: the frames' pace while it moves, the rim's fade-in as the pill widens, how its content
// fades and grows in, the icon's disc and symbol, the gaps round its text, and Undo.
struct LiquidToast
{
    int frameInterval = 16;   // milliseconds
    double rimFrom = 120;     // the pill's width where the rim starts to show
    double rimSpan = 260;     // and the widening over which it comes in
    double contentFade = 150; // milliseconds
    double contentStartScale = 0.94;
    double contentScaleGain = 0.06;
    double discInset = 13;
    double disc = 38;
    float discWash = 0.16f; // the accent over the disc
    double symbol = 21;
    double textGap = Space::padding;    // after the disc
    double trailing = Space::margin;    // at the pill's end
    double undoGap = Space::controlGap; // before Undo, or the room it would take
    qreal undo = Type::callout;
    double subtitleGap = 1;
    double wrapRoom = 1e6; // the height a title is measured in when it wraps
    // How much wider and lower Undo's hit area is than its word.
    double undoReachX = Space::itemGap;
    double undoInsetY = Space::titleGap;
};
inline constexpr LiquidToast liquidToast{};

// The popover: its width, the room its notices keep above its bottom edge, the gap between it and the tray
// icon, its search field, and its pinned tiles.
struct Popover
{
    int width = 384;
    int noticeLift = 52;
    int iconGap = 4;
    int searchHeight = 34;
    double pinHeight = 42;
    double pinRadius = Radius::row;
    double pinIcon = 30;
    qreal pinGlyph = 18;
    double pinNumberInset = Space::nudge; // the pin's number from the tile's corner
};
inline constexpr Popover popover{};

// The popover's header: the wordmark, the links' count and the shortcut's keys.
struct PopoverHeader
{
    double left = Space::sectionGap;
    double right = Space::sectionGap;
    double top = Space::titleGap;
    double bottom = Space::inset;
    double spacing = Space::controlGap; // between the wordmark and the count
    double keySpacing = Space::nudge;
};
inline constexpr PopoverHeader popoverHeader{};

// The popover's list of links and its rows.
struct PopoverList
{
    int maxHeight = 400;
    int padTop = Space::hairline;
    int padSide = Space::itemGap;
    int padBottom = Space::itemGap;
    double rowHeight = 49; // the padding, the title's line, the gap, the host's line and the padding
    double rowRadius = Radius::flyout;
    double rowPadY = 7;
    double titleLine = 18;
    double lineGap = 1;
    double hostLine = 16;
    double rowPadding = Space::inset; // at each end of a row
    double hover = 0.03;              // the hover wash's strength
    double siteIcon = 28;
    qreal siteGlyph = 16;
    double siteIconGap = Space::inset;
    double textGap = Space::controlGap; // between the title and the trailing age or badge
    // The "Sorting…" badge: its room before the icon, the icon and the gap after it, its room after the text, and
    // above and below it.
    double badgeLead = Space::itemGap;
    double badgeIcon = 13;
    double badgeIconGap = 5;
    double badgeTrail = Space::controlGap;
    double badgePadY = Space::hairline;
};
inline constexpr PopoverList popoverList{};

// A folder's chip in the popover: its icon, name and count.
struct FolderChip
{
    double height = 26;
    double icon = 14;
    double gap = 5;
};
inline constexpr FolderChip folderChip{};

// What the popover shows when it has no links.
struct PopoverEmptyState
{
    double padding = 36; // above the icon and under the text
    double spacing = Space::itemGap;
    double icon = 28;
    double textSide = Space::sectionGap;
};
inline constexpr PopoverEmptyState popoverEmptyState{};

// The popover's card that asks for a review.
struct ReviewCard
{
    double outerSide = Space::inset;
    double outerTopBottom = Space::controlGap;
    double inner = Space::padding;
    int buttonsTop = 5;
    int star = 30;
    double starIcon = 17;
};
inline constexpr ReviewCard reviewCard{};

} // namespace DS::Style
