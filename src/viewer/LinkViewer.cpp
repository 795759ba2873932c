#include "viewer/LinkViewer.h"

#include "base/Defaults.h"
#include "base/HostText.h"
#include "design/AccessibleFactory.h"
#include "design/controls/ControlKit.h"
#include "design/controls/DSButton.h"
#include "design/controls/KeyActivation.h"
#include "linkactions/OpenTarget.h"
#include "navigation/LibraryWindowState.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "viewer/FailurePanel.h"
#include "viewer/SwipeIndicator.h"
#include "viewer/ViewerBar.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

namespace {

const QString kInvalidAddress = QStringLiteral("This link's address isn't valid.");

// Where the page shows, or the panel that says why it did not: the keyboard rests here until the page can
// take it, or instead of a page that did not load. A reader hears it as the link's document, by its title.
class PageArea final : public QWidget
{
    Q_OBJECT
public:
    explicit PageArea(QWidget* parent) : QWidget(parent)
    {
        installAccessibleFactory<PageArea, RoleAccessible<QAccessible::Document>>();
        // F6 lands here, though Tab does not (the page's own Tab goes through its links).
        KeyActivation::markHome(this);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The page, once it shows, holds the keys itself.
        for (auto* view : findChildren<QWebEngineView*>(Qt::FindDirectChildrenOnly))
            if (view->isVisible())
                view->setFocus(event->reason());
    }
};

} // namespace

LinkViewer::LinkViewer(const Services& services, const SavedLink& link, const QString& backTitle,
                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_services(services), m_link(link), m_onClose(std::move(onClose)),
      m_model(services.engine.model(link.id)),
      m_bar(new ViewerBar({services.motion, services.clock, services.siteIcons}, link.url, link.title, backTitle,
                          OpenTarget::browser(link).value_or(QString()), this)),
      m_content(new PageArea(this)),
      m_failure(new FailurePanel(OpenTarget::browser(link).value_or(QString()),
                                 ControlKit{services.motion, services.clock}, m_content)),
      m_indicator(new SwipeIndicator(services.motion, services.clock, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_content, 1);
    m_content->setAutoFillBackground(false);
    m_content->setObjectName(QStringLiteral("page"));
    m_content->setAccessibleName(link.title.isEmpty() ? link.url : link.title);
    m_failure->hide();
    m_bar->setRead(link.openedAt.has_value(), false);
    m_bar->setSidebarCollapsed(services.defaults.boolValue(QLatin1String(LibraryWindowState::kCollapsedKey)));

    connect(m_bar, &ViewerBar::backClicked, this, [this] { m_onClose(); });
    connect(m_bar, &ViewerBar::readerChosen, this, [this](bool reader) {
        m_model->setReader(reader);
        // A switch that could not start (no page yet) falls back to what the model says.
        m_bar->setReader(m_model->reader());
    });
    connect(m_bar, &ViewerBar::shieldClicked, this, [this] { m_model->toggleBlocking(); });
    connect(m_bar, &ViewerBar::openClicked, this, [this] { m_services.store.edits().open(m_link); });
    connect(m_failure, &FailurePanel::openClicked, this, [this] { m_services.store.edits().open(m_link); });
    connect(m_failure, &FailurePanel::retryClicked, this, [this] {
        if (m_ownFailure.isEmpty()) {
            m_model->retry();
            return;
        }
        // The address may have been mended since: check it again rather than showing an empty page.
        if (const SavedLink* now = m_services.store.find(m_link.id))
            m_link = *now;
        startPage();
    });

    auto shortcut = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, std::move(action));
    };
    shortcut(QKeySequence(Qt::Key_Escape), [this] { m_onClose(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R), [this] {
        m_model->setReader(!m_model->reader());
        follow();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { m_services.store.edits().open(m_link); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { m_services.store.edits().open(m_link); });

    ViewerModel* model = m_model.get();
    for (auto signal : {&ViewerModel::loadProgressChanged, &ViewerModel::loadingChanged,
                        &ViewerModel::readFractionChanged, &ViewerModel::readerChanged, &ViewerModel::blockingChanged,
                        &ViewerModel::failureChanged, &ViewerModel::currentURLChanged})
        connect(model, signal, this, &LinkViewer::follow);
    connect(model, &ViewerModel::webViewChanged, this, &LinkViewer::placeWebView);
    connect(&services.store, &LinkStore::linksChanged, this, &LinkViewer::followLink);
    connect(&services.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(LibraryWindowState::kCollapsedKey))
            m_bar->setSidebarCollapsed(m_services.defaults.boolValue(key));
    });
    placeWebView();
    follow();
}

LinkViewer::~LinkViewer()
{
    if (m_watching)
        qApp->removeEventFilter(this);
    // The page belongs to the cached model: it outlives this viewer and waits for the next one.
    if (QWebEngineView* view = m_model->webView(); view && view->parent() == m_content) {
        view->hide();
        view->setParent(nullptr);
    }
}

bool LinkViewer::validAddress(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.isRelative() && (scheme == u"http" || scheme == u"https") &&
           !parsed.host().isEmpty();
}

QString LinkViewer::failure() const
{
    return m_ownFailure.isEmpty() ? m_model->failure() : m_ownFailure;
}

void LinkViewer::startPage()
{
    if (const std::optional<QString> problem = m_services.engine.problem()) {
        m_ownFailure = *problem;
        follow();
        return;
    }
    if (!validAddress(m_link.url)) {
        m_ownFailure = kInvalidAddress;
        follow();
        return;
    }
    m_ownFailure.clear();
    m_services.engine.touch(m_link.id);
    LinkStore& store = m_services.store;
    const SavedLink link = m_link;
    m_model->onRead = [&store, link] { store.edits().markRead(link); };
    m_model->start(QUrl(m_link.url));
    follow();
}

