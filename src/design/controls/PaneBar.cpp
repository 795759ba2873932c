#include "design/controls/PaneBar.h"

#include "base/ShownText.h"
#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/RowPaint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

namespace {

constexpr const auto& kPaneBar = DS::Style::paneBar;
const QString kJoin = QStringLiteral(" · ");

} // namespace

PaneBar::PaneBar(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(kPaneBar.height));
    // paintEvent fills the whole bar: what lies behind it is not drawn again when its texts change.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(title);
}

QFont PaneBar::titleFont()
{
    return kPaneBar.title.font();
}

QFont PaneBar::subtitleFont()
{
    return kPaneBar.subtitle.font();
}

void PaneBar::setIcon(const QString& name, ColorPair color)
{
    // Set again after every change of the library: the bar is laid out and drawn only when the icon changed.
    if (name == m_icon && color == m_iconColor)
        return;
    m_icon = name;
    m_iconColor = color;
    place();
    update();
}

void PaneBar::setTitle(const QString& title)
{
    m_title = title;
    m_titleAdvance = -1;
    setAccessibleName(title);
    place();
    update();
}

void PaneBar::setSubtitle(const QString& subtitle)
{
    // Only the texts' part of the bar is drawn again (see place()): a count that changes with every change of
    // the library leaves the controls as they are.
    m_subtitle = subtitle;
    place();
}

void PaneBar::setLeading(QWidget* button)
{
    delete m_leading;
    m_leading = button;
    if (button) {
        button->setParent(this);
        // Its showing and hiding moves the title, so the bar hears of it.
        button->installEventFilter(this);
    }
    place();
}

void PaneBar::setTrailing(QWidget* controls)
{
    delete m_trailing;
    m_trailing = controls;
    if (controls) {
        controls->setParent(this);
        controls->show();
    }
    place();
}

QString PaneBar::fitted(const QString& subtitle, const QFontMetricsF& metrics, double room)
{
    if (metrics.horizontalAdvance(subtitle) <= room)
        return subtitle;
    const QString first = firstFact(subtitle);
    if (metrics.horizontalAdvance(first) <= room)
        return first;
    return {};
}

double PaneBar::titleGroupWidth() const
{
    const double icon = m_icon.isEmpty() ? 0 : kPaneBar.icon + kPaneBar.iconGap;
    // Measured once per title: the bar is placed again at every change of the count beside it.
    if (const QFont font = titleFont(); m_titleAdvance < 0 || font != m_titleAdvanceFont) {
        m_titleAdvance = std::ceil(QFontMetricsF(font).horizontalAdvance(m_title));
        m_titleAdvanceFont = font;
    }
    return icon + m_titleAdvance;
}

QSize PaneBar::sizeHint() const
{
    return minimumSizeHint();
}

QSize PaneBar::minimumSizeHint() const
{
    // The title keeps its least width and the controls their own minimum; the subtitle gives way entirely.
    double w = 2 * kPaneBar.padding + titleLeast() + kPaneBar.spacing + kPaneBar.minGap;
    if (m_leading && !m_leading->isHidden())
        w += std::max(m_leading->sizeHint().width(), m_leading->width()) + kPaneBar.spacing;
    if (m_trailing)
        w += kPaneBar.spacing + m_trailing->minimumSizeHint().width();
    return {int(std::ceil(w)), int(kPaneBar.height)};
}

double PaneBar::titleLeast() const
{
    return std::min(titleGroupWidth(), (m_icon.isEmpty() ? 0 : kPaneBar.icon + kPaneBar.iconGap) + kPaneBar.titleLeast);
}

QString PaneBar::firstFact(const QString& subtitle)
{
    const qsizetype join = subtitle.indexOf(kJoin);
    return join < 0 ? subtitle : subtitle.left(join);
}

