/*
 * Draws the classic toast card: a frosted rounded card with two soft shadows and an edge, an icon
 * tile that squeezes and ripples, a wrapping title, subtitle lines and, when the content has an
 * undo, an Undo link. Its size comes from its text: textWidth is the room left beside the icon and
 * Undo, textHeight adds up the wrapped title, the gap and the subtitle lines, and cardHeight and
 * sizeHint build on that. The card enters once, on its first show, as m_entrance runs from 0 to 1.
 * paintEvent lifts, scales and, when m_fades is set, fades what it paints through
 * entranceTransform, while placeControls moves the icon and Undo children by the lift alone at
 * each step and emits drawnChanged. drawnRegion reports the card's outline through the same
 * transform.
 */
#include "toasts/view/ToastCard.h"

#include "design/AccessibleFactory.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Frosted.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/IconMotion.h"
#include "design/effects/Ripple.h"
#include "motion/Motion.h"
#include "motion/Moves.h"
#include "toasts/view/SoftShadow.h"
#include "toasts/view/ToastSubtitle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr const auto& kToastCard = DS::Style::toastCard;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::title3);
}

// UndoLink's sizeHint and paintEvent both call this with the same arguments, so the measured label
// matches the drawn one.
QFont plainFont(qreal size, bool bold)
{
    QFont font;
    Fonts::setSize(font, size);
    font.setBold(bold);
    return font;
}

// A long title wraps; the card grows with it.
double titleHeight(const QString& title, double width)
{
    const QFontMetricsF metrics(titleFont());
    // Never less than one line: an empty title still gets one line's height.
    return std::max(metrics.height(),
                    metrics.boundingRect(QRectF(0, 0, width, kToastCard.wrapRoom), Qt::TextWordWrap, title).height());
}

// The icon on its soft tile, with room around it for the ripple; its squeeze comes from the card's IconMotion,
// its ripple from the card's Ripple, which lies over the tile unmoved by the squeeze.
class CardIcon final : public QWidget
{
public:
    CardIcon(QString symbol, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol))
    {
        // Square, the tile plus rippleRoom on each side, so the ripple can spread past the tile
        // inside the widget.
        setFixedSize(int(kToastCard.icon + 2 * kToastCard.rippleRoom),
                     int(kToastCard.icon + 2 * kToastCard.rippleRoom));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    IconMotion* motion = nullptr;
    Ripple* ripple = nullptr;

    // In the icon widget's own coordinates; iconTile shifts it by the widget's position into the
    // card's coordinates.
    static QRectF tile() { return {kToastCard.rippleRoom, kToastCard.rippleRoom, kToastCard.icon, kToastCard.icon}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The save/restore pair keeps the squeeze on the tile and glyph only, so the ripple after
        // it paints untransformed.
        painter.save();
        if (motion)
            painter.setTransform(motion->transform(rect()), true);
        const Look look(this);
        QPainterPath shape;
        shape.addRoundedRect(tile(), DS::Radius::row, DS::Radius::row);
        painter.fillPath(shape, look.soft());
        DuoIcon::shared().paint(painter,
                                tile().adjusted(kToastCard.glyphInset, kToastCard.glyphInset, -kToastCard.glyphInset,
                                                -kToastCard.glyphInset),
                                m_symbol, look.accent());
        painter.restore();
        if (ripple)
            ripple->paint(painter, tile());
    }

private:
    QString m_symbol;
};

