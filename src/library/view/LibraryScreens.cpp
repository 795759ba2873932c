/*
 * Supplies the library window's panes on top of LibraryViews: each override builds a new widget
 * from the window's services, the extras and the window state, and returns it to the caller. The
 * pasteboard and the cache of decoded preview images are held here and passed to every links pane
 * and inspector built. The folders page is wired both ways to the window state's search query and
 * forwards its open, new, edit and delete requests to the state.
 */
#include "library/view/LibraryScreens.h"

#include "details/view/BulkSummary.h"
#include "details/view/LinkInspector.h"
#include "folders/view/FoldersPane.h"
#include "library/LibraryWindowState.h"
#include "links/view/LinksPane.h"
#include "media/PreviewImages.h"

// The preview image cache exists only when previews are given; otherwise every screen receives a
// null cache.
LibraryScreens::LibraryScreens(const Services& services, LibraryWindowState& state, const Extras& extras)
    : LibraryViews(services, state), m_extras(extras),
      m_previewImages(extras.previews ? std::make_unique<PreviewImages>(*extras.previews) : nullptr)
{}

// Defined here rather than in the header because PreviewImages is only forward-declared there, and
// destroying the unique_ptr needs the complete type.
LibraryScreens::~LibraryScreens() = default;

QWidget* LibraryScreens::foldersPage()
{
    const Services& s = services();
    LibraryWindowState& windowState = state();
    auto* page = new FoldersPane(s.store, s.defaults, ControlKit{s.motion, s.clock}, m_extras.siteIcons);
    // Seeded with the current query before wiring, so the page starts in step with the window.
    page->setQuery(windowState.query());
    // Text typed in the page goes to the state, and the state's changes come back to the page.
    QObject::connect(page, &FoldersPane::queryChanged, &windowState, &LibraryWindowState::setQuery);
    QObject::connect(&windowState, &LibraryWindowState::queryChanged, page,
                     [page, &windowState] { page->setQuery(windowState.query()); });
    // The page only raises requests; the window state carries out each folder action.
    QObject::connect(page, &FoldersPane::openRequested, &windowState, &LibraryWindowState::openFolder);
    QObject::connect(page, &FoldersPane::newRequested, &windowState, &LibraryWindowState::newFolder);
    QObject::connect(page, &FoldersPane::editRequested, &windowState, &LibraryWindowState::editFolder);
    QObject::connect(page, &FoldersPane::deleteRequested, &windowState, &LibraryWindowState::deleteFolder);
    return page;
}

QWidget* LibraryScreens::linksPane()
{
    const Services& s = services();
    return new LinksPane(LinksView::Services{s.store, s.nav, s.defaults, s.motion, s.clock, m_pasteboard,
                                             m_extras.notice, m_extras.previews, m_previewImages.get(),
                                             m_extras.siteIcons, m_extras.appIcon},
                         state());
}

QWidget* LibraryScreens::bulkSummary(const QList<SavedLink>& links)
{
    return new BulkSummary(links, m_extras.siteIcons);
}

QWidget* LibraryScreens::inspector(const SavedLink& link)
{
    const Services& s = services();
    // The trailing brace pair leaves the last Services member default-constructed.
    return new LinkInspector(LinkInspector::Services{s.store,
                                                     s.nav,
                                                     s.defaults,
                                                     ControlKit{s.motion, s.clock},
                                                     s.scheduler,
                                                     m_pasteboard,
                                                     m_extras.notice,
                                                     m_extras.previews,
                                                     m_previewImages.get(),
                                                     m_extras.siteIcons,
                                                     m_extras.appIcon,
                                                     m_extras.modelAvailable,
                                                     m_extras.summaryUnavailable,
                                                     {}},
                             link);
}
