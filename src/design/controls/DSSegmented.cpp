/*
 * Draws a segmented control: a rounded track holding one checkable button per option, with a
 * shadowed pill that slides under the chosen one. Each setter rebuilds all the items from the
 * options, icons, helps and item height, lays them out side by side and fixes the control's size
 * to their total. A choice, whether from a click, a key or code, goes through showValue, which
 * starts the pill's slide, refreshes the items and moves the single Tab stop, and through
 * setSelection, which emits selectionChanged.
 */
#include "design/controls/DSSegmented.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/PopIcon.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr const auto& kSegmented = DS::Style::segmented;

QFont labelFont(bool active)
{
    return Fonts::rounded(kSegmented.text, active ? QFont::DemiBold : QFont::Normal);
}

} // namespace

// One option: its icon (a PopIcon child, so it can pop) and its label, over the hover wash.
class DSSegmented::Item : public QAbstractButton
{
public:
    // Auto-exclusive buttons under one parent act as a radio group: checking one unchecks the one
    // that was checked.
    Item(const Option& option, const QString& icon, DSSegmented* control)
        : QAbstractButton(control), m_option(option), m_control(control),
          m_hover(new Hover(this, control->m_kit.clock, {DS::hoverWash, kSegmented.hover, kSegmented.pillRadius}))
    {
        setText(option.label);
        setFocusPolicy(Qt::TabFocus);
        // Checked while active, so assistive tools read which item is chosen; the items exclude each other.
        setCheckable(true);
        setAutoExclusive(true);
        setChecked(active());
        if (!icon.isEmpty())
            m_icon = new PopIcon(icon, active(), control->m_kit, this);
    }

    const QString& value() const { return m_option.value; }
    bool active() const { return m_control->activeValue() == m_option.value; }
    Hover* hover() const { return m_hover; }

    // Items showing only an icon get the narrower side padding.
    double padding() const { return m_option.label.isEmpty() ? 9 : 12; }
    double contentWidth() const
    {
        // Measured semibold, so the items keep their places when the weight switches.
        const double label = m_option.label.isEmpty() ? 0 : QFontMetricsF(labelFont(true)).horizontalAdvance(text());
        // The icon's gap is added only when a label follows it.
        const double icon = m_icon ? PopIcon::kSize + (label > 0 ? kSegmented.iconGap : 0) : 0;
        return icon + label;
    }
    // For example, an item with an icon and a 40-wide label takes 2 × 12 + PopIcon::kSize +
    // iconGap + 40.
    double naturalWidth() const { return 2 * padding() + contentWidth(); }

    void refresh()
    {
        // Only the active item is checked; auto-exclusivity unchecks the others.
        if (active())
            setChecked(true);
        if (m_icon)
            m_icon->setOn(active());
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_icon) {
            // The icon starts at the left edge of the centred content.
            const double x = (width() - contentWidth()) / 2;
            m_icon->move(int(std::round(x)), int(std::round((height() - PopIcon::kSize) / 2)));
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        const bool on = active();
        // The active item sits on the pill, which the control paints, so only inactive items show
        // the hover wash.
        if (!on)
            m_hover->paint(painter, QRectF(rect()));
        if (m_option.label.isEmpty())
            return;
        // The label starts after the icon and its gap, inside the same centred content as the
        // icon.
        const double x = (width() - contentWidth()) / 2 + (m_icon ? PopIcon::kSize + kSegmented.iconGap : 0);
        painter.setFont(labelFont(on));
        painter.setPen(look(on ? DS::ink : DS::quiet));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
    }

private:
    Option m_option;
    DSSegmented* m_control;
    Hover* m_hover;
    PopIcon* m_icon = nullptr;
};

// m_slide starts at 1, so the pill first appears at rest on its item; the ticker repaints only
// while the slide moves.
DSSegmented::DSSegmented(QList<Option> options, const QString& selection, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_kit(kit), m_slide(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_slide.moving(); }))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

void DSSegmented::setIcons(const QHash<QString, QString>& icons)
{
    m_icons = icons;
    rebuild();
}

void DSSegmented::setHelps(const QHash<QString, QString>& helps)
{
    m_helps = helps;
    rebuild();
}

void DSSegmented::setItemHeight(double height)
{
    m_itemHeight = height;
    rebuild();
}

void DSSegmented::setOptions(QList<Option> options)
{
    m_options = std::move(options);
    rebuild();
}

