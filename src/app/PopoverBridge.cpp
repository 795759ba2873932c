/*
 * Builds the tray popover's menu lazily and answers the popover's requests by forwarding them to
 * the shell, the navigation, the update state, the sync check and the feedback callback. The
 * constructor registers a content maker with the shell's popover window, and the window calls it
 * the first time it shows. makeContent then creates the MenuContent this object owns and a
 * PopoverView handed to the window, wiring height limits, appearance and update refreshes. The
 * destructor clears the maker and the content, so the window drops the view before the MenuContent
 * it reads is destroyed.
 */
#include "app/PopoverBridge.h"

#include "app/AppShell.h"
#include "app/PopoverWindow.h"
#include "design/ScreenStyles.h"
#include "navigation/LibraryNav.h"
#include "popover/MenuContent.h"
#include "popover/view/PopoverView.h"
#include "toasts/view/NoticeHost.h"
#include "updates/UpdateState.h"

#include <QCoreApplication>

PopoverBridge::PopoverBridge(Services services) : m_services(std::move(services))
{
    // The lambda captures this, which is why the destructor must clear the maker before the bridge
    // goes.
    m_services.shell.popover().setContentMaker([this] { makeContent(); });
}

void PopoverBridge::makeContent()
{
    m_content = std::make_unique<MenuContent>(MenuContent::Services{
        .store = m_services.store,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .notice = m_services.notices,
        .pasteboard = m_pasteboard,
        .host = *this,
        .nav = &m_services.nav,
        .capture = m_services.capture,
    });
    m_view = new PopoverView(*m_content, m_services.motion, m_services.icons);
    // The library notice shows inside the popover while it is open, above its footer.
    m_view->setNoticeHost(
        new NoticeHost(m_view, m_services.notices, m_services.clock, DS::Style::noticeCapsule.popoverBottom));
    if (m_services.problems)
        m_view->followProblems(*m_services.problems);
    PopoverWindow& window = m_services.shell.popover();
    window.setContent(m_view);
    // Each connection uses the view as its context, so it ends when the window deletes the view.
    QObject::connect(&window, &PopoverWindow::heightLimitChanged, m_view, &PopoverView::setHeightLimit);
    QObject::connect(&window, &PopoverWindow::appeared, m_view, [view = m_view] { view->appeared(); });
    // A release found while the popover is open shows in its strip at once.
    if (m_services.updates)
        QObject::connect(m_services.updates, &UpdateState::availableChanged, m_view,
                         [view = m_view] { view->refresh(); });
}

// The view goes with the popover window; the content it reads is ours and outlives it only until here.
PopoverBridge::~PopoverBridge()
{
    m_services.shell.popover().setContentMaker(nullptr);
    // The window deletes its previous content here, and this runs before the members are
    // destroyed, so the view never outlives m_content.
    m_services.shell.popover().setContent(nullptr);
}

void PopoverBridge::dismiss()
{
    m_services.shell.popover().hide();
}

void PopoverBridge::openLibrary()
{
    m_services.shell.openLibrary();
}

void PopoverBridge::setNewFolderFor(const QUuid& linkId)
{
    m_services.nav.setNewFolderFor(linkId);
}

void PopoverBridge::showFeedback(Feedback kind)
{
    if (!m_services.showFeedback)
        return;
    switch (kind) {
    case Feedback::Bug:
        m_services.showFeedback(FeedbackKind::bug);
        break;
    case Feedback::Idea:
        m_services.showFeedback(FeedbackKind::idea);
        break;
    case Feedback::Review:
        m_services.showFeedback(FeedbackKind::review);
        break;
    }
}

std::optional<QString> PopoverBridge::availableUpdate() const
{
    // Without update state, no release is ever reported.
    return m_services.updates ? m_services.updates->available() : std::nullopt;
}

void PopoverBridge::installUpdate()
{
    if (m_services.updates)
        m_services.updates->install();
}

void PopoverBridge::checkSync()
{
    if (m_services.syncCheck)
        m_services.syncCheck();
}

void PopoverBridge::quit()
{
    // Queued, so quitting happens after the current event, such as the menu click, has finished.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
