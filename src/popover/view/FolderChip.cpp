/*
 * Draws and sizes a capsule-shaped filter button that holds an optional folder icon, the name and
 * a count. A Tween runs from 0 to 1 as the chip turns active, and paintEvent blends every colour
 * between its resting and accent forms by that value. setActive only starts the tween and kicks
 * the FrameTicker. sizeHint and paintEvent lay out the same run of inset, icon, name, gap and
 * count, so a change to one must be matched in the other.
 */
#include "popover/view/FolderChip.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kFolderChip = DS::Style::folderChip;

} // namespace

// The tween starts settled at 1 or 0, so a chip made active is filled at once without easing in.
// The hover radius is half the height, so the wash follows the capsule.
FolderChip::FolderChip(const QString& name, int count, bool coloured, bool active, const Motion& motion,
                       const Clock& clock, QWidget* parent)
    : QAbstractButton(parent), m_name(name), m_count(count), m_coloured(coloured), m_active(active),
      m_activeness(clock, active ? 1 : 0), m_dip(new Dip(this, motion, clock)),
      m_hover(new Hover(this, clock, Hover::Style{DS::hoverWash, 0.035, kFolderChip.height / 2}))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A click chooses the folder and leaves the keyboard with the search field.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
    // The lambda reports whether the activeness tween is still moving; setActive kicks the ticker
    // right after starting a tween.
    m_ticker = new FrameTicker(this, this, [this] { return m_activeness.moving(); });
}

void FolderChip::setCount(int count)
{
    // An equal count returns early and skips the relayout.
    if (count == m_count)
        return;
    m_count = count;
    // The count's digits change the width, for example 9 to 10 adds a digit, so the layout must
    // ask for sizeHint again.
    updateGeometry();
    update();
}

void FolderChip::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_activeness.animate(active ? 1 : 0, Motion::easeOut(0.22));
    // leadingInset depends on m_active for coloured chips (7 inactive, 10 active), so a coloured
    // chip grows by 3 points when chosen.
    updateGeometry();
    m_ticker->kick();
}

QSize FolderChip::sizeHint() const
{
    // The width is the inset, then the name's advance in the same DemiBold font paintEvent uses,
    // then the gap, then the count's advance in Medium, then 10 points of trailing room.
    qreal width =
        leadingInset() + QFontMetricsF(Fonts::rounded(DS::Type::label, QFont::DemiBold)).horizontalAdvance(m_name) +
        kFolderChip.gap +
        QFontMetricsF(Fonts::rounded(DS::Type::label, QFont::Medium)).horizontalAdvance(QString::number(m_count)) + 10;
    if (m_coloured)
        width += kFolderChip.icon + kFolderChip.gap;
    // Rounding up keeps the fractional advances from leaving the last glyph short of room.
    return {int(std::ceil(width)), int(kFolderChip.height)};
}

void FolderChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    const double a = m_activeness.value();
    const QRectF bounds = rect();
    // The press transform is combined with the painter's current one, so the fill, icon and text
    // all move together.
    painter.setTransform(m_dip->transform(bounds), true);

    Shapes::fillRounded(painter, bounds, kFolderChip.height / 2, RowPaint::mix(look(DS::field), look.accentFill(), a),
                        1);
    // Content starts at the same inset sizeHint counts.
    qreal x = leadingInset();
    if (m_coloured) {
        DuoIcon::shared().paint(
            painter, QRectF(x, (kFolderChip.height - kFolderChip.icon) / 2, kFolderChip.icon, kFolderChip.icon),
            QStringLiteral("folder-simple-duotone"), RowPaint::mix(look.folder(m_name), look.onAccent(), a));
        x += kFolderChip.icon + kFolderChip.gap;
    }
    const QFont nameFont = Fonts::rounded(DS::Type::label, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(RowPaint::mix(look(DS::body), look.onAccent(), a));
    const qreal nameWidth = QFontMetricsF(nameFont).horizontalAdvance(m_name);
    // One point of slack over the measured advance.
    painter.drawText(QRectF(x, 0, nameWidth + 1, kFolderChip.height), Qt::AlignLeft | Qt::AlignVCenter, m_name);
    x += nameWidth + kFolderChip.gap;
    QColor onFill = look.onAccent();
    // On an active chip the count uses the on-accent colour at 70% of its alpha.
    onFill.setAlphaF(onFill.alphaF() * 0.7f);
    painter.setFont(Fonts::rounded(DS::Type::label, QFont::Medium));
    painter.setPen(RowPaint::mix(look(DS::muted), onFill, a));
    painter.drawText(QRectF(x, 0, width() - x, kFolderChip.height), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(m_count));

    // The wash fades as the chip turns active, because its opacity is scaled by 1 − a. For
    // example, hover 0.8 at a = 0.5 paints 0.4, and at a = 1 nothing is painted.
    if (m_hover->opacity() > 0 && a < 1)
        Hover::paint(painter, bounds, look(DS::hoverWash), m_hover->opacity() * (1 - a), kFolderChip.height / 2);
}
