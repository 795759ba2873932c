#include "app/librarywindow/LibraryView.h"

#include "app/librarywindow/LibrarySheets.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "design/Tokens.h"
#include "navigation/LibraryNav.h"
#include "store/LinkStore.h"

#include <QEvent>

namespace {

using Content = LibraryWindowState::Content;

bool samePage(const Content& a, const Content& b)
{
    // The viewer is made for one link; viewing another makes a fresh one.
    return a.page == b.page && (a.page != Content::Page::Viewer || a.link == b.link);
}

bool sameColumn(const Content& a, const Content& b)
{
    if (a.column != b.column)
        return false;
    switch (a.column) {
    case Content::Column::Inspector:
        return a.link == b.link;
    case Content::Column::BulkSummary:
        return a.picked == b.picked;
    case Content::Column::None:
        break;
    }
    return true;
}

} // namespace

LibraryView::LibraryView(LibraryWindow& window, const Services& services, const MakeViews& makeViews)
    : QObject(&window), m_window(window), m_services(services),
      m_state(services.store, services.nav, services.defaults, services.clock)
{
    m_views = makeViews ? makeViews(services, m_state) : std::make_unique<LibraryViews>(services, m_state);
    m_sheets = new LibrarySheets(window, m_state, services.store, services.nav,
                                 ControlKit{services.motion, services.clock}, m_views->siteIcons());

    connect(&m_state, &LibraryWindowState::contentChanged, this, &LibraryView::render);
    connect(&services.nav, &LibraryNav::sectionChanged, this, &LibraryView::render);
    connect(&services.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Accents::kKey) && int(Accents::choice(m_services.defaults)) != m_accent) {
            m_window.crossFade();
            rebuild();
            return;
        }
        render();
    });
    window.installEventFilter(this);
    rebuild();
}

LibraryView::~LibraryView() = default;

void LibraryView::rebuild()
{
    m_accent = int(Accents::choice(m_services.defaults));
    m_built = false;
    // Made in the look that was: the columns made next are made afresh.
    dropAsideInspector();
    m_window.setSidebar(m_views->sidebar());
    render();
}

void LibraryView::render()
{
    // A pane made here may change the state as it comes on screen (the links pane selects its first link),
    // which asks for another render: that one runs once this one is done, so a later step never undoes it.
    if (m_rendering) {
        m_renderAgain = true;
        return;
    }
    m_rendering = true;
    do {
        m_renderAgain = false;
        renderOnce();
    } while (m_renderAgain);
    m_rendering = false;
}

void LibraryView::renderOnce()
{
    const Content content = m_state.content();
    if (m_built && samePage(content, m_shown) && sameColumn(content, m_shown))
        return;
    const bool pageChanged = !m_built || !samePage(content, m_shown);
    const bool columnChanged = !m_built || !sameColumn(content, m_shown);
    // The inspector on screen, kept for whatever is selected next (a fresh build makes every column anew).
    const bool inspectorShown = m_built && m_shown.column == Content::Column::Inspector;
    m_shown = content;
    m_built = true;

    if (pageChanged) {
        QWidget* page = nullptr;
        switch (content.page) {
        case Content::Page::Settings:
            page = m_views->settingsPage();
            break;
        case Content::Page::Folders:
            page = m_views->foldersPage();
            break;
        case Content::Page::Viewer:
            page = m_views->viewer(*m_services.store.find(content.link), m_services.nav.section().title(),
                                   [this] { m_state.closeViewer(); });
            break;
        case Content::Page::Links:
            page = m_views->linksPane();
            break;
        }
        // The keyboard stays in the content: the page that replaces the one it was in takes it where its home
        // is (the links list, back from the viewer).
        m_window.setContent(page);
    }
    // A new page comes after the columns in the Tab order: an inspector kept from before it would come first.
    if (pageChanged)
        dropAsideInspector();
    if (columnChanged)
        showColumn(content, inspectorShown, !pageChanged);
}

void LibraryView::showColumn(const Content& content, bool inspectorShown, bool keepAside)
{
    // One link selected after another, after several or after none is shown in the inspector there is, on screen
    // or put aside, which changes only what differs: a screen reader hears no objects go and come.
    if (content.column == Content::Column::Inspector) {
        const SavedLink& link = *m_services.store.find(content.link);
        QWidget* kept = inspectorShown ? m_window.inspectorSlot() : m_asideInspector.data();
        if (kept && m_views->showInInspector(kept, link)) {
            m_asideInspector = nullptr;
            m_window.setInspector(kept);
            return;
        }
        dropAsideInspector();
        m_window.setInspector(m_views->inspector(link));
        return;
    }
    if (inspectorShown && keepAside) {
        dropAsideInspector();
        m_asideInspector = m_window.takeInspector();
    }
    m_window.setInspector(content.column == Content::Column::BulkSummary ? m_views->bulkSummary(content.picked)
                                                                         : nullptr);
}

void LibraryView::dropAsideInspector()
{
    if (QWidget* aside = m_asideInspector.data())
        aside->deleteLater();
    m_asideInspector = nullptr;
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Hide:
        // Minimising hides the window too, but as the desktop's doing (spontaneously); closing does not.
        if (!event->spontaneous()) {
            m_closed = true;
            m_state.contentClosed();
        }
        break;
    case QEvent::Show:
        if (m_closed && !event->spontaneous()) {
            if (m_shownBefore) {
                m_state.reset();
                rebuild();
            }
            m_closed = false;
            m_shownBefore = true;
            m_state.contentShown();
        }
        render();
        break;
    case QEvent::WindowActivate:
        render();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
