/*
 * Paints one folder card and turns its input into signals. The card shows a wash tinted by hover
 * or tick state, the folder artwork with its peeked links and unread count, the name wrapped into
 * a few centred lines, and a subtitle giving the link count and the newest save's age. Its height
 * follows its width through heightForWidth, because the number of name lines depends on the width.
 * An optional tick box sits in the top-left corner and appears when ticked, when the page asks for
 * it, or on hover. Mouse clicks, click-like keys and the accessible press all emit clicked, and a
 * context menu request emits menuRequested.
 */
#include "folders/view/FolderCard.h"

#include "base/Clock.h"
#include "base/ShownText.h"
#include "design/AccessibleFactory.h"
#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/TextLines.h"
#include "design/controls/TickBox.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "folders/FolderTexts.h"
#include "folders/view/FolderRow.h"
#include "motion/Motion.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const auto& kFolderCard = DS::Style::folderCard;
// A long name wraps under the artwork, up to this many lines; the last ends in an ellipsis when it goes on.

// A card reads as a button named by its folder and described by its count ("3 links · 5m"), read when asked so
// it is never stale; pressing it opens the folder as a click does.
class FolderCardAccessible final : public QAccessibleWidget
{
public:
    // The constructor registers this through installAccessibleFactory, so assistive tools see each
    // card as a button named by its folder.
    explicit FolderCardAccessible(QWidget* card) : QAccessibleWidget(card, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        // The description is built from the current folder data on each request, so it matches
        // what is painted.
        if (t == QAccessible::Description)
            return static_cast<const FolderCard*>(widget())->subtitle();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // Emits clicked with no modifiers, so the page treats it as a plain click.
        if (action == pressAction())
            emit static_cast<FolderCard*>(widget())->clicked(Qt::NoModifier);
    }
};

} // namespace

FolderCard::FolderCard(const QString& name, const ControlKit& kit, SiteIconImages* icons, bool hasTick, QWidget* parent)
    : QWidget(parent), m_name(name), m_kit(kit), m_lift(kit), m_hoverTint(kit.clock), m_icons(icons),
      m_ticker(new FrameTicker(this, this, [this] { return m_lift.moving() || m_hoverTint.moving(); }))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets a layout give a card with a wrapped name the taller height that
    // heightForWidth computes.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(name);
    installAccessibleFactory<FolderCard, FolderCardAccessible>();
    if (hasTick) {
        m_tick = new TickBox(TickBox::State::Off, kit, this);
        m_tick->setObjectName(QStringLiteral("tickBox"));
        m_tick->setFocusPolicy(Qt::TabFocus);
        m_tick->setAccessibleName(name);
        m_tick->move(int(10 - DS::Style::tickBox.reach), int(10 - DS::Style::tickBox.reach));
        connect(m_tick, &TickBox::clicked, this, &FolderCard::tickClicked);
    }
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
    // Brings the tick box's state and visibility in line with the card before the first paint.
    refreshTick();
}

QFont FolderCard::nameFont()
{
    return Fonts::rounded(DS::Type::title3, QFont::ExtraBold);
}

QFont FolderCard::subtitleFont()
{
    return Fonts::rounded(DS::Type::label, QFont::Normal);
}

void FolderCard::setFolder(const FolderSummary::Folder& folder)
{
    m_folder = folder;
    // updateGeometry asks the layout to query the size hints again after new folder data arrives.
    updateGeometry();
    update();
}

void FolderCard::setTicked(bool ticked)
{
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    refreshTick();
    update();
}

void FolderCard::setShowTick(bool showTick)
{
    if (showTick == m_showTick)
        return;
    m_showTick = showTick;
    refreshTick();
}

void FolderCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_lift.set(hovering);
    if (m_kit.motion.reduced())
        m_hoverTint.set(hovering ? 1 : 0);
    else
        m_hoverTint.animate(hovering ? 1 : 0, Motion::snappy());
    // The tick box shows while hovering, so its visibility follows the hover state.
    refreshTick();
    m_ticker->kick();
}

QString FolderCard::subtitle() const
{
    return FolderTexts::cardSubtitle(m_folder.count, m_folder.newest, m_kit.clock.now());
}

bool FolderCard::tickShown() const
{
    // Only cards built with a tick box can show one. It shows when the card is ticked, when the
    // page asks for ticks, or when the pointer is over the card.
    return m_tick && (m_ticked || m_showTick || m_hovering);
}

double FolderCard::tint() const
{
    // A ticked card uses the fixed ticked tint. Otherwise the hover tint is scaled by the animated
    // hover value, which is clamped so overshoot never exceeds it. Halfway through the hover
    // animation, for example, the wash is half the hover tint.
    return m_ticked ? kFolderCard.tickedTint : kFolderCard.hoverTint * std::clamp(m_hoverTint.value(), 0.0, 1.0);
}