double PaneBar::clearLeft(const QWidget* widget, double padding)
{
    // A control the window floats over its panes (the collapsed sidebar's expand button) never covers the
    // title.
    const QRect floating = widget->window()->property(kFloatingControlProperty).toRect();
    const QRect mine(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    if (!floating.isEmpty() && floating.intersects(mine))
        return std::max(padding, double(floating.right() + 1 - mine.left()) + kPaneBar.spacing);
    return padding;
}

void PaneBar::place()
{
    const QRectF titleBefore = m_titleRect;
    const QRectF subtitleBefore = m_subtitleRect;
    const QString shownBefore = m_shownSubtitle;
    double x = clearLeft(this, kPaneBar.padding);
    if (m_leading && !m_leading->isHidden()) {
        const QSize size = m_leading->sizeHint().isValid() ? m_leading->sizeHint() : m_leading->size();
        m_leading->setGeometry(int(x), int((kPaneBar.height - size.height()) / 2), size.width(), size.height());
        x += size.width() + kPaneBar.spacing;
    }
    const double right = width() - kPaneBar.padding;
    const double wanted = m_trailing ? m_trailing->sizeHint().width() : 0;
    const double least = m_trailing ? m_trailing->minimumSizeHint().width() : 0;
    // The title, the subtitle and the controls share what the gaps leave.
    const double room = right - x - kPaneBar.spacing - kPaneBar.minGap - (m_trailing ? kPaneBar.spacing : 0);
    const QFontMetricsF metrics(subtitleFont());
    const double title = titleGroupWidth();
    const double whole = metrics.horizontalAdvance(m_subtitle);
    const QString firstText = firstFact(m_subtitle);
    const double first = firstText.size() == m_subtitle.size() ? whole : metrics.horizontalAdvance(firstText);
    // The texts come first, in their order of rank: the title with the whole subtitle, else with its first fact
    // (the count); the controls shrink towards their least (a narrower search field, then their compact form)
    // to make that room. Only then is the title shortened, down to its least, before the count goes.
    const double texts = title + whole + least <= room ? title + whole : title + first;
    const double trailing = m_trailing ? std::clamp(room - texts, least, std::max(least, wanted)) : 0;
    const double textRoom = std::max(0.0, room - trailing);
    double titleWidth = title;
    if (title + first > textRoom)
        titleWidth = textRoom - first >= titleLeast() ? textRoom - first : std::min(title, textRoom);
    m_titleRect = QRectF(x, 0, titleWidth, kPaneBar.height);
    const double subtitleLeft = m_titleRect.right() + kPaneBar.spacing;
    const double subtitleRoom = textRoom - titleWidth;
    // As fitted() chooses, from the widths already measured.
    m_shownSubtitle = subtitleRoom <= 0       ? QString()
                      : whole <= subtitleRoom ? m_subtitle
                      : first <= subtitleRoom ? firstText
                                              : QString();
    m_subtitleRect = QRectF(subtitleLeft, 0, std::max(0.0, subtitleRoom), kPaneBar.height);
    if (m_trailing) {
        const double h = std::min<double>(kPaneBar.height, m_trailing->sizeHint().height());
        m_trailing->setGeometry(int(std::round(right - trailing)), int((kPaneBar.height - h) / 2),
                                int(std::round(trailing)), int(h));
    }
    // The layout above hears only of a change of the least size, which the subtitle never makes.
    if (const QSize leastSize = minimumSizeHint(); leastSize != m_leastSize) {
        m_leastSize = leastSize;
        updateGeometry();
    }
    // The texts are drawn again where they were and where they are now; the controls draw themselves, and a
    // control that moved uncovers the bar by itself.
    const auto redraw = [this](const QRectF& before, const QRectF& now) {
        update(before.united(now).adjusted(-1, 0, 1, 0).toAlignedRect());
    };
    if (m_titleRect != titleBefore)
        redraw(titleBefore, m_titleRect);
    if (m_subtitleRect != subtitleBefore || m_shownSubtitle != shownBefore)
        redraw(subtitleBefore, m_subtitleRect);
}

bool PaneBar::event(QEvent* event)
{
    // A control that grew or shrank (the search field opening) asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

bool PaneBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_leading && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        place();
    return QWidget::eventFilter(watched, event);
}

void PaneBar::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void PaneBar::mousePressEvent(QMouseEvent* event)
{
    // Presses on the controls never get here; the rest of the bar is the window's handle.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void PaneBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    painter.fillRect(rect(), look(DS::window));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), look(DS::line));

    double x = m_titleRect.left();
    if (!m_icon.isEmpty()) {
        RowPaint::icon(painter, QRectF(x, (kPaneBar.height - kPaneBar.icon) / 2, kPaneBar.icon, kPaneBar.icon), m_icon,
                       look(m_iconColor));
        x += kPaneBar.icon + kPaneBar.iconGap;
    }
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    // A folder's or browser's name: drawn isolated, shortened with an ellipsis when the bar is narrow.
    const double titleRoom = m_titleRect.right() - x + 1;
    painter.drawText(QRectF(x, 0, titleRoom, kPaneBar.height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(titleFont()).elidedText(ShownText::oneLine(m_title), Qt::ElideRight, titleRoom));
    if (!m_shownSubtitle.isEmpty()) {
        painter.setFont(subtitleFont());
        painter.setPen(look(DS::muted));
        painter.drawText(m_subtitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shownSubtitle);
    }
}
