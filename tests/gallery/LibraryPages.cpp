#include "Gallery.h"
#include "library/view/LibraryScreens.h"
#include "library/view/LibraryView.h"
#include "library/view/LibraryWindow.h"
#include "motion/Motion.h"
#include "store/LibraryNav.h"
#include "support/StoreHarness.h"
#include "toasts/NoticeModel.h"

namespace {

// A small library in its own folder, and the settings the window reads, made before the window.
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
        h.writeLinks({StoreHarness::link(QStringLiteral("Type scale generator"), QStringLiteral("Design")),
                      StoreHarness::link(QStringLiteral("Kernel scheduling deep dive"), QStringLiteral("Dev"))});
        h.open();
    }
};

// The library window at a size, sidebar expanded or collapsed, filled by its view with the first link selected,
// so the sidebar, hairline, links pane and inspector column all show; or with that link in the viewer.
class LibraryPage final : private LibraryPageState, public LibraryWindow
{
public:
    // `viewing`: the first link shows in the viewer instead. `screens`: the columns as the built screens draw
    // them, showing `section`, instead of their placeholders.
    LibraryPage(QSize size, bool collapsed, bool viewing = false, bool screens = false,
                const LibrarySection& section = LibrarySection::fixed(LibrarySection::Kind::All))
        : LibraryPageState(collapsed), LibraryWindow(h.defaults, motion, h.clock), m_size(size)
    {
        nav.setSection(section);
        LibraryView::MakeViews make;
        if (screens)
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
        view->state().setSelected(h.store->links().first().id);
        if (viewing)
            nav.setViewing(h.store->links().first().id);
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

void addLibraryPages(GalleryPages& pages)
{
    for (const auto& [name, size] :
         {std::pair{"", LibraryWindow::kDefaultSize}, {"-min", LibraryWindow::kMinimumSize}}) {
        const QString page = QStringLiteral("library-window") + QLatin1String(name);
        const QSize at = size;
        pages.append({page, [at] { return new LibraryPage(at, false); }});
        pages.append({page + QStringLiteral("-collapsed"), [at] { return new LibraryPage(at, true); }});
    }
    pages.append({QStringLiteral("library-window-links"),
                  [] { return new LibraryPage(LibraryWindow::kDefaultSize, false, false, true); }});
    pages.append({QStringLiteral("library-window-folders"), [] {
                      return new LibraryPage(LibraryWindow::kDefaultSize, false, false, true,
                                             LibrarySection::fixed(LibrarySection::Kind::AllFolders));
                  }});
    pages.append({QStringLiteral("library-window-viewer"),
                  [] { return new LibraryPage(LibraryWindow::kDefaultSize, false, true); }});
}
