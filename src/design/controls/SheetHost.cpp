#include "design/controls/SheetHost.h"

#include "design/ControlStyles.h"
#include "design/Design.h"
#include "design/Look.h"
#include "design/controls/Sheet.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

// The wash under one sheet: it dims what lies below, casts the sheet's shadow, takes the clicks, and once the
// sheet is answered fades out with the sheet's picture.
class SheetScrim final : public QWidget
{
public:
    SheetScrim(Sheet* sheet, QWidget* host) : QWidget(host), m_sheet(sheet)
    {
        setGeometry(host->rect());
        m_progress.setStartValue(0.0);
        m_progress.setEndValue(0.0);
        m_progress.setCurrentTime(0);
        connect(&m_progress, &QVariantAnimation::valueChanged, this, [this] { follow(); });
    }

    double progress() const { return m_progress.currentValue().toDouble(); }
    bool leaving() const { return m_leaving; }
    Sheet* sheet() const { return m_sheet; }

    // Where the sheet rests; it slides towards it while it comes.
    void setTarget(const QRect& target)
    {
        m_target = target;
        follow();
    }

    void come(const Motion* motion)
    {
        if (motion && !motion->reduced() && m_sheet) {
            auto* effect = new QGraphicsOpacityEffect(m_sheet);
            effect->setOpacity(0);
            m_sheet->setGraphicsEffect(effect);
        }
        run(motion, 1.0, Motion::snappy());
    }

    // The sheet has been hidden: its picture leaves in its place.
    void leave(const Motion* motion, const QPixmap& picture, std::function<void()> gone)
    {
        m_leaving = true;
        m_picture = picture;
        m_gone = std::move(gone);
        connect(&m_progress, &QVariantAnimation::finished, this, [this] { finish(); });
        run(motion, 0.0, Motion::quick());
        if (m_progress.state() != QAbstractAnimation::Running)
            finish();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double p = progress();
        if (p <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.setOpacity(p);
        painter.fillRect(rect(), look(DS::sheetScrim));
        const QRectF shown = shownRect();
        const QPainterPath shape = Shapes::rounded(shown, DS::Style::sheet.radius);
        Shadow::paint(painter, shape, {look(DS::sheetShadow), 40, QPointF(0, 14)});
        if (m_leaving && !m_picture.isNull())
            painter.drawPixmap(shown.topLeft(), m_picture);
    }
    // Nothing under the wash takes a click, a wheel or a menu.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

private:
    QRectF shownRect() const { return QRectF(m_target).translated(0, -(1 - progress()) * SheetHost::kSlide); }

    void run(const Motion* motion, double to, const MotionCurve& curve)
    {
        if (motion) {
            motion->animate(m_progress, to, curve);
        } else {
            m_progress.stop();
            m_progress.setStartValue(to);
            m_progress.setEndValue(to);
            m_progress.setCurrentTime(0);
        }
        follow();
    }

    void follow()
    {
        const double p = progress();
        if (m_sheet && !m_leaving) {
            m_sheet->move(shownRect().topLeft().toPoint());
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_sheet->graphicsEffect())) {
                // The effect renders the sheet through a picture: it goes as soon as the sheet is in place.
                if (p >= 1)
                    m_sheet->setGraphicsEffect(nullptr);
                else
                    effect->setOpacity(std::clamp(p, 0.0, 1.0));
            }
        }
        update();
    }

    void finish()
    {
        if (!m_gone)
            return;
        auto gone = std::move(m_gone);
        m_gone = nullptr;
        gone();
    }

    QPointer<Sheet> m_sheet;
    QRect m_target;
    QVariantAnimation m_progress;
    QPixmap m_picture;
    std::function<void()> m_gone;
    bool m_leaving = false;
};

namespace {

constexpr auto kHostName = "sheetHost";

// The size a sheet asks for: its fixed size, or its layout's at its width.
QSize sheetSize(const Sheet* sheet)
{
    QSize hint = sheet->sizeHint();
    if (!hint.isValid())
        hint = sheet->size();
    int width = sheet->minimumWidth() == sheet->maximumWidth() ? sheet->minimumWidth() : hint.width();
    int height = sheet->hasHeightForWidth() ? sheet->heightForWidth(width) : hint.height();
    if (sheet->minimumHeight() == sheet->maximumHeight())
        height = sheet->minimumHeight();
    return {std::max(width, 1), std::max(height, 1)};
}

QWidget* firstFocusable(QWidget* sheet)
{
    const QList<QWidget*> children = sheet->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(sheet) && child->isEnabled())
            return child;
    }
    return sheet;
}

} // namespace

SheetHost::SheetHost(QWidget* window) : QWidget(window), m_window(window)
{
    setObjectName(QLatin1String(kHostName));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    hide();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &SheetHost::focusChanged);
}

SheetHost* SheetHost::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (SheetHost* host = find(window))
        return host;
    return new SheetHost(window);
}

