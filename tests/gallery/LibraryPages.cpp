#include "Gallery.h"
#include "app/library/LibraryScreens.h"
#include "app/library/LibraryView.h"
#include "app/library/LibraryWindow.h"
#include "library/LibraryNav.h"
#include "library/SectionLinks.h"
#include "motion/Motion.h"
#include "support/StoreHarness.h"
#include "toasts/NoticeModel.h"

#include <QCoreApplication>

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

    explicit LibraryPageState(bool collapsed)
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        h.defaults.setValue(QString::fromLatin1(LibraryWindow::kCollapsedKey), collapsed);
        h.writeLinks(realLibrary(h.clock.now()));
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
};

class LibraryPage final : private LibraryPageState, public LibraryWindow
{
public:
    LibraryPage(QSize size, bool collapsed, const Shown& shown = {})
        : LibraryPageState(collapsed), LibraryWindow(h.defaults, motion, h.clock), m_size(size)
    {
        nav.setSection(shown.section);
        LibraryView::MakeViews make;
        if (shown.screens)
            make = [this](const LibraryViews::Services& services, LibraryWindowState& state) {
                return std::make_unique<LibraryScreens>(services, state,
                                                        LibraryScreens::Extras{.notice = notices,
                                                                               .previews = nullptr,
                                                                               .siteIcons = nullptr,
                                                                               .appIcons = nullptr,
                                                                               .makeSettings = {},
                                                                               .availableUpdate = {},
                                                                               .makeUpdateCard = {},
                                                                               .watchUpdate = {},
                                                                               .viewer = {},
                                                                               .showFeedback = [](FeedbackKind) {},
                                                                               .addLink = {},
                                                                               .importList = {},
                                                                               .modelAvailable = {},
                                                                               .summaryUnavailable = {}});
            };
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
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

void addLibraryPages(GalleryPages& pages)
{
    using Kind = LibrarySection::Kind;
    for (const auto& [name, size] :
         {std::pair{"", LibraryWindow::kDefaultSize}, {"-min", LibraryWindow::kMinimumSize}}) {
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