QStringList FolderCard::nameLines(double width) const
{
    // The name is flattened to one line, then split into at most nameLines lines within the inner
    // width. The width is kept at 1 or more so a tiny card still lays out.
    return TextLines::first(ShownText::oneLine(m_name), nameFont(),
                            std::max(1.0, width - kFolderCard.padding.left() - kFolderCard.padding.right()),
                            kFolderCard.nameLines);
}

QRectF FolderCard::nameRect(double width) const
{
    const double inner = std::max(1.0, width - kFolderCard.padding.left() - kFolderCard.padding.right());
    // At least one line is reserved, so an empty name still keeps the name area's height.
    const double lines = std::max<qsizetype>(1, nameLines(width).size());
    // The name starts below the top padding, the artwork's height and the name gap.
    return {kFolderCard.padding.left(), kFolderCard.padding.top() + FolderGraphic::kSize.height() + kFolderCard.nameGap,
            inner, lines * QFontMetricsF(nameFont()).lineSpacing()};
}

int FolderCard::heightForWidth(int width) const
{
    // The height is the name's bottom, plus the gap, plus one subtitle line, plus the bottom
    // padding. It is rounded up so the last text line is never cut off.
    const double height = nameRect(width).bottom() + kFolderCard.subtitleGap + QFontMetricsF(subtitleFont()).height() +
                          kFolderCard.padding.bottom();
    return int(std::ceil(height));
}

QSize FolderCard::sizeHint() const
{
    // The hint uses a nominal width of 220. Inside a layout, the actual height comes from
    // heightForWidth at the real width.
    const int width = 220;
    return {width, heightForWidth(width)};
}

void FolderCard::refreshTick()
{
    if (!m_tick)
        return;
    m_tick->setState(m_ticked ? TickBox::State::On : TickBox::State::Off);
    m_tick->setVisible(tickShown());
}

void FolderCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds = rect();
    const QPainterPath shape = Shapes::rounded(bounds, kFolderCard.radius);
    const double tinted = tint();
    // The wash is the accent colour with its alpha scaled by the tint, so nothing is drawn at zero
    // tint.
    if (tinted > 0) {
        QColor wash = look.accent();
        wash.setAlphaF(wash.alphaF() * tinted);
        painter.fillPath(shape, wash);
    }
    if (m_ticked) {
        QPen pen(look.accentFill(), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A ticked card gets a 2-pixel accent outline inset by one pixel, so the stroke stays
        // inside the card's shape.
        painter.drawPath(Shapes::rounded(bounds.adjusted(1, 1, -1, -1), kFolderCard.radius - 1));
    }

    // The artwork is centred horizontally and sits below the top padding.
    const QPointF art((bounds.width() - FolderGraphic::kSize.width()) / 2, kFolderCard.padding.top());
    // Only the first kPeekCount links of the summary are passed to the artwork, even though the
    // summary may hold more.
    FolderGraphic::paint(painter, art, look.folderPaint(m_name), m_folder.first.mid(0, FolderGraphic::kPeekCount),
                         m_lift.pose(), m_folder.unread, look, m_icons);

    const QRectF name = nameRect(bounds.width());
    painter.setFont(nameFont());
    painter.setPen(look(DS::ink));
    const double lineSpacing = QFontMetricsF(nameFont()).lineSpacing();
    double top = name.top();
    // Each wrapped line is drawn in its own single-line box, stacked by the font's line spacing.
    for (const QString& line : nameLines(bounds.width())) {
        painter.drawText(QRectF(name.left(), top, name.width(), lineSpacing),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        top += lineSpacing;
    }

    const QFont small = subtitleFont();
    painter.setFont(small);
    painter.setPen(look(DS::muted));
    const QFontMetricsF metrics(small);
    const QRectF line(name.left(), name.bottom() + kFolderCard.subtitleGap, name.width(), metrics.height());
    // The subtitle stays on one line and is elided at its right end to fit the name's width.
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(subtitle(), Qt::ElideRight, line.width()));
}

void FolderCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Repaints after a resize, because the name's wrapping depends on the width.
    update();
}

void FolderCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void FolderCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void FolderCard::keyPressEvent(QKeyEvent* event)
{
    // Keys that FolderRow treats as a click emit the same signal as a mouse click, passing on the
    // held modifiers.
    if (FolderRow::pressesLikeAClick(*event)) {
        emit clicked(event->modifiers());
        return;
    }
    QWidget::keyPressEvent(event);
}

void FolderCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Emits only when the button is released over the card, so moving off the card before
    // releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(event->modifiers());
}

void FolderCard::contextMenuEvent(QContextMenuEvent* event)
{
    // Emits the global position so the page can place the menu.
    emit menuRequested(event->globalPos());
}
