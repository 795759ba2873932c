/*
 * Gives the application a proxy style over Fusion that draws menus as rounded cards with their own
 * item layout, and scroll bars as thumbs that appear and fade. Each polished scroll bar gets a
 * ScrollBarFade child, found again by its object name. The fade animates an opacity that scrolls
 * and hovers over the bar or its scroll area's viewport raise, then lowers it after a wait on the
 * design's scheduler or a QTimer. drawComplexControl reads that opacity to paint the thumb, and
 * paintThumb serves views that draw their own indicator. Every use reads Design::installed()
 * afresh, so the style works with no design and follows changes on the next repaint.
 */
#include "design/DesignStyle.h"

#include "base/KeyGlyphs.h"
#include "base/Scheduler.h"
#include "base/ShownText.h"
#include "design/Design.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QVariantAnimation>
#include <chrono>

namespace {

constexpr const auto& kMenu = DS::Style::menu;
constexpr const auto& kScrollBar = DS::Style::scrollBar;
// Dynamic property set on a QAction by markDestructive and read back in drawMenuItem through
// actionAt.
constexpr auto kDestructive = "brambinDestructive";

// Shows a scroll bar while its content scrolls or the pointer rests on it, and fades it out a moment after.
class ScrollBarFade final : public QObject
{
public:
    // Parented to the bar, so it is deleted with it; fadeOf finds it by the object name set next.
    explicit ScrollBarFade(QScrollBar* bar) : QObject(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("scrollBarFade"));
        // Start and end both at 0 with the time at 0 make currentValue() read 0 before any
        // animation runs, so a new bar starts hidden.
        m_opacity.setStartValue(0.0);
        m_opacity.setEndValue(0.0);
        m_opacity.setCurrentTime(0);
        connect(&m_opacity, &QVariantAnimation::valueChanged, this, [this] {
            // Each animation step repaints the bar; the viewport is repainted only when the bar
            // itself is hidden.
            m_bar->update();
            // A view that hides its bar draws the thumb over its content itself.
            if (m_viewport && !m_bar->isVisible())
                m_viewport->update();
        });
        // Any change of value, that is any scroll, shows the bar for a moment.
        connect(bar, &QAbstractSlider::valueChanged, this, &ScrollBarFade::flash);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ScrollBarFade::fade);
        // The filter sees the bar's Enter and Leave; the bar's WA_Hover, set in polish, is what
        // makes them arrive.
        bar->installEventFilter(this);
    }
    // Drops a pending scheduler task; the QPointer in the task's lambda also guards against a run
    // after deletion.
    ~ScrollBarFade() override { cancel(); }

    double opacity() const { return m_opacity.currentValue().toDouble(); }

    // The content under the pointer shows its scroll bar, as a scroll does.
    void watch(QWidget* viewport)
    {
        // Installs the filter once per viewport, so a second polish with the same viewport adds no
        // second filter; the QPointer clears itself if the viewport is deleted.
        if (viewport && viewport != m_viewport) {
            m_viewport = viewport;
            viewport->installEventFilter(this);
        }
    }

    void flash()
    {
        // A bar with nothing to scroll never shows, matching drawComplexControl, which draws
        // nothing for it.
        if (m_bar->minimum() >= m_bar->maximum())
            return;
        show();
        linger();
    }

protected:
    // Enter on the bar stops any pending wait so the bar stays while hovered; Leave starts the
    // wait again. Enter on the viewport flashes. Returning false lets every event go on to its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar) {
            if (event->type() == QEvent::Enter) {
                m_hovered = true;
                cancel();
                show();
            } else if (event->type() == QEvent::Leave) {
                m_hovered = false;
                linger();
            }
        } else if (watched == m_viewport && event->type() == QEvent::Enter) {
            flash();
        }
        return false;
    }