void DSSegmented::rebuild()
{
    // The items are rebuilt rather than patched, so any pointer to an old item (from item()) is
    // left dangling after a setter.
    qDeleteAll(m_items);
    m_items.clear();
    double x = kSegmented.padding;
    for (const Option& option : m_options) {
        auto* item = new Item(option, m_icons.value(option.value), this);
        const QString help = m_helps.value(option.value);
        item->setToolTip(help);
        // The accessible name falls back from the label to the help text and then to the raw
        // value.
        item->setAccessibleName(!option.label.isEmpty() ? option.label : !help.isEmpty() ? help : option.value);
        // Widths are rounded up here and in sizeHint alike, so the items exactly fill the
        // control's fixed size.
        const double w = std::ceil(item->naturalWidth());
        item->setGeometry(int(x), int(kSegmented.padding), int(w), int(std::ceil(m_itemHeight)));
        x += w;
        // Checked by a click, Space, Return or a screen reader's toggle alike: each picks the value.
        connect(item, &QAbstractButton::toggled, this, [this, value = option.value](bool on) {
            // Ignores the unchecking of the old item and a check of the value already chosen.
            if (!on || value == m_selection)
                return;
            // showValue comes first, so by the time setSelection runs the value is already shown
            // and it does not start a second slide.
            showValue(value);
            setSelection(value);
        });
        item->show();
        m_items.append(item);
    }
    placeTabStop();
    // The control is fixed to its content and does not stretch with its layout.
    setFixedSize(sizeHint());
    update();
}

QSize DSSegmented::sizeHint() const
{
    double w = 0;
    for (const Item* item : m_items)
        w += std::ceil(item->naturalWidth());
    return {int(w + 2 * kSegmented.padding), int(std::ceil(m_itemHeight + 2 * kSegmented.padding))};
}

QAbstractButton* DSSegmented::item(const QString& value) const
{
    for (Item* item : m_items) {
        if (item->value() == value)
            return item;
    }
    return nullptr;
}

QRectF DSSegmented::itemRect(const QString& value) const
{
    const QAbstractButton* found = item(value);
    return found ? QRectF(found->geometry()) : QRectF();
}

void DSSegmented::setSelection(const QString& value)
{
    // Setting the current value again does nothing and emits nothing.
    if (value == m_selection)
        return;
    m_selection = value;
    if (m_shown != value)
        showValue(value);
    emit selectionChanged(value);
}

void DSSegmented::showValue(const QString& value)
{
    // Measured before anything changes, so a new slide starts where the pill stands now, part way
    // through an earlier slide included.
    const QRectF from = pillRect();
    m_shown = value;
    // Off screen there is nothing to slide from: the pill simply stands on the new item when it appears.
    if (m_kit.motion.reduced() || !isVisible() || from.isNull()) {
        // With reduced motion, while hidden, or with no pill to start from, the slide is set
        // straight to its end.
        m_slide.set(1);
    } else {
        m_pillFrom = from;
        m_slide.set(0);
        m_slide.animate(1, Motion::place());
    }
    for (Item* item : m_items)
        item->refresh();
    placeTabStop();
    m_ticker->kick();
}

void DSSegmented::placeTabStop()
{
    // One Tab stop for the control, on the active item (the first while none is), as a group of radio buttons
    // has; the arrows go from item to item. Qt moves the stop only to an item that takes the focus, so a choice
    // made otherwise (a click, a setting changed elsewhere, the items made anew) moves it here.
    const auto stop = std::find_if(m_items.cbegin(), m_items.cend(), [](const Item* item) { return item->active(); });
    // With no items, value(0) is null and the loop below has nothing to visit.
    const Item* on = stop != m_items.cend() ? *stop : m_items.value(0);
    for (Item* item : std::as_const(m_items))
        item->setFocusPolicy(item == on ? Qt::TabFocus : Qt::NoFocus);
}

QRectF DSSegmented::pillRect() const
{
    const QRectF to = itemRect(activeValue());
    if (to.isNull())
        return {};
    // The slide interpolates each edge: at t = 0.25, going from x = 4 to x = 84 gives x = 24.
    const double t = m_slide.value();
    if (t >= 1 || m_pillFrom.isNull())
        return to;
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {lerp(m_pillFrom.x(), to.x()), lerp(m_pillFrom.y(), to.y()), lerp(m_pillFrom.width(), to.width()),
            lerp(m_pillFrom.height(), to.height())};
}

void DSSegmented::leaveEvent(QEvent* event)
{
    // When the pointer leaves the control, every item's hover is switched off.
    for (Item* item : m_items)
        item->hover()->setOn(false);
    QWidget::leaveEvent(event);
}

void DSSegmented::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds(rect());
    const QPainterPath track = Shapes::rounded(bounds, kSegmented.trackRadius);
    painter.fillPath(track, look(DS::segmentTrack));
    // The track's edge is the outline minus a 1-pixel inset shape, leaving a 1-pixel band.
    painter.fillPath(track - Shapes::rounded(bounds.adjusted(1, 1, -1, -1), kSegmented.trackRadius - 1),
                     look(DS::segmentTrackEdge));
    const QRectF pill = pillRect();
    if (!pill.isNull()) {
        const QPainterPath shape = Shapes::rounded(pill, kSegmented.pillRadius);
        // The shadow goes down first and the pill over it; the items, as child widgets, paint
        // their labels over both.
        Shadow::paint(painter, shape, DS::Shadows::segmentThumb.style(look));
        painter.fillPath(shape, look(DS::segment));
    }
}
