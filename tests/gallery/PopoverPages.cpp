/*
 * Registers the gallery pages that draw the link popover, its menus, the tray menu and the
 * start-up file windows. Each page is built only when the gallery calls the lambda appended for
 * it. PopoverPage owns a StoreHarness and the services handed to MenuContent. It seeds the harness
 * from a Setup, opens the store, then builds the content and a PopoverView over it. A Setup with a
 * menus callback adds a MenuOverlay that paints the returned menus over the finished view. The
 * accent is a shared gallery default, so each page sets it before building.
 */
#include "Gallery.h"
#include "app/TrayItem.h"
#include "app/UnreadableFiles.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "design/DesignStyle.h"
#include "design/Look.h"
#include "design/Tokens.h"
#include "linkactions/Pasteboard.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "popover/MenuContent.h"
#include "popover/view/PopoverFooter.h"
#include "popover/view/PopoverView.h"
#include "support/NoFileOverride.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"
#include "support/TrayParts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <memory>

namespace {

// Menus drawn over a page where a click would open them, their corners clear, the first item under the pointer.
class MenuOverlay final : public QWidget
{
public:
    // Takes the menus with the points they are drawn at, in page coordinates. The overlay is a
    // child of the page and shares its rectangle.
    MenuOverlay(QList<std::pair<QPoint, QMenu*>> menus, QWidget* page) : QWidget(page), m_menus(std::move(menus))
    {
        // Clicks pass through to the page beneath, since the menus here are only painted and never
        // opened as popups.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        for (const auto& [at, menu] : std::as_const(m_menus)) {
            // Highlights the first item as if the pointer rested on it. For an empty menu,
            // value(0) gives a null action instead of reading past the end.
            menu->setActiveAction(menu->actions().value(0));
            // Polishing first lets the style apply its fonts and margins, so the sizeHint below
            // measures the styled menu.
            menu->ensurePolished();
            menu->resize(menu->sizeHint());
        }
        // Covers the whole page so any point in it can be painted. A page resized after this must
        // set the geometry again, as TrayMenuPage does.
        setGeometry(page->rect());
        // Puts the overlay above the page's other children, such as a view added to the layout
        // earlier.
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Rendering with only DrawChildren leaves out the menu's window background. Pixels outside
        // the shape the menu paints therefore keep the page under them, which leaves the rounded
        // corners clear.
        for (const auto& [at, menu] : std::as_const(m_menus))
            menu->render(&painter, at, QRegion(), QWidget::DrawChildren);
    }

private:
    QList<std::pair<QPoint, QMenu*>> m_menus;
};

// A host that ignores each request. Only availableUpdate answers, returning the update field the
// page sets.
class GalleryHost final : public PopoverHost
{
public:
    void dismiss() override {}
    void openLibrary() override {}
    void setNewFolderFor(const QUuid&) override {}
    void showFeedback(Feedback) override {}
    std::optional<QString> availableUpdate() const override { return update; }
    void installUpdate() override {}
    void checkSync() override {}
    void quit() override {}
    std::optional<QString> update;
};

// A pasteboard that drops any text, so a copy made on a gallery page reaches no clipboard.
class NoPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

// One popover over its own small library, kept alive by the page that shows it.
class PopoverPage : public QWidget
{
public:
    // The fields are in the aggregate order links, query, reviewDue, update, menus, unsaved, which
    // the brace lists in addPopoverPages follow.
    struct Setup
    {
        QList<SavedLink> links;
        QString query;
        bool reviewDue = false;
        std::optional<QString> update;
        // Menus opened over the popover, where a click opens them.
        std::function<QList<std::pair<QPoint, QMenu*>>(PopoverView& view, const QList<SavedLink>& links)> menus{};
        // The library's last write failed.
        bool unsaved = false;
    };