class UndoLink final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override
    {
        // The label plus padding; textWidth subtracts this same width, so the text column leaves
        // room for the link.
        return QFontMetrics(plainFont(kToastCard.text, true)).size(Qt::TextSingleLine, text()) +
               QSize(kToastCard.undoPadX, kToastCard.undoPadY);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(plainFont(kToastCard.text, true));
        painter.setPen(Look(this).accent());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

ToastCard::ToastCard(ToastContent content, std::function<void()> onUndo, const Motion& motion, const Clock& clock,
                     Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_motion(motion)
{
    // The margins around the card, where the shadows fall, stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Read out as a notification when it shows: its title, then its subtitle.
    installAccessibleFactory<ToastCard, RoleAccessible<QAccessible::Notification>>();
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.subtitle);
    auto* icon = new CardIcon(m_content.symbol, this);
    icon->setObjectName(QStringLiteral("icon"));
    m_icon = icon;
    // The squeeze and the ripple both start at trigger 0, so neither plays until showEvent raises
    // the shared counter.
    m_grab = new IconMotion(icon, motion, clock, scheduler);
    m_grab->setMove(Moves::grab());
    m_grab->setTrigger(0);
    icon->motion = m_grab;
    m_ripple = new Ripple(icon, motion, clock);
    m_ripple->setTrigger(0);
    icon->ripple = m_ripple;
    if (m_content.undo) {
        m_undo = new UndoLink(this);
        m_undo->setObjectName(QStringLiteral("undo"));
        m_undo->setText(QStringLiteral("Undo"));
        m_undo->setFocusPolicy(Qt::NoFocus);
        // onUndo is moved into the lambda; an empty function is checked, so a card built without
        // one does nothing on click.
        connect(m_undo, &QAbstractButton::clicked, this, [onUndo = std::move(onUndo)] {
            if (onUndo)
                onUndo();
        });
    }
    m_entrance.setStartValue(0.0);
    m_entrance.setEndValue(1.0);
    // At 0 the first placeControls and paint see the card fully lifted, with its children hidden.
    m_entrance.setCurrentTime(0);
    // Each step of the entrance places the children again, since they cannot follow the painter's
    // transform.
    connect(&m_entrance, &QVariantAnimation::valueChanged, this, &ToastCard::placeControls);
    placeControls();
    resize(sizeHint());
}

void ToastCard::placeControls()
{
    // Child widgets cannot take the painter's lift and fade: they ride down with the card and appear once it
    // is mostly in.
    const double shown = entrance();
    // At entrance 0.25 the card, and so its children, sit three quarters of the lift above their
    // resting place.
    const QRectF card = cardRect().translated(0, -kToastCard.lift * (1 - shown));
    m_icon->move(int(card.left() + kToastCard.padding - kToastCard.rippleRoom),
                 int(std::round(card.center().y() - kToastCard.icon / 2 - kToastCard.rippleRoom)));
    // Hidden until past halfway; at exactly 0.5 the children are still hidden.
    m_icon->setVisible(shown > 0.5);
    if (m_undo) {
        const QSize size = m_undo->sizeHint();
        m_undo->setGeometry(int(card.right() - kToastCard.padding - size.width()),
                            int(std::round(card.center().y() - size.height() / 2.0)), size.width(), size.height());
        m_undo->setVisible(shown > 0.5);
    }
    update();
    emit drawnChanged();
}

ToastCard::~ToastCard() = default;

double ToastCard::textWidth() const
{
    // Padding, the icon and its gap, the spacer and, when there is one, the Undo control.
    return kToastCard.width - kToastCard.padding - kToastCard.icon - kToastCard.iconGap - kToastCard.undoGap -
           kToastCard.padding - (m_undo ? m_undo->sizeHint().width() : 0);
}

double ToastCard::textHeight() const
{
    const QFont subtitle = plainFont(kToastCard.text, false);
    // The wrapped title's height, the gap, then one subtitle line height per line ToastSubtitle
    // returns; the gap is added whatever the subtitle gives.
    return titleHeight(m_content.title, textWidth()) + kToastCard.subtitleGap +
           QFontMetricsF(subtitle).height() * ToastSubtitle::lines(m_content.subtitle, subtitle, textWidth()).size();
}

double ToastCard::cardHeight() const
{
    // At least the icon's height, so a short text still leaves room for the tile, with padY above
    // and below.
    return std::max(kToastCard.icon, textHeight()) + 2 * kToastCard.padY;
}

QTransform ToastCard::entranceTransform() const
{
    // Lifted and shrunk about the top centre until it settles.
    const QRectF card = cardRect();
    const double shown = entrance();
    QTransform transform;
    // Move to the top centre, lift, scale, move back: the top centre is the scale's fixed point.
    // At entrance 1 the lift is zero and the scale is startScale plus scaleGain.
    transform.translate(card.center().x(), card.top());
    transform.translate(0, -kToastCard.lift * (1 - shown));
    const double scale = kToastCard.startScale + kToastCard.scaleGain * shown;
    transform.scale(scale, scale);
    transform.translate(-card.center().x(), -card.top());
    return transform;
}

QRegion ToastCard::drawnRegion() const
{
    QPainterPath shape;
    shape.addRoundedRect(cardRect(), kToastCard.radius, kToastCard.radius);
    // The curved shape is flattened to a polygon with integer points, so the region follows the
    // rounded corners only approximately.
    return QRegion(entranceTransform().map(shape).toFillPolygon().toPolygon());
}

QRectF ToastCard::iconTile() const
{
    return CardIcon::tile().translated(m_icon->pos());
}

QRectF ToastCard::cardRect() const
{
    return {kToastCard.left, kToastCard.top, kToastCard.width, cardHeight()};
}

QSize ToastCard::sizeHint() const
{
    // The card's width plus the left margin on both sides; the height is rounded up so no fraction
    // of the bottom margin is lost.
    return {int(kToastCard.width + 2 * kToastCard.left),
            int(std::ceil(cardHeight() + kToastCard.top + kToastCard.bottom))};
}

void ToastCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show plays the entrance, the squeeze and the ripple; hiding and showing again
    // replays none of them.
    if (m_shown)
        return;
    m_shown = true;
    m_motion.animate(m_entrance, 1.0, Motion::snappy());
    // One counter plays both: the squeeze and the ripple.
    m_grab->setTrigger(++m_grabs);
    m_ripple->setTrigger(m_grabs);
}

