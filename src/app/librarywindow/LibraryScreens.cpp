#include "app/librarywindow/LibraryScreens.h"

#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "details/view/BulkSummary.h"
#include "details/view/LinkDetailsPane.h"
#include "feedback/view/SidebarFeedback.h"
#include "folders/view/FoldersPane.h"
#include "links/view/FirstRunEmpty.h"
#include "links/view/LinksPane.h"
#include "media/PreviewImages.h"
#include "navigation/LibraryWindowState.h"
#include "sidebar/view/AppIcon.h"
#include "sidebar/view/LibrarySidebar.h"
#include "sidebar/view/SidebarHeader.h"
#include "store/LinkStore.h"

LibraryScreens::LibraryScreens(const Services& services, LibraryWindowState& state, const Extras& extras)
    : LibraryViews(services, state), m_extras(extras),
      m_previewImages(extras.previews ? std::make_unique<PreviewImages>(*extras.previews) : nullptr)
{}

LibraryScreens::~LibraryScreens() = default;

std::function<QImage(const QString&)> LibraryScreens::appIconImage() const
{
    AppIcon* icons = m_extras.appIcons;
    if (!icons)
        return {};
    return [icons](const QString& appId) {
        const QIcon icon = icons->image(appId);
        return icon.isNull() ? QImage() : icon.pixmap(QSize(16, 16), 2.0).toImage();
    };
}

QWidget* LibraryScreens::sidebar()
{
    const Services& s = services();
    LibraryWindowState& windowState = state();
    const std::function<void(FeedbackKind)> showFeedback = m_extras.showFeedback;
    const ControlKit kit{s.motion, s.clock};
    auto* column = new LibrarySidebar(
        {s.store, s.nav, s.motion, s.clock, s.scheduler, m_extras.siteIcons, m_extras.appIcons},
        {.newFolder = [&windowState] { windowState.newFolder(); },
         .editFolder = [&windowState](const QString& folder) { windowState.editFolder(folder); },
         .deleteFolder = [&windowState](const QString& folder) { windowState.deleteFolder(folder); },
         .toggle = [&windowState] { windowState.toggleSidebar(); },
         .showFeedback = showFeedback,
         .availableUpdate = m_extras.availableUpdate,
         .makeUpdateCard = m_extras.makeUpdateCard,
         .makeFeedback = showFeedback ? std::function<QWidget*(QWidget*)>([showFeedback, kit](QWidget* parent) {
             return new SidebarFeedback(showFeedback, kit, parent);
         })
                                      : std::function<QWidget*(QWidget*)>()},
        // From then on the window shows it collapsed or not: by the setting, or while too narrow for it.
        s.defaults.boolValue(QString::fromLatin1(LibraryWindow::kCollapsedKey)));
    if (m_extras.watchUpdate)
        m_extras.watchUpdate(column, [column] { column->refreshFooter(); });
    LibraryWindow::dragsWindow(column->header());
    return column;
}

QWidget* LibraryScreens::settingsPage()
{
    if (QWidget* page = m_extras.makeSettings ? m_extras.makeSettings() : nullptr)
        return page;
    return LibraryViews::settingsPage();
}

QWidget* LibraryScreens::foldersPage()
{
    const Services& s = services();
    LibraryWindowState& windowState = state();
    auto* page = new FoldersPane(s.store, s.defaults, ControlKit{s.motion, s.clock}, m_extras.siteIcons);
    page->setQuery(windowState.query());
    QObject::connect(page, &FoldersPane::queryChanged, &windowState, &LibraryWindowState::setQuery);
    QObject::connect(&windowState, &LibraryWindowState::queryChanged, page,
                     [page, &windowState] { page->setQuery(windowState.query()); });
    QObject::connect(page, &FoldersPane::openRequested, &windowState, &LibraryWindowState::openFolder);
    QObject::connect(page, &FoldersPane::newRequested, &windowState, &LibraryWindowState::newFolder);
    QObject::connect(page, &FoldersPane::editRequested, &windowState, &LibraryWindowState::editFolder);
    QObject::connect(page, &FoldersPane::deleteRequested, &windowState, &LibraryWindowState::deleteFolder);
    return page;
}

QWidget* LibraryScreens::linksPane()
{
    const Services& s = services();
    auto* pane =
        new LinksPane(LinksView::Services{s.store, s.nav, s.defaults, s.motion, s.clock, m_pasteboard, m_extras.notice,
                                          m_extras.previews, m_previewImages.get(), m_extras.siteIcons, appIconImage()},
                      state());
    pane->firstRun()->setAdder(m_extras.addLink);
    pane->firstRun()->setImportList(m_extras.importList);
    if (const std::optional<QString> kept = s.store.unreadableLinks()) {
        std::function<void()> show;
        if (m_extras.showFile)
            show = [showFile = m_extras.showFile, path = *kept] { showFile(path); };
        pane->firstRun()->setUnreadable(*kept, std::move(show));
    }
    return pane;
}

QWidget* LibraryScreens::viewer(const SavedLink& link, const QString& backTitle, std::function<void()> onClose)
{
    if (m_extras.viewer) {
        if (QWidget* made =
                m_extras.viewer({services(), m_extras.notice, m_extras.siteIcons, link, backTitle, onClose}))
            return made;
    }
    return LibraryViews::viewer(link, backTitle, std::move(onClose));
}

QWidget* LibraryScreens::bulkSummary(const QList<SavedLink>& links)
{
    return new BulkSummary(links, m_extras.siteIcons);
}

bool LibraryScreens::showInInspector(QWidget* inspector, const SavedLink& link)
{
    auto* pane = qobject_cast<LinkDetailsPane*>(inspector);
    if (!pane)
        return false;
    pane->setLink(link);
    return true;
}

QWidget* LibraryScreens::inspector(const SavedLink& link)
{
    const Services& s = services();
    return new LinkDetailsPane(LinkDetailsPane::Services{s.store,
                                                         s.nav,
                                                         s.defaults,
                                                         ControlKit{s.motion, s.clock},
                                                         s.scheduler,
                                                         m_pasteboard,
                                                         m_extras.notice,
                                                         m_extras.previews,
                                                         m_previewImages.get(),
                                                         m_extras.siteIcons,
                                                         appIconImage(),
                                                         m_extras.modelAvailable,
                                                         m_extras.summaryUnavailable,
                                                         {},
                                                         m_extras.watchModel,
                                                         m_extras.waitForModel},
                               link);
}
