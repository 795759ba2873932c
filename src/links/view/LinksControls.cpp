/*
 * Builds the row of controls for the links list: a sort button with its menu, a list/grid switch,
 * a folder edit button, and an empty-archive button in both a full and a compact form.
 * LinksControls keeps track of which optional buttons show, and formWidth() works out the row's
 * width in either form. place() picks the full form whenever the widget is wide enough and lays
 * the visible buttons out right-aligned. Sort choices come out as sortChosen and switch changes as
 * asGridChosen, and button clicks are relayed as the controls' own signals. setState() applies
 * each change of the library.
 */
#include "links/view/LinksControls.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/Shapes.h"
#include "links/LinksHeader.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr const auto& kLinksControls = DS::Style::linksControls;
const QString kList = QStringLiteral("list");
const QString kGrid = QStringLiteral("grid");

QFont labelFont()
{
    return Fonts::rounded(DS::Type::callout, QFont::Medium);
}

// The card square with its inner 1-point border, as both buttons draw it.
void paintCard(QPainter& painter, const QRectF& bounds, const Look& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::rounded(bounds, kLinksControls.radius), look(DS::card));
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(Qt::NoBrush);
    // The border is stroked on a rect inset by half a point, with the radius reduced to match, so
    // the 1-point line falls inside the bounds.
    painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kLinksControls.radius - 0.5));
}

} // namespace

SquareIconButton::SquareIconButton(const QString& icon, const QString& help, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_hover(new Hover(this, kit.clock)),
      m_dip(new Dip(this, kit.motion, kit.clock))
{
    setToolTip(help);
    setAccessibleName(help);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SquareIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    // The dip transform is composed onto the painter first, so the card, the icon and the hover
    // wash all move together under it.
    painter.setTransform(m_dip->transform(rect()), true);
    const QRectF bounds = rect();
    paintCard(painter, bounds, look);
    RowPaint::icon(painter,
                   QRectF(bounds.center() - QPointF(kLinksControls.icon / 2, kLinksControls.icon / 2),
                          QSizeF(kLinksControls.icon, kLinksControls.icon)),
                   m_icon, look(DS::text));
    m_hover->paint(painter, bounds);
}

SortButton::SortButton(const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_shown(QString::fromLatin1("newest")),
      m_labelWidth(QFontMetricsF(labelFont()).horizontalAdvance(label())), m_hover(new Hover(this, kit.clock))
{
    setToolTip(QStringLiteral("Sort links"));
    setAccessibleName(QStringLiteral("Sort links"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Each click builds a new menu, and WA_DeleteOnClose frees it once closed. Each menu therefore
    // reflects the section and sort at the time of the click, and it pops up just below the
    // button.
    connect(this, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = makeMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height() + kLinksControls.menuGap)));
    });
}

