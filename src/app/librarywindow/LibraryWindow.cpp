#include "app/librarywindow/LibraryWindow.h"

#include "app/librarywindow/SidebarExpandButton.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "design/Announcer.h"
#include "design/Design.h"
#include "design/FirstPaint.h"
#include "design/Look.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PaneBar.h"
#include "motion/Motion.h"
#include "sidebar/view/LibrarySidebar.h"
#include "widgets/ProblemStrip.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// The panes' places before the library's screens fill them.
QWidget* emptyPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setAttribute(Qt::WA_NoSystemBackground);
    return pane;
}

// A picture of the window as it was, fading out over the panes that replaced it.
class FadeOverlay final : public QWidget
{
public:
    FadeOverlay(const QPixmap& picture, const Motion& motion, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("crossFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        m_opacity.setStartValue(1.0);
        m_opacity.setEndValue(1.0);
        m_opacity.setCurrentTime(0);
        connect(&m_opacity, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        connect(&m_opacity, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        motion.animate(m_opacity, 0.0, Motion::quick());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity.currentValue().toDouble());
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    QVariantAnimation m_opacity;
};

// Starts the desktop's move of the window when a press reaches the watched area itself.
class WindowDrag final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        QWindow* window = static_cast<QWidget*>(watched)->window()->windowHandle();
        return window && window->startSystemMove();
    }
};

// Where the expand button sits inside the content while no bar of the content has taken it.
constexpr QPoint kExpandAt{12, 10};
// The problem strip's distance from the window's top edge.
constexpr int kProblemTop = 12;

} // namespace

LibraryWindow::LibraryWindow(Defaults& defaults, const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_defaults(defaults), m_motion(motion),
      m_expand(new SidebarExpandButton(defaults, motion, clock, this)), m_problem(new ProblemStrip(this)),
      m_settingsAction(new QAction(QStringLiteral("Settings…"), this)), m_sidebarAction(new QAction(this))
{
    setWindowTitle(QLatin1String(kTitle));
    setObjectName(QLatin1String(kIdentifier));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);

    m_sidebar = emptyPane(this);
    Design::forceScheme(m_sidebar, ColorScheme::Dark);
    m_content = emptyPane(this);
    m_problem->setObjectName(QStringLiteral("problemStrip"));
    m_problem->hide();

    // The commands work wherever the focus is inside this window.
    m_settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settingsAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_settingsAction);
    m_expand->setObjectName(QStringLiteral("expandButton"));
    m_sidebarAction->setObjectName(QStringLiteral("sidebarAction"));
    m_sidebarAction->setShortcut(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S));
    m_sidebarAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_sidebarAction);
    connect(m_sidebarAction, &QAction::triggered, this,
            [this] { m_defaults.setValue(QLatin1String(kCollapsedKey), !sidebarCollapsed()); });

    // F6 and Shift+F6 move between the sidebar, the content and the inspector, landing where the focus last
    // was in each (the content's list the first time), so no one Tabs through every control of a pane.
    for (const bool forward : {true, false}) {
        auto* region = new QAction(this);
        region->setObjectName(forward ? QStringLiteral("nextRegion") : QStringLiteral("previousRegion"));
        region->setShortcut(forward ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6));
        region->setShortcutContext(Qt::WindowShortcut);
        addAction(region);
        connect(region, &QAction::triggered, this, [this, forward] { moveToRegion(forward); });
    }
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const QList<QWidget*> all = regions();
        for (std::size_t i = 0; i < m_regionFocus.size(); ++i) {
            QWidget* region = all.at(qsizetype(i));
            if (now && region && region->isAncestorOf(now))
                m_regionFocus.at(i) = now;
        }
    });

    connect(&m_sidebarWidth, &QVariantAnimation::valueChanged, this, [this] { layoutPanes(); });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kCollapsedKey))
            followCollapsed(true);
    });
    followCollapsed(false);
}

LibraryWindow::~LibraryWindow()
{
    // Deleting the panes moves the focus; by then this window is no longer one to ask for its regions.
    disconnect(m_focusWatch);
}

QList<QWidget*> LibraryWindow::regions() const
{
    return {m_sidebar, m_content, m_inspector};
}

