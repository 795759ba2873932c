/*
 * Builds and paints the sidebar's feedback block: a caption over one row of pills, each made from
 * a fixed table entry and carrying its kind to the `show` callback when clicked. A pill's minimum
 * width comes from measuring its label in the pill font, and the block then raises every pill to
 * the widest of those minimums so the row stays even. Each pill paints a translucent rounded fill,
 * a centred icon-and-label group and its hover overlay, all under the dip's transform.
 */
#include "feedback/view/SidebarFeedback.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/Shapes.h"
#include "feedback/view/FeedbackControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using namespace FeedbackStyle;

namespace {

constexpr const auto& kSidebarFeedback = DS::Style::feedback;

// Used both to measure and to draw the label, so the measured width matches what is painted.
QFont pillFont()
{
    return ui(DS::Type::label, QFont::DemiBold);
}

} // namespace

FeedbackPill::FeedbackPill(const QString& icon, const QString& label, FeedbackKind kind, const ControlKit& kit,
                           QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_kind(kind),
      m_hover(new Hover(this, kit.clock, {OB::white, 0.07, DS::Radius::barButton})),
      m_dip(new Dip(this, kit.motion, kit.clock))
{
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FeedbackPill::sizeHint() const
{
    // The layout may still stretch a pill past this, as its horizontal policy is Expanding.
    return minimumSizeHint();
}

// Never narrower than its icon and label, so the label is never cut or wrapped.
QSize FeedbackPill::minimumSizeHint() const
{
    const double label = QFontMetricsF(pillFont()).horizontalAdvance(text());
    // Icon, gap and label plus 8 pixels of slack, rounded up; with, say, an icon of 16, a gap of 6
    // and a label 25.3 wide this is ceil(55.3) = 56, by a fixed 30.
    return {int(std::ceil(kSidebarFeedback.pillIcon + kSidebarFeedback.pillGap + label + 8)), 30};
}

void FeedbackPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, and combined with the current transform, so fill, icon, label
    // and hover overlay all move together.
    painter.setTransform(m_dip->transform(rect()), true);
    const QRectF bounds = rect();
    painter.fillPath(Shapes::rounded(bounds, DS::Radius::barButton), OB::color(OB::white.withOpacity(0.08f)));
    const QColor ink = OB::color(OB::sideInk);
    const QFont font = pillFont();
    const double label = QFontMetricsF(font).horizontalAdvance(text());
    // Left edge of the icon-and-label group, centred as a whole: a pill 80 wide with a 56-wide
    // group starts it at 12.
    const double x = (bounds.width() - (kSidebarFeedback.pillIcon + kSidebarFeedback.pillGap + label)) / 2;
    DuoIcon::shared().paint(painter,
                            QRectF(x, (bounds.height() - kSidebarFeedback.pillIcon) / 2, kSidebarFeedback.pillIcon,
                                   kSidebarFeedback.pillIcon),
                            m_icon, ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x + kSidebarFeedback.pillIcon + kSidebarFeedback.pillGap, 0, label + 1, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    // Painted last so the hover tint lies over the fill, icon and label.
    m_hover->paint(painter, bounds);
}

SidebarFeedback::SidebarFeedback(std::function<void(FeedbackKind)> show, const ControlKit& kit, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarFeedback"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    column->setSpacing(DS::Space::controlGap);
    column->addWidget(label(QStringLiteral("Feedback"), ui(DS::Type::footnote), OB::color(OB::sideQuiet), false, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(DS::Space::itemGap);
    struct Entry
    {
        const char* icon;
        const char* label;
        FeedbackKind kind;
    };
    for (const Entry& entry :
         {Entry{"bug-duotone", "Bug", FeedbackKind::bug}, Entry{"lightbulb-duotone", "Idea", FeedbackKind::idea},
          Entry{"star-duotone", "Rate", FeedbackKind::review}}) {
        auto* pill =
            new FeedbackPill(QString::fromLatin1(entry.icon), QString::fromLatin1(entry.label), entry.kind, kit, this);
        m_pills.append(pill);
        // Equal shares of the width, whatever the labels' lengths.
        row->addWidget(pill, 1);
        // The callback and kind are captured by value; an empty callback makes the click do
        // nothing.
        connect(pill, &QAbstractButton::clicked, this, [show, kind = entry.kind] {
            if (show)
                show(kind);
        });
    }
    column->addLayout(row);
    // Equal even when the block is at its narrowest: each pill is as wide as the widest label needs.
    int widest = 0;
    // A second pass, since the widest label is known only once all pills exist.
    for (FeedbackPill* pill : std::as_const(m_pills))
        widest = std::max(widest, pill->minimumSizeHint().width());
    for (FeedbackPill* pill : std::as_const(m_pills))
        pill->setMinimumWidth(widest);
}

void SidebarFeedback::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath outline = Shapes::rounded(bounds, DS::Radius::setupButton);
    painter.fillPath(outline, OB::color(OB::white.withOpacity(0.05f)));
    FeedbackStyle::border(painter, bounds, DS::Radius::setupButton, OB::color(OB::white.withOpacity(0.07f)));
}
