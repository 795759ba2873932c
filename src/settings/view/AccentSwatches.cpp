/*
 * Draws a row of accent colour swatches and a ring around the chosen one, which glides from its
 * old place when the choice changes. Each swatch is an unpainted round button whose click asks the
 * picker to choose that accent by name, while the row paints every circle, the check mark and the
 * ring. The picker's ringChanged signal drives ringMoved, which restarts the glide, and the frame
 * ticker keeps repainting while the glide moves.
 */
#include "settings/view/AccentSwatches.h"

#include "design/DuoIcon.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"
#include "settings/AccentPicker.h"

#include <QPainter>

namespace {

constexpr const auto& kSwatches = DS::Style::settingsPane;

// A swatch's button: the row draws it, the button takes the click.
class Swatch : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override
    {
        const int side = int(kSwatches.swatch + 2 * kSwatches.swatchPad);
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    // Only clicks inside the circle that fits the button count, with a radius of half the width.
    // For example, with a width of 28, the corner point (0,0) gives a squared distance of 392,
    // which is more than 196, so it misses.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF centre = QRectF(rect()).center();
        const QPointF d = QPointF(pos) - centre;
        const double r = width() / 2.0;
        return d.x() * d.x() + d.y() * d.y() <= r * r;
    }
};

} // namespace

AccentSwatches::AccentSwatches(AccentPicker& picker, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_picker(picker), m_kit(kit), m_glide(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_glide.moving(); }))
{
    for (int i = 0; i < int(Accents::kAll.size()); ++i) {
        auto* swatch = new Swatch(this);
        const QString name = Accents::name(Accents::kAll[size_t(i)]);
        // The tooltip and accessible name are the accent name with its first letter in upper case.
        const QString help = name.left(1).toUpper() + name.mid(1);
        swatch->setObjectName(name);
        swatch->setToolTip(help);
        swatch->setAccessibleName(help);
        swatch->setCursor(Qt::PointingHandCursor);
        // Geometry is set once from swatchRect, so the buttons line up with the circles that
        // paintEvent draws.
        swatch->setGeometry(swatchRect(i).toRect());
        connect(swatch, &QAbstractButton::clicked, this, [this, name] { m_picker.choose(name); });
    }
    connect(&m_picker, &AccentPicker::ringChanged, this, &AccentSwatches::ringMoved);
}

QSize AccentSwatches::sizeHint() const
{
    const int side = int(kSwatches.swatch + 2 * kSwatches.swatchPad);
    const int count = int(Accents::kAll.size());
    // Spacing goes only between swatches. For example, three swatches of side 28 with spacing 8
    // give a width of 84 + 16 = 100.
    return {count * side + (count - 1) * kSwatches.swatchSpacing, side};
}

QRectF AccentSwatches::swatchRect(int index) const
{
    const double side = kSwatches.swatch + 2 * kSwatches.swatchPad;
    return {index * (side + kSwatches.swatchSpacing), 0, side, side};
}

int AccentSwatches::selectedIndex() const
{
    const std::optional<AccentChoice> choice = Accents::fromName(m_picker.ring());
    // A ring name that matches no accent falls back to the first swatch.
    return choice ? int(*choice) : 0;
}

QRectF AccentSwatches::ringRect() const
{
    const QRectF to = swatchRect(selectedIndex());
    const double t = m_glide.value();
    // Mid-glide, the ring is offset from its target by (1 - t) of the gap to m_from. For example,
    // with m_from.x = 0, a target x of 72 and t = 0.25, it is drawn at x = 18.
    if (t >= 1 || m_from.isNull())
        return to;
    return to.translated((m_from.x() - to.x()) * (1 - t), 0);
}

void AccentSwatches::ringMoved()
{
    // The ring's rectangle as ringRect gives it at this moment becomes the glide's starting point
    // before t is reset to 0.
    m_from = ringRect();
    m_glide.set(0);
    // With reduced motion, or while the row is hidden, the ring jumps straight to its target.
    if (m_kit.motion.reduced() || !isVisible())
        m_glide.set(1);
    else
        m_glide.animate(1, Motion::snappy());
    m_ticker->kick();
}

void AccentSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const int selected = selectedIndex();
    for (int i = 0; i < int(Accents::kAll.size()); ++i) {
        const AccentColors& colors = Accents::colors(Accents::kAll[size_t(i)]);
        const QRectF circle = swatchRect(i).adjusted(kSwatches.swatchPad, kSwatches.swatchPad, -kSwatches.swatchPad,
                                                     -kSwatches.swatchPad);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look(colors.fill));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        // The 1-pixel outline is inset by half a pixel so that it stays inside the circle.
        painter.setPen(QPen(look(DS::hoverWash.withOpacity(0.08f)), 1));
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        if (i == selected) {
            const QRectF check(circle.center().x() - 6, circle.center().y() - 6, 12, 12);
            DuoIcon::shared().paint(painter, check, QStringLiteral("check-bold"), look(colors.onFill));
        }
    }
    const AccentColors& ringColors = Accents::colors(Accents::kAll[size_t(selected)]);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look(ringColors.color), 2));
    // The ring uses the selected accent's colour and is inset by 1 so the 2-pixel pen stays within
    // the swatch rectangle.
    painter.drawEllipse(ringRect().adjusted(1, 1, -1, -1));
}