void ToastCard::paintEvent(QPaintEvent*)
{
    const Look look(this);
    const QRectF card = cardRect();
    const double shown = entrance();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With m_fades off, the card keeps full opacity and only lifts and scales.
    painter.setOpacity(m_fades ? std::clamp(shown, 0.0, 1.0) : 1.0);
    painter.setTransform(entranceTransform(), true);

    const QColor shadow = look(DS::toastShadow);
    // Shadows first, so the frosted fill drawn next covers their cores.
    SoftShadow::paint(painter, card, kToastCard.radius, shadow, kToastCard.nearShadowOpacity, kToastCard.nearShadowBlur,
                      kToastCard.nearShadowDrop);
    SoftShadow::paint(painter, card, kToastCard.radius, shadow, kToastCard.farShadowOpacity, kToastCard.farShadowBlur,
                      kToastCard.farShadowDrop);

    QPainterPath shape;
    shape.addRoundedRect(card, kToastCard.radius, kToastCard.radius);
    Frosted::paint(painter, shape, look, DS::floating.withOpacity(kToastCard.frost));
    const double edge = kToastCard.edge;
    painter.setPen(QPen(look(DS::toastEdge), edge));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred half an edge inside, so the whole stroke stays within the card's outline.
    painter.drawRoundedRect(card.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), kToastCard.radius,
                            kToastCard.radius);

    const double left = card.left() + kToastCard.padding + kToastCard.icon + kToastCard.iconGap;
    const double right = left + textWidth();
    // The text block is centred on the card, so when the icon is taller than the text, the text
    // sits mid-card beside it.
    const double top = card.center().y() - textHeight() / 2;
    const double titleBottom = top + titleHeight(m_content.title, textWidth());
    const QFont subtitle = plainFont(kToastCard.text, false);
    const QFontMetricsF subtitleMetrics(subtitle);
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    // The title gets exactly the height titleHeight measured, matching what cardHeight added up.
    painter.drawText(QRectF(left, top, right - left, titleBottom - top),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_content.title);
    painter.setFont(subtitle);
    painter.setPen(look(DS::muted));
    double lineTop = titleBottom + kToastCard.subtitleGap;
    // The width here equals textWidth, so the lines break as textHeight counted them.
    for (const QString& line : ToastSubtitle::lines(m_content.subtitle, subtitle, right - left)) {
        painter.drawText(QRectF(left, lineTop, right - left, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        lineTop += subtitleMetrics.height();
    }
}