SheetHost* SheetHost::find(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<SheetHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly);
}

Sheet* SheetHost::current(const QWidget* widget)
{
    const SheetHost* host = find(widget);
    return host ? host->top() : nullptr;
}

Sheet* SheetHost::top() const
{
    for (auto level = m_levels.crbegin(); level != m_levels.crend(); ++level)
        if (level->sheet)
            return level->sheet;
    return nullptr;
}

QRect SheetHost::placement(const QSize& window, const QSize& sheet)
{
    const int x = (window.width() - sheet.width()) / 2;
    // A little above the middle, as a question is read; never above the window's top.
    const int y = std::max(0, int(std::lround((window.height() - sheet.height()) * 0.4)));
    return {QPoint(x, y), sheet};
}

const Motion* SheetHost::motion() const
{
    if (m_motion)
        return m_motion;
    const Design* design = Design::installed();
    return design ? &design->motion() : nullptr;
}

void SheetHost::present(Sheet* sheet)
{
    // The focus returns to where it was; asked from a menu, to where the window's focus was under the menu.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_window)
        focused = m_window->focusWidget();
    auto* scrim = new SheetScrim(sheet, this);
    m_scrims.append(scrim);
    m_levels.append({sheet, scrim, focused});
    setGeometry(m_window->rect());
    show();
    raise();
    scrim->show();
    sheet->setParent(this);
    sheet->installEventFilter(this);
    place(sheet);
    sheet->show();
    sheet->raise();
    scrim->come(motion());
    focusInto(sheet);
    emit sheetsChanged();
}

void SheetHost::dismiss(Sheet* sheet)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_levels.size(); ++i)
        if (m_levels.at(i).sheet == sheet)
            index = i;
    if (index < 0)
        return;
    const Level level = m_levels.takeAt(index);
    sheet->removeEventFilter(this);
    sheet->setGraphicsEffect(nullptr);
    const QPixmap picture = isVisible() && sheet->isVisible() ? sheet->grab() : QPixmap();
    // The focus goes back where it was, into the sheet below or to the widget that had it, before the sheet
    // hides: hiding the focused sheet first would hand the focus to the window's next control, and a reader
    // would announce that stop on the way.
    if (Sheet* below = top())
        focusInto(below);
    else if (level.focusBefore && level.focusBefore->isVisible() && level.focusBefore->isEnabled())
        level.focusBefore->setFocus(Qt::OtherFocusReason);
    sheet->hide();
    QPointer<SheetScrim> scrim(level.scrim);
    scrim->leave(motion(), picture, [this, scrim] {
        if (scrim)
            scrimGone(scrim);
    });
    emit sheetsChanged();
}

void SheetHost::scrimGone(SheetScrim* scrim)
{
    m_scrims.removeAll(scrim);
    scrim->hide();
    scrim->deleteLater();
    if (m_scrims.isEmpty())
        hide();
}

void SheetHost::place(Sheet* sheet)
{
    if (m_placing)
        return;
    m_placing = true;
    const QRect target = placement(size(), sheetSize(sheet));
    if (sheet->size() != target.size())
        sheet->resize(target.size());
    for (const Level& level : std::as_const(m_levels))
        if (level.sheet == sheet)
            level.scrim->setTarget(target);
    m_placing = false;
}

void SheetHost::focusInto(Sheet* sheet)
{
    QWidget* focus = sheet->focusWidget();
    if (!focus || !sheet->isAncestorOf(focus) || !focus->isVisible())
        focus = firstFocusable(sheet);
    focus->setFocus(Qt::OtherFocusReason);
}

void SheetHost::focusChanged(QWidget* old, QWidget* now)
{
    Sheet* sheet = top();
    if (!sheet || !now || now->window() != m_window || now == sheet || sheet->isAncestorOf(now))
        return;
    // The window is modal to its sheet: the focus does not leave it (Tab past its last control wraps).
    if (old && sheet->isAncestorOf(old) && old->isVisible())
        old->setFocus(Qt::TabFocusReason);
    else
        focusInto(sheet);
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_window->rect());
            for (SheetScrim* scrim : std::as_const(m_scrims))
                scrim->setGeometry(rect());
            for (const Level& level : std::as_const(m_levels))
                if (level.sheet)
                    place(level.sheet);
            break;
        case QEvent::ChildAdded:
            // Panes added later would lie over the sheets: the host goes back on top once they are in.
            if (isVisible())
                QTimer::singleShot(0, this, [this] {
                    if (isVisible())
                        raise();
                });
            break;
        case QEvent::Close:
            // The desktop's close waits for the sheet's answer; the application's own (quitting) does not.
            if (top() && event->spontaneous()) {
                event->ignore();
                QApplication::beep();
                focusInto(top());
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
    auto* sheet = qobject_cast<Sheet*>(watched);
    if (sheet && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        place(sheet);
    return false;
}
