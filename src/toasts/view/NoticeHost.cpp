#include "toasts/view/NoticeHost.h"

#include "design/Announcer.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Frosted.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/CountdownRing.h"
#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"
#include "toasts/view/NoticeCapsule.h"
#include "toasts/view/SoftShadow.h"
#include "toasts/view/UndoHitArea.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <algorithm>
#include <utility>

namespace {

constexpr const auto& kNoticeCapsule = DS::Style::noticeCapsule;

QFont textFont()
{
    QFont font;
    Fonts::setSize(font, DS::Type::body);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont undoFont()
{
    return UndoHitArea::labelFont(12.5);
}

double undoWidth()
{
    return kNoticeCapsule.spacing + kNoticeCapsule.undoPadding +
           QFontMetricsF(undoFont()).horizontalAdvance(QStringLiteral("Undo")) + kNoticeCapsule.ringGap +
           CountdownRing::kFrame;
}

// Where the capsule of `rect` draws its Undo label, and the countdown ring after it.
QRectF undoLabelRect(const QRectF& rect)
{
    const double textRight = rect.right() - kNoticeCapsule.trailing - undoWidth();
    const double left = textRight + kNoticeCapsule.spacing + kNoticeCapsule.undoPadding;
    return {left, rect.top(), QFontMetricsF(undoFont()).horizontalAdvance(QStringLiteral("Undo")), rect.height()};
}

QRectF ringRect(const QRectF& rect)
{
    return {undoLabelRect(rect).right() + kNoticeCapsule.ringGap, rect.center().y() - CountdownRing::kFrame / 2,
            CountdownRing::kFrame, CountdownRing::kFrame};
}

} // namespace

NoticeHost::NoticeHost(QWidget* window, NoticeModel& notices, const Clock& clock, double bottom)
    : QWidget(window), m_window(window), m_notices(notices), m_clock(clock), m_bottom(bottom),
      m_hit(new NoticeCapsule(window)), m_undo(new UndoHitArea(m_hit)), m_said(new Announcer(window)),
      m_ticker(new FrameTicker(this, nullptr, [this] { return moving(); }))
{
    connect(m_ticker, &FrameTicker::framed, this, &NoticeHost::frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_hit->setObjectName(QStringLiteral("noticeCapsule"));
    m_undo->setObjectName(QStringLiteral("undo"));
    m_said->setObjectName(QStringLiteral("noticeSaid"));
    m_hit->setAttribute(Qt::WA_NoSystemBackground);
    m_hit->hide();
    // Undo is reached with Tab like any button, and from anywhere in the window with Ctrl+Z while a notice
    // offers it (a text field being edited keeps Ctrl+Z for its own text).
    m_undo->setFocusPolicy(Qt::TabFocus);
    connect(m_undo, &QAbstractButton::clicked, this, &NoticeHost::undo);
    auto* undoKey = new QShortcut(QKeySequence::Undo, window);
    undoKey->setContext(Qt::WindowShortcut);
    connect(undoKey, &QShortcut::activated, this, &NoticeHost::undo);
    connect(&m_notices, &NoticeModel::currentChanged, this, &NoticeHost::currentChanged);
    window->installEventFilter(this);
    m_undo->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == m_undo && old && old != m_undo && old->window() == m_undo->window())
            m_cameFrom = old;
        // The keyboard can come back to the window after the notice showed (a menu closing hands it back to
        // the list): Undo follows it there, so the first Tab still reaches it.
        if (now == m_undo)
            m_undoAhead = false;
        else
            chainUndoAfter(now);
    });

    // A notice shown while the window was closed is still current when it opens: it is simply there.
    if (const auto& current = m_notices.current()) {
        Shown shown{*current, widthFor(*current), std::make_unique<Tween>(clock, 1), std::make_unique<Tween>(clock, 1)};
        if (current->undo)
            shown.ring->animate(0, MotionCurve::linear(kRingSeconds));
        m_shown.push_back(std::move(shown));
    }
    place();
    raiseOver();
    show();
    m_ticker->kick();
}

void NoticeHost::undo()
{
    const auto& current = m_notices.current();
    if (current && current->undo)
        m_notices.pressUndo(current->id);
}

NoticeHost::~NoticeHost()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_hit && m_undo->hasFocus())
        m_notices.hold(false);
    delete m_hit;
    delete m_said;
}

void NoticeHost::undoFocused(bool focused)
{
    m_notices.hold(focused);
    for (Shown& shown : m_shown) {
        if (shown.leaving || !shown.item.undo)
            continue;
        if (focused) {
            shown.ring->set(shown.ring->value());
        } else {
            shown.ring->set(1);
            shown.ring->animate(0, MotionCurve::linear(kRingSeconds));
        }
    }
    m_ticker->kick();
}

