#include "Gallery.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibrarySheets.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "design/DesignStyle.h"
#include "design/controls/ConfirmSheet.h"
#include "design/controls/DSButton.h"
#include "design/controls/SheetHost.h"
#include "importexport/view/ImportBookmarksSheet.h"
#include "importexport/view/ImportSheet.h"
#include "importexport/view/ImportSourcesList.h"
#include "links/BulkActions.h"
#include "links/view/AddLinkSheet.h"
#include "links/view/FirstRunEmpty.h"
#include "links/view/LinksControls.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/SectionLinks.h"
#include "settings/view/ClearDataSheet.h"
#include "sidebar/view/SidebarFolderList.h"
#include "support/PlainScreens.h"
#include "support/StoreHarness.h"
#include "toasts/NoticeModel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <array>

namespace {

// One saved link as people save them: a real address, its page's title (or none), where it came from.
struct Saved
{
    const char* title;
    const char* url;
    const char* folder;
    int daysAgo;
    const char* source = nullptr;
    const char* summary = nullptr;
    bool opened = false;
};

// A library like a real one: hosts from real addresses, summaries, a title of three lines, a link saved with
// no title, links napping for months, pins, a long list of folders (one with a long name) and two archived
// links, one of them old and never opened.
QList<SavedLink> realLibrary(const QDateTime& now)
{
    static const Saved kSaved[] = {
        {"Understanding the Linux CFS scheduler: run queues, fairness, latency targets and the knobs that tune them",
         "https://www.kernel.org/doc/html/latest/scheduler/sched-design-CFS.html", "Dev", 0, "AI assistant",
         "How the completely fair scheduler picks the next task, and which settings trade latency for throughput."},
        {"", "https://news.ycombinator.com/item?id=41234567", "Inbox", 0, "Firefox"},
        {"Practical Typography", "https://practicaltypography.com/", "Design", 1, "Firefox",
         "A short guide to the typographic choices that matter most in everyday documents.", true},
        {"The Rust Programming Language", "https://doc.rust-lang.org/book/", "Dev", 2, "Google Chrome", nullptr, true},
        {"Sourdough starter troubleshooting", "https://www.theperfectloaf.com/sourdough-starter-troubleshooting/",
         "Recipes", 3, "Firefox"},
        {"CSS Grid Layout - CSS: Cascading Style Sheets | MDN",
         "https://developer.mozilla.org/en-US/docs/Web/CSS/CSS_grid_layout", "Design", 4, "Firefox", nullptr, true},
        {"Kyoto in autumn: a two week itinerary", "https://www.japan-guide.com/e/e3900.html", "Travel", 5,
         "Google Chrome"},
        {"How to Read a Paper", "https://web.stanford.edu/class/ee384m/Handouts/HowtoReadPaper.pdf",
         "Reading list for the long winter evenings", 6, "Firefox"},
        {"Index funds explained", "https://www.bogleheads.org/wiki/Index_fund", "Finance", 8, "Firefox", nullptr, true},
        {"Field recording for beginners", "https://www.soundonsound.com/techniques/field-recording", "Music", 9,
         "Firefox"},
        {"Composition rules worth breaking", "https://petapixel.com/composition-rules/", "Photography", 11,
         "Google Chrome"},
        {"Raised bed soil mix", "https://extension.umn.edu/planting-and-growing-guides/raised-bed-gardens", "Garden",
         13, "Firefox"},
        {"Learn Japanese with Tae Kim", "https://guidetojapanese.org/learn/grammar", "Learning Japanese", 15,
         "Firefox"},
        {"Git worktrees in practice", "https://git-scm.com/docs/git-worktree", "Tools", 18, "Firefox", nullptr, true},
        {"Sleep and memory consolidation", "https://www.nature.com/articles/nrn2762", "Health", 21, "Firefox"},
        {"Designing Data-Intensive Applications notes", "https://dataintensive.net/", "Books", 25, "Firefox"},
        {"The best films of the decade", "https://www.bfi.org.uk/sight-and-sound/polls", "Films", 30, "Google Chrome"},
        {"A plain-text accounting primer", "https://plaintextaccounting.org/", "Finance", 96, "Firefox"},
        {"Building a mechanical keyboard", "https://docs.qmk.fm/newbs", "Tools", 101, "Firefox"},
        {"Podcast microphone shoot-out", "https://www.rtings.com/microphone", "Podcasts", 120, "Google Chrome"},
        {"Why SQLite is so fast", "https://www.sqlite.org/fasterthanfs.html", "Dev", 140, "Firefox"},
        {"Minimalist home office ideas", "https://www.dwell.com/collection/home-offices", "Home", 160, "Firefox"},
        {"Research notes template", "https://www.notion.so/templates/research-notes", "Research", 200, "Firefox"},
        {"Inspiring portfolio sites", "https://www.awwwards.com/websites/portfolio/", "Inspiration", 220, "Firefox"},
        {"Quarterly planning checklist", "https://basecamp.com/shapeup/2.1-chapter-07", "Work", 260, "Firefox"},
    };
    QList<SavedLink> links;
    for (const Saved& saved : kSaved) {
        SavedLink link = SavedLink::make(QString::fromUtf8(saved.url), QString::fromUtf8(saved.title),
                                         QString::fromUtf8(saved.folder), now.addDays(-saved.daysAgo).addSecs(-3600));
        link.updatedAt = link.savedAt;
        if (saved.source)
            link.source = QString::fromUtf8(saved.source);
        if (saved.summary)
            link.summary = QString::fromUtf8(saved.summary);
        if (saved.opened)
            link.openedAt = link.savedAt.addSecs(600);
        links << link;
    }
    for (int i : {2, 3, 13})
        links[i].pin = i;
    // Archived: one read last week, one saved long ago and never opened (it naps nowhere).
    links[7].archivedAt = now.addDays(-2);
    links[20].archivedAt = now.addDays(-10);
    return links;
}

// The library above in its own folder, and the settings the window reads, made before the window.
struct LibraryPageState
{
    StoreHarness h;
    LibraryNav nav;
    Motion motion{h.defaults};
    NoticeModel notices{motion, h.scheduler};