private:
    void show() { animate(1.0, Motion::easeOut(0.12)); }
    void fade()
    {
        // While the pointer rests on the bar or the thumb is dragged, the fade is put off by
        // another full wait.
        if (m_hovered || m_bar->isSliderDown()) {
            linger();
            return;
        }
        animate(0.0, Motion::easeOut(0.3));
    }
    void animate(double to, const MotionCurve& curve)
    {
        // With no installed design the opacity jumps straight to the target by pinning start and
        // end to it, so nothing fades.
        if (const Design* design = Design::installed()) {
            design->motion().animate(m_opacity, to, curve);
        } else {
            m_opacity.stop();
            m_opacity.setStartValue(to);
            m_opacity.setEndValue(to);
            m_opacity.setCurrentTime(0);
        }
    }
    static Scheduler* scheduler()
    {
        const Design* design = Design::installed();
        return design ? design->scheduler() : nullptr;
    }
    void linger()
    {
        // Cancelling first keeps at most one wait pending, so each flash restarts the wait from
        // its full length.
        cancel();
        if (Scheduler* scheduler = ScrollBarFade::scheduler()) {
            QPointer<ScrollBarFade> self(this);
            // The QPointer makes a task that fires after this fade is deleted do nothing; m_task
            // is cleared before fade() so a later cancel() does not cancel a finished task.
            m_task = scheduler->after(std::chrono::milliseconds(kScrollBar.lingerMs), [self] {
                if (self) {
                    self->m_task = 0;
                    self->fade();
                }
            });
        } else {
            m_timer.start(kScrollBar.lingerMs);
        }
    }
    void cancel()
    {
        m_timer.stop();
        // If the design or its scheduler is gone, the id is simply forgotten.
        if (m_task) {
            if (Scheduler* scheduler = ScrollBarFade::scheduler())
                scheduler->cancel(m_task);
            m_task = 0;
        }
    }

    QScrollBar* m_bar;
    QPointer<QWidget> m_viewport;
    QVariantAnimation m_opacity;
    QTimer m_timer;
    Scheduler::Id m_task = 0;
    bool m_hovered = false;
};

ScrollBarFade* fadeOf(const QScrollBar* bar)
{
    // Direct children only, matched by name; a null bar gives null.
    return bar ? bar->findChild<ScrollBarFade*>(QStringLiteral("scrollBarFade"), Qt::FindDirectChildrenOnly) : nullptr;
}

QFont itemFont(const QFont& base)
{
    QFont font = base;
    // Used by both sizeFromContents and drawMenuItem, so the width measured for an item is the
    // width it is drawn with.
    Fonts::setSize(font, kMenu.text);
    return font;
}

// The menu's item at `rect`, for what the style option does not carry.
QAction* actionAt(const QWidget* widget, const QRect& rect)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // The item's centre locates the action; any widget that is not a QMenu gives null, so its
    // items are never destructive.
    return menu ? menu->actionAt(rect.center()) : nullptr;
}

// The appearance menus draw in: the application's, whatever the widget that opened them is forced to.
Look menuLook()
{
    const Design* design = Design::installed();
    // Menus ignore any scheme forced on the widget that opened them and take the application's
    // scheme and accent.
    return design ? Look(design->scheme(), design->accent(), design) : Look(nullptr);
}

} // namespace

// Fusion draws everything these overrides leave to QProxyStyle.
DesignStyle::DesignStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DesignStyle::markDestructive(QAction* action)
{
    action->setProperty(kDestructive, true);
}

double DesignStyle::scrollBarOpacity(const QScrollBar* bar)
{
    const ScrollBarFade* fade = fadeOf(bar);
    // A bar with no fade (not polished, or null) counts as fully shown.
    return fade ? fade->opacity() : 1;
}

void DesignStyle::flashScrollBar(QScrollBar* bar)
{
    if (ScrollBarFade* fade = fadeOf(bar))
        fade->flash();
}

bool DesignStyle::roundedMenus() const
{
    const Design* design = Design::installed();
    // With no design the corners are drawn rounded over a clear background; otherwise only when
    // the desktop composites.
    return !design || design->compositing();
}

void DesignStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        // Before the menu's window exists (a menu is polished while it lays out its items): only then does a
        // clear background get a window that can show it.
        if (roundedMenus() && !menu->testAttribute(Qt::WA_WState_Created))
            menu->setAttribute(Qt::WA_TranslucentBackground);
    } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // Hover attributes give the bar Enter/Leave events and the State_MouseOver that thickens
        // the thumb.
        bar->setAttribute(Qt::WA_Hover);
        ScrollBarFade* fade = fadeOf(bar);
        // A widget can be polished again, for instance on a style change, so an existing fade is
        // reused rather than doubled.
        if (!fade)
            fade = new ScrollBarFade(bar);
        // The bar sits in a container of its scroll area.
        QWidget* container = bar->parentWidget();
        // The viewport is watched only when the container's parent is a QAbstractScrollArea.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(container ? container->parentWidget() : nullptr))
            fade->watch(area->viewport());
    }
}

void DesignStyle::unpolish(QWidget* widget)
{
    // With its fade deleted, the bar's opacity reads 1 again.
    if (auto* bar = qobject_cast<QScrollBar*>(widget))
        delete fadeOf(bar);
    QProxyStyle::unpolish(widget);
}

int DesignStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        // Also why PE_FrameMenu draws nothing.
        return 0; // the card's border is drawn with the panel
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return kMenu.padding;
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_SubMenuOverlap:
        return -kMenu.padding;
    case PM_ScrollBarExtent:
    case PM_ScrollView_ScrollBarOverlap:
        // Extent and overlap are equal, so the bar lies wholly over the content.
        return kScrollBar.extent;
    case PM_ScrollBarSliderMin:
        // Smallest thumb length, so a long list still leaves a thumb that can be grabbed.
        return 24;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int DesignStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_Transient:
        // Asks Qt's scroll areas to treat the bars as transient overlays.
        return 1;
    case SH_Menu_Mask:
        // A mask is used only when corners cannot be clear; without an option there is no rect to
        // shape it from.
        if (roundedMenus() || !option)
            return 0;
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            // The rounded card's outline becomes a polygon region that clips the menu window's
            // corners.
            mask->region = QRegion(Shapes::rounded(QRectF(option->rect), kMenu.radius).toFillPolygon().toPolygon());
            return 1;
        }
        // Not a mask request: no mask.
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize DesignStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // A separator keeps the width offered and takes the fixed separator height.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {size.width(), kMenu.separatorHeight};
    const QFontMetricsF metrics(itemFont(item->font));
    // Text before the first tab is the title and the rest is the key hint, shown as KeyGlyphs
    // renders it.
    const QString label = item->text.section(u'\t', 0, 0);
    const QString hint = KeyGlyphs::shownText(item->text.section(u'\t', 1));
    // Width adds up as drawMenuItem lays out: padding, title without its '&' markers, padding,
    // then the check, icon, hint and arrow columns when present. For instance, with padding 10 and
    // a title 30.2 wide and nothing else, the width is 50.2, rounded up to 51.
    double width = kMenu.itemPadding + metrics.horizontalAdvance(QString(label).remove(u'&')) + kMenu.itemPadding;
    if (item->menuHasCheckableItems)
        width += kMenu.checkColumn;
    if (item->maxIconWidth > 0 && !item->icon.isNull())
        width += kMenu.iconColumn;
    if (!hint.isEmpty())
        width += kMenu.hintGap + metrics.horizontalAdvance(hint);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += kMenu.arrowColumn;
    // The height is always the fixed item height, whatever size Fusion offered.
    return {int(std::ceil(width)), kMenu.itemHeight};
}

void DesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == PE_PanelMenu) {
        const Look look = menuLook();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A half-pixel inset puts the one-pixel border on pixel centres, wholly inside the rect.
        const QRectF card = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = Shapes::rounded(card, kMenu.radius);
        painter->fillPath(shape, look(DS::card));
        painter->setPen(QPen(look(DS::border), 1));
        painter->drawPath(shape);
        painter->restore();
        return;
    }
    if (element == PE_FrameMenu)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // Leaving the empty area unpainted lets the clear background show outside the card's corners.
    if (element == CE_MenuEmptyArea)
        return;
    if (element == CE_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(*item, *painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void DesignStyle::drawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const
{
    const Look look = menuLook();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(item.rect);
    // A one-pixel line at the floored vertical centre, inset by the item padding on both sides.
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter.fillRect(QRectF(rect.left() + kMenu.itemPadding, std::floor(rect.center().y()),
                                rect.width() - 2 * kMenu.itemPadding, 1),
                         look(DS::line));
        painter.restore();
        return;
    }
    if (item.menuItemType == QStyleOptionMenuItem::EmptyArea) {
        painter.restore();
        return;
    }
    const bool enabled = item.state & State_Enabled;
    // Only an enabled item under the pointer gets the accent wash.
    if (enabled && (item.state & State_Selected))
        painter.fillPath(Shapes::rounded(rect, kMenu.itemRadius), look.soft());

    const QAction* action = actionAt(widget, item.rect);
    const bool destructive = action && action->property(kDestructive).toBool();
    // Disabled wins over destructive, which wins over the ink colour.
    const QColor color = !enabled ? look(DS::faint) : destructive ? look(DS::danger) : look(DS::ink);
    double x = rect.left() + kMenu.itemPadding;
    if (item.menuHasCheckableItems) {
        // The column is reserved whether or not this item is checked, so every title in a menu
        // with checkable items starts at the same x.
        if (item.checked)
            DuoIcon::shared().paint(painter, QRectF(x, rect.center().y() - kMenu.check / 2, kMenu.check, kMenu.check),
                                    QStringLiteral("check-bold"), look.accent());
        x += kMenu.checkColumn;
    }
    if (item.maxIconWidth > 0 && !item.icon.isNull()) {
        const QRectF iconBox(x, rect.center().y() - kMenu.icon / 2, kMenu.icon, kMenu.icon);
        item.icon.paint(&painter, iconBox.toRect(), Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        x += kMenu.iconColumn;
    }

    const QFont font = itemFont(item.font);
    const QFontMetricsF metrics(font);
    const QString label = item.text.section(u'\t', 0, 0);
    const QString hint = KeyGlyphs::shownText(item.text.section(u'\t', 1));
    // From here the right edge moves left past the arrow column and then the hint, and the title
    // gets what remains.
    double right = rect.right() + 1 - kMenu.itemPadding;
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A small chevron pointing at the submenu.
        const QPointF tip(right - kMenu.chevronInset, rect.center().y());
        QPainterPath chevron;
        chevron.moveTo(tip + QPointF(-kMenu.chevronWidth, -kMenu.chevronHalfHeight));
        chevron.lineTo(tip);
        chevron.lineTo(tip + QPointF(-kMenu.chevronWidth, kMenu.chevronHalfHeight));
        painter.setPen(QPen(look(DS::muted), kMenu.chevronStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        right -= kMenu.arrowColumn;
    }
    painter.setFont(font);
    if (!hint.isEmpty()) {
        painter.setPen(enabled ? look(DS::muted) : look(DS::faint));
        painter.drawText(QRectF(x, rect.top(), right - x, rect.height()), Qt::AlignRight | Qt::AlignVCenter, hint);
        // The hint is drawn right-aligned up to `right`, then its width and the gap are taken off
        // for the title.
        right -= metrics.horizontalAdvance(hint) + kMenu.hintGap;
    }
    painter.setPen(color);
    // Elided with '&' read as mnemonic markers, then drawn with the markers hidden; a negative
    // room is clamped to zero.
    const QString shown = metrics.elidedText(label, Qt::ElideRight, std::max(0.0, right - x), Qt::TextShowMnemonic);
    // An item's title may be the user's (a folder's name): drawn as one isolated run, as rows draw names. The
    // marks go in only here, so that what a screen reader reads of the item carries none.
    painter.drawText(QRectF(x, rect.top(), right - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic | Qt::TextSingleLine,
                     ShownText::oneLine(shown));
    painter.restore();
}

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control != CC_ScrollBar) {
        // Only scroll bars are redrawn here; every other complex control is Fusion's.
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // No track or arrows are ever drawn, and a bar with nothing to scroll draws nothing at all.
    if (!slider || slider->minimum >= slider->maximum)
        return;
    // A widget that is not a QScrollBar gives a null bar and so full opacity.
    const double opacity = scrollBarOpacity(qobject_cast<const QScrollBar*>(widget));
    if (opacity <= 0)
        return;
    const QRectF thumb = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    // Hovered, or pressed on the thumb itself, gives the thicker thumb.
    const bool active = (option->state & State_MouseOver) ||
                        ((option->state & State_Sunken) && (option->activeSubControls & SC_ScrollBarSlider));
    const double thickness = active ? kScrollBar.thumbHovered : kScrollBar.thumb;
    const QRectF bounds(option->rect);
    QRectF capsule;
    // The capsule hugs the bottom or right edge with thumbMargin left over, and is shortened by
    // thumbEndInset at each end of the thumb's rect. For instance, a 100-long thumb with an inset
    // of 2 gives a 96-long capsule.
    if (slider->orientation == Qt::Horizontal)
        capsule =
            QRectF(thumb.left() + kScrollBar.thumbEndInset, bounds.bottom() + 1 - kScrollBar.thumbMargin - thickness,
                   thumb.width() - 2 * kScrollBar.thumbEndInset, thickness);
    else
        capsule =
            QRectF(bounds.right() + 1 - kScrollBar.thumbMargin - thickness, thumb.top() + kScrollBar.thumbEndInset,
                   thickness, thumb.height() - 2 * kScrollBar.thumbEndInset);
    // Unlike menus, the thumb follows a scheme forced on the bar's ancestors.
    paintThumb(*painter, capsule, Look(widget), opacity);
}

void DesignStyle::paintThumb(QPainter& painter, const QRectF& thumb, const Look& look, double opacity)
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's own opacity, so a view already drawn translucent stays so.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::scrollThumb));
    // Half the shorter side rounds the ends into full semicircles.
    const double radius = std::min(thumb.width(), thumb.height()) / 2;
    painter.drawRoundedRect(thumb, radius, radius);
    painter.restore();
}