void NoticeHost::currentChanged()
{
    const NoticeModel::Transition transition = m_notices.transition();
    const std::optional<MotionCurve> curve =
        transition == NoticeModel::Transition::Snappy    ? std::optional(Motion::snappy())
        : transition == NoticeModel::Transition::EaseOut ? std::optional(Motion::easeOut(0.2))
                                                         : std::nullopt;
    // Whatever was shown leaves with the same change that brings the next one.
    for (Shown& shown : m_shown) {
        if (shown.leaving)
            continue;
        shown.leaving = true;
        curve ? shown.presence->animate(0, *curve) : shown.presence->set(0);
    }
    dropGone();

    if (const auto& current = m_notices.current()) {
        Shown shown{*current, widthFor(*current), std::make_unique<Tween>(m_clock, 0),
                    std::make_unique<Tween>(m_clock, 1)};
        curve ? shown.presence->animate(1, *curve) : shown.presence->set(1);
        // The ring starts full with each new capsule and runs the whole 4.5 s, standing still while the
        // keyboard is on Undo.
        if (current->undo && !(m_hit && m_undo->hasFocus()))
            shown.ring->animate(0, MotionCurve::linear(kRingSeconds));
        m_shown.push_back(std::move(shown));
        // Undo comes next after what has the keyboard, so one Tab reaches it in its time.
        m_undoAhead = current->undo && !(m_hit && m_undo->hasFocus());
        chainUndoAfter(m_window ? m_window->focusWidget() : nullptr);
    } else {
        m_undoAhead = false;
    }
    place();
    raiseOver();
    m_ticker->kick();
}

void NoticeHost::chainUndoAfter(QWidget* focus)
{
    if (m_undoAhead && m_hit && focus && focus != m_undo && m_window && m_window->isAncestorOf(focus))
        QWidget::setTabOrder(focus, m_undo);
}

bool NoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_undo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        undoFocused(event->type() == QEvent::FocusIn);
    if (watched == m_window) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            place();
        else if (event->type() == QEvent::DynamicPropertyChange &&
                 static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kFloorProperty)
            place();
        // A child added later would lie over the notice.
        else if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &NoticeHost::raiseOver, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeHost::raiseOver()
{
    raise();
    if (m_hit)
        m_hit->raise();
}

double NoticeHost::widthFor(const NoticeModel::Item& item) const
{
    const double text = QFontMetricsF(textFont()).horizontalAdvance(item.text);
    const double natural = kNoticeCapsule.leading + kNoticeCapsule.tile + kNoticeCapsule.spacing + text +
                           (item.undo ? undoWidth() : 0) + kNoticeCapsule.trailing;
    const double room = m_window ? m_window->width() - 2 * kNoticeCapsule.sideMargin : natural;
    return std::max(std::min(natural, room), kNoticeCapsule.leading + kNoticeCapsule.tile + kNoticeCapsule.trailing +
                                                 (item.undo ? undoWidth() : 0));
}

double NoticeHost::bottom() const
{
    if (!m_window)
        return m_bottom;
    const QVariant floor = m_window->property(kFloorProperty);
    if (!floor.isValid())
        return m_bottom;
    return std::max(m_bottom, m_window->height() - floor.toDouble() + kNoticeCapsule.floorGap);
}

QRectF NoticeHost::restingRect() const
{
    const auto& current = m_notices.current();
    if (!current || !m_window)
        return {};
    const double width = widthFor(*current);
    return {(m_window->width() - width) / 2, m_window->height() - bottom() - kNoticeCapsule.height, width,
            kNoticeCapsule.height};
}

void NoticeHost::place()
{
    if (!m_window)
        return;
    const int top = int(std::floor(m_window->height() - bottom() - kNoticeCapsule.height - kNoticeCapsule.roomAbove));
    setGeometry(0, top, m_window->width(), m_window->height() - top);
    for (Shown& shown : m_shown)
        shown.width = widthFor(shown.item);

    const auto& current = m_notices.current();
    if (!m_hit || !m_said)
        return;
    // Undo going with the keyboard on it hands the keyboard back, not on along the Tab chain.
    if ((!current || !current->undo) && m_undo->hasFocus() && m_cameFrom && m_cameFrom->isVisible())
        m_cameFrom->setFocus(Qt::OtherFocusReason);
    // Each new notice is told once, even one that replaces another in place with the same words; the capsule,
    // which holds Undo and may hold the keyboard, stays put. A notice that goes leaves what was said in place:
    // a busy screen reader takes a notification hidden before it got to it for one it need not speak.
    if (!current) {
        m_hit->hide();
        return;
    }
    if (m_saidId != current->id)
        m_said->say(current->text);
    m_saidId = current->id;
    m_hit->setAccessibleName(current->text);
    const QRectF rest = restingRect();
    m_hit->setGeometry(rest.toAlignedRect());
    // Undo is settled before the capsule shows: a notice without it never tells a reader of an Undo.
    m_undo->setVisible(bool(current->undo));
    m_hit->show();
    if (current->undo) {
        const double left = rest.width() - kNoticeCapsule.trailing - undoWidth() + kNoticeCapsule.spacing;
        m_undo->setGeometry(
            QRectF(left, 0, rest.width() - kNoticeCapsule.trailing - left + kNoticeCapsule.undoReach, rest.height())
                .toAlignedRect());
    }
    update();
}