    explicit LibraryPageState(bool collapsed, bool empty = false)
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        h.defaults.setValue(QString::fromLatin1(LibraryWindow::kCollapsedKey), collapsed);
        h.writeLinks(empty ? QList<SavedLink>() : realLibrary(h.clock.now()));
        h.open();
    }
};

// The library window at a size, sidebar expanded or collapsed, filled by its view with a link selected (the
// first listed, unless another is named), so the sidebar, hairline, links pane and inspector column all show;
// or with that link in the viewer, or with links picked so the bulk bar and the summary of picked links show.
struct Shown
{
    bool viewing = false; // the selected link shows in the viewer
    bool screens = false; // the columns as the built screens draw them, not their placeholders
    LibrarySection section = LibrarySection::fixed(LibrarySection::Kind::All);
    int picked = 0;     // the first links of the section picked
    QString selected{}; // the title of the link to select, else the section's first
    bool empty = false; // the library holds no link at all
    // Run once the window is filled, to open a sheet over it; sheets come without motion.
    std::function<void(LibraryView&, LibraryPageState&, QWidget& window)> then{};
};

class LibraryPage final : private LibraryPageState, public LibraryWindow
{
public:
    LibraryPage(QSize size, bool collapsed, const Shown& shown = {})
        : LibraryPageState(collapsed, shown.empty), LibraryWindow(h.defaults, motion, h.clock), m_size(size)
    {
        nav.setSection(shown.section);
        LibraryView::MakeViews make;
        if (shown.screens)
            make = plainScreens(notices, true);
        auto* view = new LibraryView(*this, {*h.store, nav, h.defaults, motion, h.clock, h.scheduler}, make);
        const QList<SavedLink> listed =
            SectionLinks::links(*h.store, shown.section, QString(), SectionLinks::sortValue(h.defaults), h.clock.now());
        std::optional<QUuid> selected = listed.isEmpty() ? std::nullopt : std::optional<QUuid>(listed.first().id);
        for (const SavedLink& link : h.store->links()) {
            if (!shown.selected.isEmpty() && link.title == shown.selected)
                selected = link.id;
        }
        view->state().setSelected(selected);
        QSet<QUuid> picked;
        for (const SavedLink& link : listed.mid(0, shown.picked))
            picked.insert(link.id);
        view->state().setPicked(picked);
        if (shown.viewing && selected)
            nav.setViewing(*selected);
        // Shown (offscreen, never on a screen), so that it is laid out as the window on a desktop is: the
        // sidebar's and the inspector's scrolling lists place their content only then.
        resize(size);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        QCoreApplication::processEvents();
        if (shown.then) {
            SheetHost::of(this)->setMotion(&motion);
            shown.then(*view, *this, *this);
            QCoreApplication::processEvents();
        }
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

void addLibraryPages(GalleryPages& pages)
{
    using Kind = LibrarySection::Kind;
    // A tiling desktop's tiles too: half of a laptop screen (the sidebar's rail beside the inspector), a third of
    // a wide one (the inspector aside) and half of a wide one, short.
    for (const auto& [name, size] : {std::pair{"", LibraryWindow::kDefaultSize},
                                     {"-min", LibraryWindow::kMinimumSize},
                                     {"-tile-800", QSize(800, 720)},
                                     {"-tile-640", QSize(640, 900)},
                                     {"-tile-960-short", QSize(960, 540)}}) {
        const QString page = QStringLiteral("library-window") + QLatin1String(name);
        const QSize at = size;
        pages.append({page, [at] { return new LibraryPage(at, false); }});
        pages.append({page + QStringLiteral("-collapsed"), [at] { return new LibraryPage(at, true); }});
        // The real panes: the header with its count, the napping banner, rows with real hosts (one with no
        // title), and the inspector of a three-line title with its summary and key hints.
        pages.append({page + QStringLiteral("-links"), [at] { return new LibraryPage(at, false, {.screens = true}); }});
        // Two links picked: the bulk bar in the links pane, the summary of the picked links beside it.
        pages.append({page + QStringLiteral("-bulk"),
                      [at] { return new LibraryPage(at, false, {.screens = true, .picked = 2}); }});
        // The Archive (no napping banner there) with a link that was in a long-named folder.
        pages.append({page + QStringLiteral("-archive"), [at] {
                          return new LibraryPage(at, false,
                                                 {.screens = true,
                                                  .section = LibrarySection::fixed(Kind::Archive),
                                                  .selected = QStringLiteral("How to Read a Paper")});
                      }});
        pages.append({page + QStringLiteral("-pinned"), [at] {
                          return new LibraryPage(at, false,
                                                 {.screens = true, .section = LibrarySection::fixed(Kind::Pinned)});
                      }});
    }
    pages.append({QStringLiteral("library-window-folders"), [] {
                      return new LibraryPage(LibraryWindow::kDefaultSize, false,
                                             {.screens = true, .section = LibrarySection::fixed(Kind::AllFolders)});
                  }});
    pages.append({QStringLiteral("library-window-viewer"),
                  [] { return new LibraryPage(LibraryWindow::kDefaultSize, false, {.viewing = true}); }});
}

namespace {

// A sheet opened over the library window, made with the window's store and the page's reduced motion.
using OpenSheet = std::function<void(LibraryView&, LibraryPageState&, QWidget& window)>;

QWidget* sheetPage(const OpenSheet& open, Shown shown = {.screens = true})
{
    shown.then = open;
    return new LibraryPage(LibraryWindow::kDefaultSize, false, shown);
}

OpenSheet confirm(const std::function<std::array<QString, 3>(LibraryPageState&)>& texts, bool destructive = true)
{
    return [texts, destructive](LibraryView&, LibraryPageState& state, QWidget& window) {
        const auto [title, message, action] = texts(state);
        auto* sheet = new ConfirmSheet(title, message, action, {state.motion, state.h.clock}, &window, destructive);
        sheet->open();
    };
}

// Two browsers that can be imported from, for the import sheets.
void findSources(QObject*, std::function<void(QList<BookmarkSource>)> done)
{
    QList<ImportedBookmark> marks;
    for (int i = 0; i < 24; ++i)
        marks.append({QStringLiteral("https://site%1.example/").arg(i),
                      QStringLiteral("Bookmark"),
                      i % 3 == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("Work")),
                      {}});
    done({{QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome"), marks},
          {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}});
}

// The library window with menus opened over it where a click opens them: the window's picture, then each
// menu drawn on it, its corners clear.
class MenuPage final : public QWidget
{
public:
    using Open = std::function<QList<std::pair<QPoint, QMenu*>>(QWidget& window)>;

    MenuPage(const Shown& shown, const Open& open)
        : m_window(std::make_unique<LibraryPage>(LibraryWindow::kDefaultSize, false, shown))
    {
        m_menus = open(*m_window);
        for (const auto& [at, menu] : std::as_const(m_menus)) {
            menu->ensurePolished();
            menu->resize(menu->sizeHint());
        }
    }
    QSize sizeHint() const override { return m_window->size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        for (const auto& [at, menu] : std::as_const(m_menus))
            menu->render(&painter, at, QRegion(), QWidget::DrawChildren);
    }

private:
    std::unique_ptr<LibraryPage> m_window;
    QList<std::pair<QPoint, QMenu*>> m_menus;
};

// A menu below the widget `under`, in the window's coordinates; its first item under the pointer.
std::pair<QPoint, QMenu*> below(QWidget& window, QWidget* under, QMenu* menu, QPoint offset = {0, 4})
{
    menu->setActiveAction(menu->actions().value(0));
    return {under->mapTo(&window, QPoint(0, under->height())) + offset, menu};
}

} // namespace

void addSheetPages(GalleryPages& pages)
{
    using Kind = LibrarySection::Kind;
    pages.append(
        {QStringLiteral("sheet-folder-new"),
         [] { return sheetPage([](LibraryView& view, LibraryPageState&, QWidget&) { view.state().newFolder(); }); }});
    pages.append({QStringLiteral("sheet-folder-edit"), [] {
                      return sheetPage([](LibraryView& view, LibraryPageState&, QWidget&) {
                          view.state().editFolder(QStringLiteral("Dev"));
                      });
                  }});
    pages.append({QStringLiteral("sheet-confirm-delete-folder"), [] {
                      return sheetPage(confirm([](LibraryPageState& state) {
                          const auto q = LibrarySheets::deleteQuestion(*state.h.store, QStringLiteral("Dev"));
                          return std::array{q.title, q.message, q.button};
                      }));
                  }});
    pages.append({QStringLiteral("sheet-confirm-delete-forever"), [] {
                      return sheetPage(confirm([](LibraryPageState&) {
                                           return std::array{BulkActions::deleteTitle(1),
                                                             QString::fromLatin1(BulkActions::kCantUndo),
                                                             BulkActions::deleteAction(1)};
                                       }),
                                       {.screens = true, .section = LibrarySection::fixed(Kind::Archive)});
                  }});
    pages.append({QStringLiteral("sheet-confirm-empty-archive"), [] {
                      return sheetPage(confirm([](LibraryPageState& state) {
                                           return std::array{
                                               QString::fromLatin1(BulkActions::kEmptyTitle),
                                               QString::fromLatin1(BulkActions::kCantUndo),
                                               BulkActions::emptyAction(state.h.store->archived().size())};
                                       }),
                                       {.screens = true, .section = LibrarySection::fixed(Kind::Archive)});
                  }});
    pages.append({QStringLiteral("sheet-confirm-open-many"), [] {
                      return sheetPage(confirm(
                          [](LibraryPageState&) {
                              return std::array{BulkActions::openTitle(11),
                                                QString::fromLatin1(BulkActions::kOpenMessage),
                                                BulkActions::openAction(11)};
                          },
                          false));
                  }});
    pages.append({QStringLiteral("sheet-add-link"), [] {
                      return sheetPage(
                          [](LibraryView&, LibraryPageState&, QWidget& window) {
                              auto* welcome = window.findChild<FirstRunEmpty*>();
                              welcome->findChild<DSButton*>("addButton")->click();
                              window.findChild<AddLinkSheet*>()
                                  ->findChild<QLineEdit*>("addressField")
                                  ->setText(QStringLiteral("https://typescale.com/"));
                          },
                          {.screens = true, .empty = true});
                  }});
    pages.append(
        {QStringLiteral("library-window-unreadable"), [] {
             return sheetPage(
                 [](LibraryView&, LibraryPageState&, QWidget& window) {
                     window.findChild<FirstRunEmpty*>()->setUnreadable(
                         QStringLiteral("/home/ada/.local/share/Brambin/links.json.unreadable-20260131T090500Z"),
                         [] {});
                 },
                 {.screens = true, .empty = true});
         }});
    pages.append({QStringLiteral("sheet-import-bookmarks"), [] {
                      return sheetPage(
                          [](LibraryView&, LibraryPageState& state, QWidget& window) {
                              const ControlKit kit{state.motion, state.h.clock};
                              auto* sheet = new ImportBookmarksSheet(
                                  [&state, kit](const QString& title, QWidget* parent) {
                                      return new ImportSourcesList({*state.h.store, state.notices, kit, findSources},
                                                                   title, parent);
                                  },
                                  kit, &window);
                              sheet->open();
                          },
                          {.screens = true, .empty = true});
                  }});
    pages.append({QStringLiteral("sheet-import-source"), [] {
                      return sheetPage([](LibraryView&, LibraryPageState& state, QWidget& window) {
                          findSources(nullptr, [&](QList<BookmarkSource> sources) {
                              auto* sheet = new ImportSheet(*state.h.store, state.notices, sources.first(), QIcon(),
                                                            {state.motion, state.h.clock}, &window);
                              sheet->open();
                          });
                      });
                  }});
    pages.append({QStringLiteral("sheet-clear-data"), [] {
                      return sheetPage([](LibraryView&, LibraryPageState& state, QWidget& window) {
                          auto* sheet = new ClearDataSheet(*state.h.store, {}, {state.motion, state.h.clock}, &window);
                          sheet->open();
                      });
                  }});

    pages.append({QStringLiteral("menu-sort"), [] {
                      return new MenuPage({.screens = true}, [](QWidget& window) {
                          auto* controls = window.findChild<LinksControls*>();
                          return QList{below(window, controls->findChild<SortButton*>("sortButton"),
                                             controls->findChild<SortButton*>("sortButton")->makeMenu(&window))};
                      });
                  }});
    pages.append({QStringLiteral("menu-link"), [] {
                      return new MenuPage({.screens = true}, [](QWidget& window) {
                          auto* list = window.findChild<LinksView*>();
                          QMenu* menu = list->menuFor(0, &window);
                          menu->setActiveAction(menu->actions().value(0));
                          const QPoint at = list->mapTo(&window, QPoint(260, 40));
                          QList<std::pair<QPoint, QMenu*>> shown{{at, menu}};
                          for (QAction* action : menu->actions()) {
                              if (QMenu* sub = action->menu()) {
                                  menu->ensurePolished();
                                  menu->resize(menu->sizeHint());
                                  sub->setActiveAction(sub->actions().value(0));
                                  shown.append(
                                      {at + QPoint(menu->width() - DS::Style::menu.padding,
                                                   menu->actionGeometry(action).top() - DS::Style::menu.padding),
                                       sub});
                              }
                          }
                          return shown;
                      });
                  }});
    pages.append({QStringLiteral("menu-sidebar-folder"), [] {
                      return new MenuPage({.screens = true}, [](QWidget& window) {
                          // The first folder's row, under "All folders".
                          auto* list = window.findChild<SidebarFolderList*>(QStringLiteral("folderList"));
                          QMenu* menu = list->makeMenu(1, &window);
                          menu->setActiveAction(menu->actions().value(0));
                          const QPoint under = list->mapTo(&window, list->rowRect(1).bottomLeft() + QPoint(0, 1));
                          return QList<std::pair<QPoint, QMenu*>>{{under + QPoint(60, -8), menu}};
                      });
                  }});
}