    explicit PopoverPage(const Setup& setup)
    {
        if (setup.reviewDue) {
            // For the reviewDue case this seeds 42 plucks, with the first one 30 days (30 × 86400
            // = 2,592,000 s) before the harness clock's now.
            m_h.defaults.setValue(QStringLiteral("pluckCount"), qint64(42));
            m_h.defaults.setValue(QStringLiteral("firstPluckAt"),
                                  double(m_h.clock.now().toSecsSinceEpoch() - 30 * 86400));
        }
        // Read back through availableUpdate whenever the content asks GalleryHost.
        m_host.update = setup.update;
        // Written before open so the store loads these links when it opens.
        m_h.writeLinks(setup.links);
        m_h.open();
        if (setup.unsaved) {
            // A write into a folder that cannot be written; the retry waits on the harness's scheduler.
            const NoFileOverride asUser;
            // The owner may read and enter the folder but not write to it, so the next save fails.
            QFile::setPermissions(m_h.dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            // The note on the first link triggers that save, so setup.links must not be empty on
            // this path.
            m_h.store->edits().setNote(m_h.store->links().first(), QStringLiteral("unsaved"));
            // Write permission returns straight after the one edit, so only that save meets the
            // read-only folder.
            QFile::setPermissions(m_h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Built only once the store is open, since it receives the open store. The members it
        // refers to are declared before m_content, so they are destroyed after it.
        m_content = std::make_unique<MenuContent>(MenuContent::Services{
            *m_h.store, m_h.defaults, m_h.clock, m_notice, m_pasteboard, m_host, &m_nav, m_h.capture.get()});
        // Set before the view is made, so the view is built over content that already holds the
        // query.
        m_content->setQuery(setup.query);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new PopoverView(*m_content, m_motion, nullptr, this);
        layout->addWidget(m_view);
        if (setup.menus) {
            // Sizing the page and activating the layout gives the view its final geometry before
            // the menus callback reads it. The gear page places its menu from view.width() and
            // view.height().
            resize(sizeHint());
            layout->activate();
            // Parented to the page and created after the view, so its raise() puts it above the
            // view.
            new MenuOverlay(setup.menus(*m_view, m_h.store->links()), this);
        }
    }

private:
    // Declared first because m_motion reads its defaults and the content's services point into it.
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    RecordingNotice m_notice;
    NoPasteboard m_pasteboard;
    GalleryHost m_host;
    LibraryNav m_nav;
    std::unique_ptr<MenuContent> m_content;
    PopoverView* m_view = nullptr;
};

// The tray's menu over a strip of the desktop under the tray.
class TrayMenuPage final : public QWidget
{
public:
    TrayMenuPage()
    {
        // The overlay takes the page's rect at this point, which is before the resize below.
        new MenuOverlay({{QPoint(200, 8), trayMenuOf(m_tray)}}, this);
        resize(sizeHint());
        // Stretches the overlay again to the 460×200 rect the resize gave the page.
        findChild<MenuOverlay*>()->setGeometry(rect());
    }
    QSize sizeHint() const override { return {460, 200}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Fills the page with the window colour as the strip of desktop the menu sits on.
        painter.fillRect(rect(), Look(this)(DS::window));
    }

private:
    // Declared before m_tray, which is built from it.
    Defaults m_defaults;
    TrayItem m_tray{m_defaults};
};

// Folder prefix shared by the unreadable-file and library-in-use pages, so their paths read alike.
const QString kGalleryDataFolder = QStringLiteral("/home/ada/.local/share/Brambin/");

// The window a start shows before anything else, drawn in the page: by default, when links.json and the settings
// file could not be read.
class UnreadableFilesPage final : public QWidget
{
public:
    explicit UnreadableFilesPage(
        const QList<UnreadableFiles::File>& files = {
            UnreadableFiles::library(kGalleryDataFolder + QStringLiteral("links.json.unreadable-20260131T090500Z")),
            UnreadableFiles::settings(
                QStringLiteral("/home/ada/.config/brambin/com.orvane.brambin.json.unreadable-20260131T090500Z"))})
    {
        // The callback does nothing, so a choice made in the window has no effect on the gallery
        // page.
        auto* window = new UnreadableFiles(
            files, [](const QString&) {}, {m_motion, m_clock}, this);
        // Qt::Widget turns the window into a plain child, so the layout places it inside the page
        // instead of as a separate top-level window.
        window->setWindowFlags(Qt::Widget);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
    }

private:
    // Declared before m_motion, which is built from it.
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    SystemClock m_clock;
};

// A link saved `age` seconds before the fixture's now (2026-01-31 09:05 UTC).
SavedLink saved(const QString& title, const QString& url, const QString& folder, qint64 age)
{
    // A fixed instant, so each age and every relative time drawn from it come out the same on
    // every run.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
    SavedLink link = SavedLink::make(url, title, folder, now.addSecs(-age));
    // Keeping updatedAt equal to savedAt means no link carries a later edit time.
    link.updatedAt = link.savedAt;
    return link;
}

QList<SavedLink> fullLibrary()
{
    // Ages run from 20 seconds to 60 days. For example, 26 × 3600 = 93,600 s, just over a day, so
    // the list covers seconds through months.
    QList<SavedLink> links{
        saved("A page waiting to be filed", "https://www.example.org/new", "Inbox", 20),
        saved("Rust compiler internals: the borrow checker", "https://rustc-dev-guide.rust-lang.org/borrow_check.html",
              "Dev", 5 * 60),
        saved("Type scale generator", "https://typescale.com/", "Design", 3 * 3600),
        saved("How to brew better coffee at home", "https://www.seriouseats.com/coffee", "Reading", 26 * 3600),
        saved("Vinyl pressing plants, explained", "https://news.example.com/vinyl", "News", 4 * 86400),
        saved("Chess openings for beginners", "https://lichess.org/study", "zebra notes", 9 * 86400),
        saved("Marathon training plan", "https://runners.example/plan", "Reading", 40 * 86400),
        saved("Kernel scheduling deep dive", "https://lwn.net/Articles/1", "Dev", 60 * 86400),
    };
    // Links 1 to 3 are marked opened a minute after saving, while links 0 and 4 to 7 stay
    // unopened.
    for (int i : {1, 2, 3})
        links[i].openedAt = links[i].savedAt.addSecs(60);
    // Each pin takes its link's index as its value, giving pins 1, 2, 4 and 6. The four-link pages
    // below keep only 1 and 2.
    for (int i : {1, 2, 4, 6})
        links[i].pin = i;
    return links;
}

void setAccent(const QString& name)
{
    // Writes to the shared gallery defaults, so the accent holds for every page built afterwards
    // until the next call.
    galleryDefaults().setValue(QString::fromLatin1(Accents::kKey), name);
}

} // namespace

void addPopoverPages(GalleryPages& pages)
{
    // One page per entry in Accents::kAll, named after the accent and drawn over the first four
    // links.
    for (AccentChoice accent : Accents::kAll) {
        const QString name = Accents::name(accent);
        // The name is captured by value, and setAccent runs only when the gallery calls the lambda
        // to build the page.
        pages.append({QStringLiteral("popover-accent-") + name, [name] {
                          setAccent(name);
                          return new PopoverPage({fullLibrary().mid(0, 4), {}, false, {}});
                      }});
    }
    // The pages below set the accent back, so that every page after them draws with acid.
    pages.append({QStringLiteral("popover-empty"), [] {
                      setAccent(QStringLiteral("acid"));
                      // A default Setup: no links, no query, no update and no menus.
                      return new PopoverPage({});
                  }});
    pages.append({QStringLiteral("popover-no-match"), [] {
                      setAccent(QStringLiteral("acid"));
                      // No title or address in fullLibrary contains "zeppelin", so the query
                      // leaves no matching row.
                      return new PopoverPage({fullLibrary(), QStringLiteral("zeppelin"), false, {}});
                  }});
    pages.append({QStringLiteral("popover-full"), [] {
                      setAccent(QStringLiteral("acid"));
                      // A non-empty update makes GalleryHost report 1.2 as available.
                      return new PopoverPage({fullLibrary(), {}, false, QStringLiteral("1.2")});
                  }});
    pages.append({QStringLiteral("popover-unsaved"), [] {
                      setAccent(QStringLiteral("acid"));
                      // Filled field by field because unsaved comes after menus in the aggregate
                      // order.
                      PopoverPage::Setup setup;
                      setup.links = fullLibrary().mid(0, 4);
                      setup.unsaved = true;
                      return new PopoverPage(setup);
                  }});
    pages.append({QStringLiteral("popover-review"), [] {
                      setAccent(QStringLiteral("acid"));
                      // reviewDue seeds the usage record, here over three links.
                      return new PopoverPage({fullLibrary().mid(0, 3), {}, true, {}});
                  }});
    // The row's menu with its Move to submenu, the gear menu and the tray's menu, as the design draws them.
    pages.append({QStringLiteral("menu-popover-row"), [] {
                      setAccent(QStringLiteral("acid"));
                      return new PopoverPage(
                          {fullLibrary(), {}, false, {}, [](PopoverView& view, const QList<SavedLink>& links) {
                               // The row menu for the first link, parented to the view so it lives
                               // as long as the page.
                               QMenu* menu = view.makeRowMenu(links.first(), &view);
                               // Sized here because its width is read below to place the submenu.
                               // MenuOverlay sizes it again in the same way.
                               menu->ensurePolished();
                               menu->resize(menu->sizeHint());
                               QList<std::pair<QPoint, QMenu*>> shown{{QPoint(60, 150), menu}};
                               // Each action with a submenu has it placed against the menu's right
                               // edge, level with that action, with the two overlapping by the
                               // padding. For example, a 200-wide menu with padding 6 and an
                               // action at top 40 puts the submenu at (254, 184).
                               for (QAction* action : menu->actions())
                                   if (QMenu* sub = action->menu())
                                       shown.append(
                                           {QPoint(60 + menu->width() - DS::Style::menu.padding,
                                                   150 + menu->actionGeometry(action).top() - DS::Style::menu.padding),
                                            sub});
                               return shown;
                           }});
                  }});
    pages.append(
        {QStringLiteral("menu-popover-gear"), [] {
             setAccent(QStringLiteral("acid"));
             return new PopoverPage(
                 {fullLibrary(), {}, false, {}, [](PopoverView& view, const QList<SavedLink>&) {
                      // Found by object name among the view's children.
                      QMenu* gear = view.findChild<QMenu*>("gearMenu");
                      gear->ensurePolished();
                      const QSize size = gear->sizeHint();
                      // Placed 12 from the view's right edge and 44 above its bottom, using the
                      // view size fixed before the callback runs.
                      return QList<std::pair<QPoint, QMenu*>>{
                          {QPoint(view.width() - size.width() - 12, view.height() - size.height() - 44), gear}};
                  }});
         }});
    pages.append({QStringLiteral("menu-tray"), [] { return new TrayMenuPage; }});
    pages.append({QStringLiteral("window-unreadable-files"), [] { return new UnreadableFilesPage; }});
    // The start of a second Brambin on a library another one holds: from another computer, and from another
    // session on this one.
    pages.append({QStringLiteral("window-library-in-use"), [] {
                      // This page and the next differ only in the host name, number and flag. The
                      // lock path is the same for both.
                      return new UnreadableFilesPage({UnreadableFiles::libraryInUse(
                          {QStringLiteral("ada-laptop"), 48211, false}, kGalleryDataFolder + "brambin.lock")});
                  }});
    pages.append({QStringLiteral("window-library-in-session"), [] {
                      return new UnreadableFilesPage({UnreadableFiles::libraryInUse(
                          {QStringLiteral("ada-desktop"), 3120, true}, kGalleryDataFolder + "brambin.lock")});
                  }});
}
