#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// One page of the gallery: a widget made afresh for each appearance and written to
// <out>/<name>-light.png and <out>/<name>-dark.png. Each part of the application adds its pages in a
// function of its own, called from GalleryMain.cpp.
struct GalleryPage
{
    QString name;
    std::function<QWidget*()> make;
};

using GalleryPages = QList<GalleryPage>;

class Defaults;
// The settings the gallery's design reads (appearance overrides, accent); a page may change them when it is made.
Defaults& galleryDefaults();

// The design system: token swatches, accents, folder and tile paints, icons, the wordmark.
void addDesignPages(GalleryPages& pages);
// Qt's own widgets (fields, menus, tool tips, dialog buttons) in the palette made from the tokens, and the
// frosted surface.
void addQtWidgetsPage(GalleryPages& pages);
// The motion kit: its curves plotted, the hover and highlight effects at rest and active, the sounds' waves.
void addMotionPages(GalleryPages& pages);
// The design system's controls in every state, the paint functions of rows and cards, the accents on the
// controls, and the sync settings card.
void addControlPages(GalleryPages& pages);
// The toasts: the liquid drop along its path, retracting and under reduced motion; the classic card; every
// toast the callers show in both styles; the library notice.
void addToastPages(GalleryPages& pages);
// The shell: the tray icons, and the library window's frame (sidebar, hairline, content and inspector; the
// sidebar collapsed with its expand button).
void addShellPages(GalleryPages& pages);
// The tray popover: an empty library, a search without matches, a full list with pins and chips, the review
// card, and the popover in each accent; its row menu (with Move to) and gear menu over it, and the tray's menu.
void addPopoverPages(GalleryPages& pages);
// The links list and grid: every row, card and cover state, the rows at the widths where columns change, the
// grid at two widths, and the inspector's preview card.
void addLinksPages(GalleryPages& pages);
// The folders page: grid and list, picking with the bulk bar, and the folder cards in every colour and state.
void addFolderPages(GalleryPages& pages);
// The link inspector with previews and plain, active, pinned and archived, in each summary state; the summary of
// several picked links.
void addDetailsPages(GalleryPages& pages);
// The library window at its first and smallest sizes and at the sizes of a tiling desktop's tiles, sidebar
// expanded and collapsed, its columns routed to the screens' makers.
void addLibraryPages(GalleryPages& pages);
// Every sheet and confirmation over the library window it belongs to (the folder editor new and editing, the
// folder, delete-forever, empty-Archive and open-many questions, add-link and import over the empty library,
// one source's import, clear-data), and the sort, link and sidebar folder menus opened over it.
void addSheetPages(GalleryPages& pages);
// The library sidebar: expanded and collapsed over a small library, an empty library, the pinned and feedback
// flyouts, and the browser labels with and without an application icon.
void addSidebarPages(GalleryPages& pages);
// Bookmark import: the sources list while it looks and with several sources (one refused), the import sheet
// with folders and with Inbox and open tabs, and the welcome's import sheet.
void addImportPages(GalleryPages& pages);
// The settings pane on each tab (General recording and not, Appearance fresh and chosen, Updates), the tab
// strip with each tab selected, and the update card.
void addSettingsPages(GalleryPages& pages);
// The first-run setup window on every step and in the states each step can show.
void addOnboardingPages(GalleryPages& pages);
// The Data settings with and without archived links, the clear-data sheet unconfirmed and confirmed, and the
// AI & MCP settings off, on, with agents and the key shown, and the set-up text of each agent.
void addDataAIPages(GalleryPages& pages);
// The feedback window (always light): the bug form empty and full, the idea form, a drag over the drop zone,
// the review form fresh, at five and at two stars, sending, refused, the done views, and the sidebar's pills.
void addFeedbackPages(GalleryPages& pages);
// The built-in viewer's bar in its states, the progress line, the failure panels and the swipe indicator.
void addViewerPages(GalleryPages& pages);
