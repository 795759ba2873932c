#include "toasts/view/TopPanel.h"

#include "design/DuoIcon.h"
#include "toasts/Compositor.h"
#include "toasts/view/LiquidToastView.h"
#include "toasts/view/ToastCard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

TopPanel::TopPanel(const Motion& motion, const Clock& clock, Scheduler& scheduler)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint | Qt::BypassWindowManagerHint),
      m_motion(motion), m_clock(clock), m_scheduler(scheduler), m_fade(this, "windowOpacity")
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_fade, &QPropertyAnimation::finished, this, [this] {
        if (auto done = std::exchange(m_fadeDone, {}))
            done();
    });
}

TopPanel::~TopPanel() = default;

QScreen* TopPanel::workScreen(const std::optional<QRect>& activeOutput, const std::optional<QRect>& activeWindow,
                              const QPoint& pointer)
{
    for (const std::optional<QRect>& frame : {activeOutput, activeWindow}) {
        if (!frame || frame->isEmpty())
            continue;
        const QPoint centre = frame->center();
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect logical = screen->geometry();
            if (QRect(logical.topLeft(), logical.size() * screen->devicePixelRatio()).contains(centre))
                return screen;
        }
    }
    if (QScreen* screen = QGuiApplication::screenAt(pointer))
        return screen;
    return QGuiApplication::primaryScreen();
}

std::optional<ToastScreen> TopPanel::mainScreen() const
{
    const QScreen* screen = workScreen(m_activeOutput ? m_activeOutput() : std::nullopt,
                                       m_activeWindow ? m_activeWindow() : std::nullopt, QCursor::pos());
    if (!screen)
        return std::nullopt;
    const QRectF frame = screen->geometry();
    const QRectF available = screen->availableGeometry();
    // No camera housing on this desktop: the drop grows out of the top edge, or out of a panel the desktop
    // reserves along it.
    return ToastScreen{frame, available, NotchMetrics::measure({frame, available, 0, {}, {}})};
}

void TopPanel::create()
{
    // Makes the native window now, hidden, so the first toast does not wait for it.
    winId();
}

void TopPanel::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->hide();
    m_content = content;
    m_content->setParent(this);
    m_content->move(0, 0);
    m_content->show();
}

void TopPanel::showStage(const LiquidStage& stage)
{
    if (!m_stageView) {
        m_stageView = new LiquidToastView(stage, m_clock, this);
        m_stageView->setHeard(windowOpacity() > 0);
        connect(m_stageView, &LiquidToastView::clickableRectChanged, this, &TopPanel::updateInput);
        connect(m_stageView, &LiquidToastView::framePainted, this, [this] {
            if (!m_composited)
                updateInput();
        });
    }
    setContent(m_stageView);
    if (m_card)
        std::exchange(m_card, nullptr)->deleteLater();
    updateInput();
}

QSizeF TopPanel::showCard(const ToastContent& content, std::function<void()> onUndo)
{
    ToastCard* old = m_card;
    m_card = new ToastCard(content, std::move(onUndo), m_motion, m_clock, m_scheduler, this);
    m_card->setFades(m_composited);
    m_card->hide();
    connect(m_card, &ToastCard::drawnChanged, this, [this] {
        if (!m_composited)
            updateInput();
    });
    setContent(m_card);
    if (old)
        old->deleteLater();
    updateInput();
    return m_card->sizeHint();
}

void TopPanel::setFrame(const QRectF& frame, bool redrawNow)
{
    setGeometry(frame.toAlignedRect());
    if (m_content && m_content == m_card)
        m_card->resize(size());
    if (redrawNow)
        repaint();
}

void TopPanel::setAlpha(double alpha)
{
    setWindowOpacity(alpha);
    // What cannot be seen is not read out either (the warm-up drop).
    if (m_stageView)
        m_stageView->setHeard(alpha > 0);
    if (isVisible())
        drawUnseen();
    updateInput();
}

void TopPanel::drawUnseen()
{
    // Without a compositor a transparent window is cut to nothing and may never be exposed: what it shows (the
    // warm-up drop) is drawn off screen instead, so the first real toast still finds everything drawn once.
    if (windowOpacity() <= 0 && !m_composited && m_content)
        m_content->grab();
}

void TopPanel::fadeOut(std::chrono::milliseconds duration, std::function<void()> done)
{
    stopFade();
    m_fadeDone = std::move(done);
    m_fade.setDuration(int(duration.count()));
    m_fade.setStartValue(windowOpacity());
    m_fade.setEndValue(0.0);
    m_fade.start();
}

void TopPanel::stopFade()
{
    // A stopped fade never calls its completion: the presentation that stopped it owns the window now.
    m_fadeDone = {};
    m_fade.stop();
}

void TopPanel::setTakesInput(bool takesInput)
{
    m_takesInput = takesInput;
    updateInput();
}

QRect TopPanel::inputRect() const
{
    if (!m_takesInput || !m_content)
        return {};
    if (m_content == m_stageView)
        return m_stageView->clickableRect();
    if (m_card)
        return m_card->cardRect().toAlignedRect();
    return {};
}

QRegion TopPanel::drawnRegion() const
{
    if (m_content && m_content == m_stageView)
        return m_stageView->drawnRegion().translated(m_stageView->pos());
    if (m_content && m_content == m_card)
        return m_card->drawnRegion().translated(m_card->pos());
    return {};
}

QRegion TopPanel::maskFor(bool composited, double alpha, const QRect& clickable, const QRegion& drawn)
{
    if (composited)
        return clickable;
    if (alpha <= 0 || drawn.isEmpty())
        return QRegion(-1, -1, 1, 1);
    return drawn;
}

void TopPanel::updateInput()
{
    const QRect area = inputRect();
    // Transparent for input means every click reaches the window below; otherwise the window is cut to the
    // toast, so the clear space around it passes clicks through as well.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, area.isEmpty());
    // Under a compositor the clear pixels show what lies behind, and a cut would take the card's shadow, its
    // round corners and the part of its entrance above its final edge with it: the input shape alone keeps
    // the clicks to the toast, where the window system has one.
    if (m_composited && !area.isEmpty() && m_compositor) {
        const qreal ratio = devicePixelRatioF();
        const QRect device(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
                           QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
        if (m_compositor->setInputArea(winId(), device)) {
            clearMask();
            return;
        }
    }
    if (!m_composited && m_content && m_content == m_stageView && windowOpacity() > 0)
        m_stageView->prepareOutline();
    const QRegion cut = maskFor(m_composited, windowOpacity(), area, m_composited ? QRegion() : drawnRegion());
    if (cut.isEmpty())
        clearMask();
    else
        setMask(cut);
}

void TopPanel::orderFront()
{
    const bool composited = !m_compositor || m_compositor->running();
    if (composited != m_composited) {
        m_composited = composited;
        if (m_card)
            m_card->setFades(composited);
    }
    // Cut before the window maps, so that it never shows a black frame.
    updateInput();
    show();
    raise();
    drawUnseen();
}

void TopPanel::orderOut()
{
    hide();
}

void TopPanel::prepareIcons(const QStringList& names)
{
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    for (const QString& name : names) {
        if (DuoIcon::shared().exists(name))
            DuoIcon::shared().image(name, 21, ratio);
    }
}
