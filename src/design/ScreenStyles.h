#pragma once

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Metrics.h"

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
};
inline constexpr FeedbackWindow feedbackWindow{};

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
};
inline constexpr LinksControls linksControls{};

// A link's card in the links grid.
struct LinkCard
{
    double hostRow = 16;
    double pillPadY = Space::hairline;
};
inline constexpr LinkCard linkCard{};

// The settings window: the pane's margin and the accent swatches.
struct SettingsPane
{
    int padding = Space::page;
    double swatch = 26;
    double swatchPad = Space::hairline; // round a swatch, room for its ring
    int swatchSpacing = Space::inset;
};
inline constexpr SettingsPane settingsPane{};

// Setup's status box: a dot and a line that says how a step went.
struct SetupStatus
{
    double padding = Space::titleGap;
    double dot = 9;
    double minimum = 44; // the box's least height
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
    int screenshotNoteGap = 5; // between the screenshots and the warning under them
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

// The bar of actions over picked folders.
struct FolderBulkBar
{
    double padX = Space::controlGap;
    double padY = Space::itemGap;
    double gap = Space::hairline; // between its buttons
    double buttonHeight = 32;
    double circle = 24;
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
};
inline constexpr PopoverStrip popoverStrip{};

} // namespace DS::Style