void LinkViewer::follow()
{
    const ViewerModel& model = *m_model;
    m_bar->setReader(model.reader());
    m_bar->setBlocking(model.blocking());
    // Blocked or allowed says something only about a page: with none there is nothing to claim.
    m_bar->shieldButton()->setVisible(m_ownFailure.isEmpty() && model.webView());
    m_bar->setProgress(model.loading(), model.loading() ? model.loadProgress() : model.readFraction());
    m_bar->setHost(HostText::displayHost(model.currentURL().isEmpty() ? m_link.url : model.currentURL()));
    const QString failure = this->failure();
    const bool focusHere = holdsFocus();
    m_failure->setMessage(failure);
    m_failure->setVisible(!failure.isEmpty());
    if (m_content->accessibleDescription() != failure)
        m_content->setAccessibleDescription(failure);
    // The page stays loaded under the panel.
    if (QWebEngineView* view = model.webView(); view && view->parent() == m_content)
        view->setVisible(failure.isEmpty());
    m_failure->raise();
    // A page hidden under the panel (or shown again) keeps the keys in the viewer.
    if (focusHere && !holdsFocus())
        takeFocus();
}

bool LinkViewer::holdsFocus() const
{
    return hasFocus() || isAncestorOf(QApplication::focusWidget());
}

void LinkViewer::placeWebView()
{
    QWebEngineView* view = m_model->webView();
    if (!view)
        return;
    const bool focusHere = holdsFocus();
    view->setParent(m_content);
    view->setGeometry(m_content->rect());
    view->lower();
    follow();
    // The page takes the keys as soon as it is there, as long as the viewer has them: Escape still leaves
    // through the viewer's shortcut, and the arrows scroll the page.
    if (focusHere && view->isVisible())
        view->setFocus();
}

void LinkViewer::takeFocus()
{
    QWebEngineView* view = m_model->webView();
    if (view && view->parent() == m_content && view->isVisible())
        view->setFocus();
    else
        m_content->setFocus();
}

void LinkViewer::followLink()
{
    const SavedLink* now = m_services.store.find(m_link.id);
    if (!now)
        return;
    const bool wasRead = m_link.openedAt.has_value();
    m_link = *now;
    m_bar->setTitle(m_link.title);
    m_content->setAccessibleName(m_link.title.isEmpty() ? m_link.url : m_link.title);
    const bool read = m_link.openedAt.has_value();
    if (read != wasRead)
        m_bar->setRead(read, read && isVisible());
    follow();
}

void LinkViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    startPage();
    // The viewer replaces what had the keys (the list), so the keys come here: Escape must leave at once,
    // before the page exists or anything in the viewer was clicked.
    takeFocus();
}

void LinkViewer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
}

void LinkViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWebEngineView* view = m_model->webView(); view && view->parent() == m_content)
        view->setGeometry(m_content->rect());
    m_failure->setGeometry(m_content->rect());
    m_indicator->place();
}

SwipeTracker::Scroll LinkViewer::scrollOf(const QWheelEvent& event) const
{
    SwipeTracker::Scroll scroll;
    switch (event.phase()) {
    case Qt::ScrollBegin:
        scroll.phase = SwipeTracker::Phase::Began;
        break;
    case Qt::ScrollUpdate:
        scroll.phase = SwipeTracker::Phase::Changed;
        break;
    case Qt::ScrollMomentum:
        scroll.phase = SwipeTracker::Phase::Changed;
        scroll.momentum = true;
        break;
    case Qt::ScrollEnd:
        scroll.phase = SwipeTracker::Phase::Ended;
        break;
    case Qt::NoScrollPhase:
        // A mouse wheel: no gesture to follow.
        scroll.precise = false;
        break;
    }
    scroll.dx = event.pixelDelta().x();
    scroll.dy = event.pixelDelta().y();
    scroll.inverted = event.inverted();
    QWebEngineView* view = m_model->webView();
    if (view) {
        const QPointF local = view->mapFromGlobal(event.globalPosition());
        scroll.insideView = view->isVisible() && view->rect().contains(local.toPoint());
        scroll.canGoBack = view->page() && view->page()->history()->canGoBack();
    }
    return scroll;
}

bool LinkViewer::swipeBack(const SwipeTracker::Scroll& scroll)
{
    const double before = m_swipe.swipe();
    const SwipeTracker::Answer answer = m_swipe.feed(scroll);
    // No haptic device here: the armed state shows in the indicator alone.
    if (answer.close) {
        m_indicator->setSwipe(0);
        m_onClose();
        return true;
    }
    if (answer.springBack)
        m_indicator->springBack();
    else if (m_swipe.swipe() != before)
        m_indicator->setSwipe(m_swipe.swipe());
    return false;
}

bool LinkViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    // A wheel event travels up through its widget's parents; the gesture counts each event once.
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (event == m_lastWheel && wheel->timestamp() == m_lastWheelStamp)
        return false;
    m_lastWheel = event;
    m_lastWheelStamp = wheel->timestamp();
    QWebEngineView* view = m_model->webView();
    if (!view)
        return false;
    SwipeTracker::Scroll scroll = scrollOf(*wheel);
    scroll.sameWindow = static_cast<QWidget*>(watched)->window() == view->window();
    swipeBack(scroll);
    // Handed on unchanged: the page scrolls as usual.
    return false;
}

#include "LinkViewer.moc"
