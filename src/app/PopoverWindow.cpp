#include "app/PopoverWindow.h"

#include "app/WaylandSession.h"
#include "base/Clock.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Stands in for the popover's content until the application gives it its own.
class Placeholder final : public QWidget
{
public:
    explicit Placeholder(QWidget* parent) : QWidget(parent) { setFixedSize(384, 160); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.fillRect(rect(), look(DS::floating));
        painter.setPen(look(DS::quiet));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Brambin"));
    }
};

} // namespace

PopoverWindow::Closing PopoverWindow::sessionClosing()
{
    return waylandSession() ? Closing::OnFocusLost : Closing::OnClickOutside;
}

namespace {

Qt::WindowFlags flagsFor(PopoverWindow::Closing closing)
{
    // A tool window stays out of the task bar; without a frame the window manager draws nothing around it.
    // Above others, it is not hidden behind the window it opened over should the compositor keep the focus
    // there.
    if (closing == PopoverWindow::Closing::OnFocusLost)
        return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Popup | Qt::FramelessWindowHint;
}

} // namespace

PopoverWindow::PopoverWindow(const Clock& clock, Closing closing, QWidget* parent)
    : QWidget(parent, flagsFor(closing)), m_clock(clock), m_closing(closing)
{
    setWindowTitle(QLatin1String(kTitle));
    setObjectName(QStringLiteral("popover"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setContent(new Placeholder(this));
}

void PopoverWindow::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content.data();
    m_content = content;
    if (content)
        layout()->addWidget(content);
    fitContent();
}

void PopoverWindow::fitContent()
{
    layout()->activate();
    adjustSize();
    // Shown above an icon at the bottom of the screen, a window that shrinks must still end at the icon.
    if (isVisible())
        move(placement(m_icon, m_pointer, size(), availableArea()));
}

QRect PopoverWindow::availableArea() const
{
    const QScreen* screen = QGuiApplication::screenAt(m_icon.isEmpty() ? m_pointer : m_icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
}

namespace {

// The icon, else the pointer, else the top right corner just above the free area (under a top panel).
QRect anchorOf(const QRect& icon, const QPoint& pointer, const QRect& available)
{
    if (!icon.isEmpty())
        return icon;
    if (!pointer.isNull())
        return QRect(pointer, QSize(1, 1));
    return QRect(available.right(), available.top() - 1, 1, 1);
}

// Below an anchor in the upper half of the screen, above one in the lower half.
bool opensBelow(const QRect& anchor, const QRect& available)
{
    return anchor.center().y() < available.center().y();
}

} // namespace

int PopoverWindow::heightLimit(const QRect& icon, const QPoint& pointer, const QRect& available)
{
    const QRect anchor = anchorOf(icon, pointer, available);
    const int room = opensBelow(anchor, available)
                         ? available.bottom() - anchor.bottom() - 2 * DS::Style::popover.iconGap
                         : anchor.top() - available.top() - 2 * DS::Style::popover.iconGap;
    return std::min(room, available.height() - 2 * DS::Style::popover.iconGap);
}

QPoint PopoverWindow::placement(const QRect& icon, const QPoint& pointer, const QSize& size, const QRect& available)
{
    const QRect anchor = anchorOf(icon, pointer, available);
    int x = anchor.center().x() - size.width() / 2;
    if (icon.isEmpty() && pointer.isNull())
        x = available.right() + 1 - DS::Style::popover.iconGap - size.width();
    int y = opensBelow(anchor, available) ? anchor.bottom() + 1 + DS::Style::popover.iconGap
                                          : anchor.top() - DS::Style::popover.iconGap - size.height();
    x = qBound(available.left(), x, qMax(available.left(), available.right() + 1 - size.width()));
    y = qBound(available.top(), y, qMax(available.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

void PopoverWindow::showAt(const QRect& icon, const QPoint& pointer)
{
    if (m_makeContent)
        std::exchange(m_makeContent, nullptr)();
    m_icon = icon;
    m_pointer = pointer;
    const QRect available = availableArea();
    emit heightLimitChanged(heightLimit(icon, pointer, available));
    fitContent();
    move(placement(icon, pointer, size(), available));
    show();
    raise();
    activateWindow();
}

void PopoverWindow::toggle(const QRect& icon, const QPoint& pointer)
{
    if (isVisible()) {
        hide();
        return;
    }
    if (m_closedAt.isValid() && m_closedAt.msecsTo(m_clock.now()) < kReopenGuardMs)
        return;
    showAt(icon, pointer);
}

void PopoverWindow::mousePressEvent(QMouseEvent* event)
{
    // The press that closes the window may be the one on the tray icon, which toggles it right after.
    if (!rect().contains(event->position().toPoint()))
        m_closedAt = m_clock.now();
    QWidget::mousePressEvent(event);
}

bool PopoverWindow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        fitContent();
    // The window closes when the focus goes elsewhere, but not to a menu of its content's own, open over it.
    if (event->type() == QEvent::WindowDeactivate && m_closing == Closing::OnFocusLost && isVisible() &&
        !QApplication::activePopupWidget()) {
        m_closedAt = m_clock.now();
        hide();
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show)
        emit appeared();
    return handled;
}