void LibraryWindow::moveToRegion(bool forward)
{
    const QList<QWidget*> all = regions();
    QWidget* region = KeyActivation::nextRegion(all, QApplication::focusWidget(), forward);
    if (!region)
        return;
    if (QWidget* target = KeyActivation::focusIn(region, m_regionFocus.at(std::size_t(all.indexOf(region)))))
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool LibraryWindow::sidebarCollapsed() const
{
    return m_defaults.boolValue(QLatin1String(kCollapsedKey));
}

bool LibraryWindow::narrow() const
{
    return width() < kSidebarWidth + 1 + kInspectorWidth + kContentLeast;
}

bool LibraryWindow::holdsInspector() const
{
    return width() >= kCollapsedSidebarWidth + 1 + kInspectorWidth + kContentLeast;
}

bool LibraryWindow::sidebarShownCollapsed() const
{
    return sidebarCollapsed() || narrow();
}

int LibraryWindow::sidebarWidth() const
{
    return qRound(m_sidebarWidth.currentValue().toDouble());
}

void LibraryWindow::showSidebarLayout()
{
    auto* sidebar = qobject_cast<LibrarySidebar*>(m_sidebar.data());
    if (sidebar && sidebar->collapsed() != sidebarShownCollapsed())
        sidebar->setCollapsed(sidebarShownCollapsed());
}

void LibraryWindow::followCollapsed(bool animated)
{
    const bool collapsed = sidebarCollapsed();
    m_narrow = narrow();
    // The title names what the next press does.
    m_sidebarAction->setText(collapsed ? QStringLiteral("Show Sidebar") : QStringLiteral("Hide Sidebar"));
    // While the window is too narrow for the whole sidebar, expanding it could show nothing.
    m_expand->setShown(collapsed && !m_narrow, animated);
    showSidebarLayout();
    const double width = sidebarShownCollapsed() ? kCollapsedSidebarWidth : kSidebarWidth;
    if (animated && m_sidebarWidth.currentValue().isValid()) {
        m_motion.animate(m_sidebarWidth, width, Motion::place());
    } else {
        m_sidebarWidth.stop();
        m_sidebarWidth.setStartValue(width);
        m_sidebarWidth.setEndValue(width);
        m_sidebarWidth.setCurrentTime(0);
    }
    layoutPanes();
}

void LibraryWindow::setSidebar(QWidget* sidebar)
{
    replace(m_sidebar, sidebar);
    if (m_sidebar)
        Design::forceScheme(m_sidebar, ColorScheme::Dark);
    showSidebarLayout();
}

void LibraryWindow::setContent(QWidget* content)
{
    replace(m_content, content);
}

void LibraryWindow::setInspector(QWidget* inspector)
{
    replace(m_inspector, inspector);
}

QWidget* LibraryWindow::takeInspector()
{
    QWidget* taken = m_inspector;
    if (!taken)
        return nullptr;
    m_inspector = nullptr;
    taken->hide();
    layoutPanes();
    return taken;
}

void LibraryWindow::replace(QPointer<QWidget>& slot, QWidget* widget)
{
    if (slot == widget)
        return;
    QWidget* old = slot.data();
    slot = widget;
    if (widget) {
        widget->setParent(this);
        layoutPanes();
        if (&slot != &m_inspector || holdsInspector())
            widget->show();
    }
    // The pane that takes the place of the one holding the keyboard takes it at its home before the old one is
    // hidden: hiding it first would hand the focus on along the Tab chain (to the sidebar's first button), and a
    // screen reader would announce that on the way.
    const QWidget* focus = QApplication::focusWidget();
    if (old && focus && old->isAncestorOf(focus))
        if (QWidget* to = KeyActivation::focusIn(widget, nullptr))
            to->setFocus(Qt::OtherFocusReason);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // The expand button lies over the content.
    m_expand->raise();
    layoutPanes();
}

void LibraryWindow::crossFade()
{
    if (!isVisible() || m_motion.reduced())
        return;
    new FadeOverlay(grab(), m_motion, this);
}

void LibraryWindow::dragsWindow(QWidget* area)
{
    area->installEventFilter(new WindowDrag(area));
}

void LibraryWindow::layoutPanes()
{
    const int sidebar = sidebarWidth();
    // One point of hairline between the sidebar and the content.
    const int contentLeft = sidebar + 1;
    // An inspector the window cannot hold stays in its place, hidden, until the window widens again.
    const bool inspectorShown = m_inspector && holdsInspector();
    if (m_inspector && m_inspector->isHidden() == inspectorShown)
        m_inspector->setVisible(inspectorShown);
    const int inspector = inspectorShown ? kInspectorWidth : 0;
    const int contentWidth = qMax(0, width() - contentLeft - inspector);
    // The problem strip stands above the content, over the content's width alone.
    int top = 0;
    if (!m_problem->isHidden()) {
        m_problem->setGeometry(contentLeft, kProblemTop, contentWidth, m_problem->heightForWidth(contentWidth));
        m_problem->raise();
        top = m_problem->geometry().bottom() + 1;
    }
    if (m_sidebar)
        m_sidebar->setGeometry(0, 0, sidebar, height());
    if (m_content)
        m_content->setGeometry(contentLeft, top, contentWidth, height() - top);
    if (inspectorShown)
        m_inspector->setGeometry(width() - inspector, 0, inspector, height());
    m_expand->move(QPoint(contentLeft, top) + kExpandAt);
    // Every pane bar under the expand button makes room for it, while it shows.
    const QRect floating = m_expand->shown() ? QRect(m_expand->pos(), m_expand->sizeHint()) : QRect();
    if (property(PaneBar::kFloatingControlProperty).toRect() != floating) {
        setProperty(PaneBar::kFloatingControlProperty, floating);
        for (QWidget* header : findChildren<QWidget*>()) {
            if (!qobject_cast<PaneBar*>(header) && !header->property(PaneBar::kMakesRoomProperty).toBool())
                continue;
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(header, &relayout);
        }
    }
    update();
}

void LibraryWindow::setProblem(const std::optional<QString>& problem)
{
    m_problem->setText(problem.value_or(QString()));
    if (problem.has_value() == !m_problem->isHidden())
        return;
    m_problem->setVisible(problem.has_value());
    layoutPanes();
}

void LibraryWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A screen reader follows the active window: a problem that stood before the window came forward is told
    // once it is there to be heard, each time it comes forward again.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow() && !m_problemTold)
        Announcer::showAgain(m_problem);
    m_problemTold = isActiveWindow();
}

void LibraryWindow::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.fillRect(rect(), look(DS::window));
    // The sidebar is dark in both appearances, also where no sidebar pane draws yet.
    const int sidebar = sidebarWidth();
    painter.fillRect(QRect(0, 0, sidebar, height()), look(DS::sidebar));
    painter.fillRect(QRect(sidebar, 0, 1, height()), look(DS::hairline));
}

void LibraryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A desktop's tiling moves the edge at once; the sidebar follows it without a spring.
    if (narrow() != m_narrow)
        followCollapsed(false);
    else
        layoutPanes();
}

void LibraryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Here, not in an event posted from here: the window system's expose, and with it the first paint, may come
    // before any posted event.
    FirstPaint::prepare(*this);
    emit visibilityChanged(true);
}

void LibraryWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}