void SortButton::setCompact(bool compact)
{
    // An unchanged form returns early so as not to trigger a relayout. updateGeometry() tells the
    // layout that the size hint changed.
    if (m_compact == compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

void SortButton::setSort(const LibrarySection& section, const QString& stored)
{
    // The section is stored even when the shown sort is unchanged, because the menu's choices
    // depend on it. The label width is measured again only when the shown value changes, since
    // sizeFor() reads it.
    m_section = section;
    const QString shown = LinksHeader::shownSort(section, stored);
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_labelWidth = QFontMetricsF(labelFont()).horizontalAdvance(label());
    updateGeometry();
    update();
}

QString SortButton::label() const
{
    return LinksHeader::sortLabel(m_shown);
}

QMenu* SortButton::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    menu->addSection(QStringLiteral("Sort"))->setVisible(false);
    for (const LinksHeader::SortChoice& choice : LinksHeader::sortChoices(m_section)) {
        QAction* action = menu->addAction(choice.label);
        action->setCheckable(true);
        // An unknown stored value leaves every item unticked.
        action->setChecked(choice.value == m_shown);
        action->setData(choice.value);
        group->addAction(action);
        // Emits the choice's stored value, not its label.
        connect(action, &QAction::triggered, this, [this, value = choice.value] { emit sortChosen(value); });
    }
    return menu;
}

QSize SortButton::sizeFor(bool compact) const
{
    // The compact form shows the icon alone. It is square at the control height unless the icon
    // and its padding need more width.
    if (compact)
        return {int(std::max(kLinksControls.height,
                             kLinksControls.compactPadding + kLinksControls.sortIcon + kLinksControls.compactPadding)),
                int(kLinksControls.height)};
    // The full width sums the padding, icon, gap, label, gap, caret and padding, rounded up to
    // whole pixels.
    return {int(std::ceil(kLinksControls.padding + kLinksControls.sortIcon + kLinksControls.gap + m_labelWidth +
                          kLinksControls.gap + kLinksControls.caret + kLinksControls.padding)),
            int(kLinksControls.height)};
}

QSize SortButton::sizeHint() const
{
    return sizeFor(m_compact);
}

void SortButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    const QRectF bounds = rect();
    paintCard(painter, bounds, look);
    const double mid = bounds.center().y();
    constexpr double kIcon = kLinksControls.sortIcon;
    // In the compact form the icon is centred. In the full form it starts at the padding, and the
    // label and caret follow it.
    double x = m_compact ? (bounds.width() - kIcon) / 2 : kLinksControls.padding;
    RowPaint::icon(painter, QRectF(x, mid - kIcon / 2, kIcon, kIcon), QStringLiteral("rows-duotone"), look(DS::text));
    if (!m_compact) {
        x += kIcon + kLinksControls.gap;
        painter.setFont(labelFont());
        painter.setPen(look(DS::ink));
        painter.drawText(QRectF(x, 0, m_labelWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, label());
        x += m_labelWidth + kLinksControls.gap;
        constexpr double kCaret = kLinksControls.caret;
        RowPaint::icon(painter, QRectF(x, mid - kCaret / 2, kCaret, kCaret), QStringLiteral("caret-up-down-bold"),
                       look(DS::muted));
    }
    m_hover->paint(painter, bounds);
}

LinksControls::LinksControls(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_sort(new SortButton(kit, this)),
      m_switch(new DSSegmented({{kList, QString()}, {kGrid, QString()}}, kList, kit, this)),
      m_edit(new SquareIconButton(QStringLiteral("pencil-simple-duotone"),
                                  QStringLiteral("Edit folder name and colour"), kit, this)),
      m_emptyFull(
          new DSButton(QStringLiteral("Empty Archive"), QStringLiteral("trash-duotone"), false, false, kit, this)),
      m_emptyCompact(new SquareIconButton(QStringLiteral("trash-duotone"), QStringLiteral("Empty Archive"), kit, this))
{
    m_sort->setObjectName(QStringLiteral("sortButton"));
    m_switch->setObjectName(QStringLiteral("viewSwitch"));
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_emptyFull->setObjectName(QStringLiteral("emptyButton"));
    m_emptyCompact->setObjectName(QStringLiteral("emptyIconButton"));
    m_switch->setIcons(
        {{kList, QStringLiteral("list-bullets-duotone")}, {kGrid, QStringLiteral("squares-four-duotone")}});
    m_switch->setHelps({{kList, QStringLiteral("View as list")}, {kGrid, QStringLiteral("View as grid")}});
    m_switch->setItemHeight(kLinksControls.switchHeight);
    connect(m_sort, &SortButton::sortChosen, this, &LinksControls::sortChosen);
    connect(m_switch, &DSSegmented::selectionChanged, this,
            [this](const QString& value) { emit asGridChosen(value == kGrid); });
    connect(m_edit, &QAbstractButton::clicked, this, &LinksControls::editFolderClicked);
    connect(m_emptyFull, &QAbstractButton::clicked, this, &LinksControls::emptyArchiveClicked);
    connect(m_emptyCompact, &QAbstractButton::clicked, this, &LinksControls::emptyArchiveClicked);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    place();
}

void LinksControls::setState(const LibrarySection& section, const QString& storedSort, bool asGrid, qsizetype listed)
{
    // The hints are taken before anything changes, so the comparison below can tell whether this
    // call changed them.
    const QSize hint = sizeHint();
    const QSize least = minimumSizeHint();
    m_sort->setSort(section, storedSort);
    m_switch->setSelection(asGrid ? kGrid : kList);
    // The edit button shows only for a folder section. Whether the archive can be emptied is left
    // to LinksHeader, given the number of links listed.
    m_showsEdit = section.kind() == LibrarySection::Kind::Folder;
    m_showsEmpty = LinksHeader::showsEmptyArchive(section, listed);
    // Set again at every change of the library: the header around is laid out again only when the controls'
    // sizes changed, so a change that leaves them as they are redraws none of it.
    if (sizeHint() != hint || minimumSizeHint() != least)
        updateGeometry();
    place();
}

int LinksControls::formWidth(bool compact) const
{
    // The sort button and the switch always count, and each optional button adds its width and one
    // more spacing. With sort 120, switch 64, spacing 8 and edit at kSide 32: 8*2 + 120 + 64 + 32
    // = 232.
    QList<int> widths{m_sort->sizeFor(compact).width(), m_switch->sizeHint().width()};
    if (m_showsEdit)
        widths << int(SquareIconButton::kSide);
    if (m_showsEmpty)
        widths << (compact ? int(SquareIconButton::kSide) : m_emptyFull->sizeHint().width());
    int total = int(kLinksControls.spacing) * int(widths.size() - 1);
    for (int w : widths)
        total += w;
    return total;
}

QSize LinksControls::sizeHint() const
{
    // The full form is the preferred size and the compact form the least, so a layout may squeeze
    // the controls down to the compact width.
    return {formWidth(false), int(kLinksControls.height)};
}

QSize LinksControls::minimumSizeHint() const
{
    return {formWidth(true), int(kLinksControls.height)};
}

void LinksControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void LinksControls::place()
{
    // The full form while it fits, chosen afresh at every layout.
    m_compact = width() < formWidth(false);
    m_sort->setCompact(m_compact);
    m_edit->setVisible(m_showsEdit);
    m_emptyFull->setVisible(m_showsEmpty && !m_compact);
    m_emptyCompact->setVisible(m_showsEmpty && m_compact);
    // Right-aligned, so spare width lies before the controls.
    double x = width() - formWidth(m_compact);
    const auto put = [&](QWidget* widget) {
        const QSize size = widget->sizeHint();
        // Each widget is centred vertically at its own size hint, and x then advances by its width
        // and one spacing. The widgets go in the same order that formWidth() adds them.
        widget->setGeometry(int(x), int((height() - size.height()) / 2), size.width(), size.height());
        x += size.width() + kLinksControls.spacing;
    };
    put(m_sort);
    put(m_switch);
    if (m_showsEdit)
        put(m_edit);
    if (m_showsEmpty)
        put(m_compact ? static_cast<QWidget*>(m_emptyCompact) : m_emptyFull);
}