NoticeHost::Capsule NoticeHost::capsuleOf(const Shown& shown) const
{
    const double windowHeight = m_window ? m_window->height() : height();
    const double windowWidth = m_window ? m_window->width() : width();
    const double restTop = windowHeight - bottom() - kNoticeCapsule.height;
    const double presence = shown.presence->value();
    // Out at the bottom edge: the capsule's top on the window's bottom.
    const double top = restTop + (1 - presence) * (windowHeight - restTop);
    return {shown.item.id, QRectF((windowWidth - shown.width) / 2, top, shown.width, kNoticeCapsule.height),
            std::clamp(presence, 0.0, 1.0), shown.item.undo ? shown.ring->value() : 0.0, shown.leaving};
}

QList<NoticeHost::Capsule> NoticeHost::capsules() const
{
    QList<Capsule> result;
    for (const Shown& shown : m_shown) {
        const Capsule capsule = capsuleOf(shown);
        if (capsule.opacity > 0 || shown.presence->moving())
            result.append(capsule);
    }
    return result;
}

bool NoticeHost::sliding() const
{
    return std::any_of(m_shown.begin(), m_shown.end(), [](const Shown& shown) { return shown.presence->moving(); });
}

void NoticeHost::frame()
{
    // The host spans the window, and whatever lies under it is drawn again with it: while the capsules rest and
    // only a ring counts down, every frame draws the rings alone. On a slow machine, drawing the whole band
    // for each frame of the 4.5 s kept the window from answering anything else, a screen reader included.
    const bool slid = std::exchange(m_slid, sliding());
    if (m_slid || slid) {
        update();
        return;
    }
    for (const Shown& shown : m_shown) {
        if (shown.item.undo)
            update(ringRect(capsuleOf(shown).rect).translated(0, -y()).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

bool NoticeHost::moving() const
{
    return std::any_of(m_shown.begin(), m_shown.end(), [](const Shown& shown) {
        return shown.presence->moving() || (shown.item.undo && shown.ring->moving());
    });
}

void NoticeHost::dropGone()
{
    std::erase_if(m_shown, [](const Shown& shown) {
        return shown.leaving && !shown.presence->moving() && shown.presence->value() <= 0;
    });
}

void NoticeHost::paintEvent(QPaintEvent*)
{
    dropGone();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, -y());
    for (const Shown& shown : m_shown) {
        const Capsule capsule = capsuleOf(shown);
        if (capsule.opacity > 0)
            paintCapsule(painter, shown, capsule);
    }
}

void NoticeHost::paintCapsule(QPainter& painter, const Shown& shown, const Capsule& capsule) const
{
    const Look look(this);
    const QRectF rect = capsule.rect;
    const double radius = rect.height() / 2;
    painter.save();
    painter.setOpacity(capsule.opacity);

    SoftShadow::paint(painter, rect, radius, look(DS::toastShadow), kNoticeCapsule.shadowOpacity,
                      kNoticeCapsule.shadowBlur, kNoticeCapsule.shadowDrop);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    Frosted::paint(painter, shape, look, DS::floating.withOpacity(kNoticeCapsule.frost));

    const QRectF tile(rect.left() + kNoticeCapsule.leading, rect.center().y() - kNoticeCapsule.tile / 2,
                      kNoticeCapsule.tile, kNoticeCapsule.tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::noticeTile));
    painter.drawRoundedRect(tile, DS::Radius::barButton, DS::Radius::barButton);
    DuoIcon::shared().paint(painter,
                            QRectF(tile.center() - QPointF(kNoticeCapsule.icon / 2, kNoticeCapsule.icon / 2),
                                   QSizeF(kNoticeCapsule.icon, kNoticeCapsule.icon)),
                            shown.item.icon, look(DS::noticeIcon));

    const double textLeft = tile.right() + kNoticeCapsule.spacing;
    const double textRight = rect.right() - kNoticeCapsule.trailing - (shown.item.undo ? undoWidth() : 0);
    const QFont text = textFont();
    painter.setFont(text);
    painter.setPen(look(DS::ink));
    const double textWidth = std::max(textRight - textLeft, 0.0);
    painter.drawText(QRectF(textLeft, rect.top(), textWidth, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(text).elidedText(shown.item.text, Qt::ElideRight, textWidth));

    if (shown.item.undo) {
        painter.setFont(undoFont());
        painter.setPen(look.accent());
        painter.drawText(undoLabelRect(rect), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Undo"));
        CountdownRing::paint(painter, ringRect(rect), look.accent(), capsule.ring);
    }

    // The outline lies inside the capsule's edge, over everything.
    const double edge = kNoticeCapsule.edge;
    painter.setPen(QPen(look(DS::noticeEdge), edge));
    painter.setBrush(Qt::NoBrush);
    const QRectF inside = rect.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    painter.restore();
}
