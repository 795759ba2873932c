/*
 * Builds one gallery page of stock Qt widgets in a two-column grid, so the application's palette
 * and style can be checked on them. Widgets that normally appear only as popups are drawn as still
 * pictures. MenuShot grabs a real menu once in its constructor and paints that pixmap. A QLabel
 * takes on the tool-tip palette, and FrostedShot paints the notice surface directly.
 */
#include "Gallery.h"
#include "design/Fonts.h"
#include "design/Frosted.h"
#include "design/Look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolTip>

namespace {

// A menu as it shows when it opens: opened off the page, taken as a picture and drawn in place.
class MenuShot : public QWidget
{
public:
    explicit MenuShot(QWidget* parent) : QWidget(parent)
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Open"));
        menu.addAction(QStringLiteral("Copy Link"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Move to Archive"))->setEnabled(false);
        // Popping up far off screen lays out and styles the menu as an open menu without it
        // appearing on the page.
        menu.popup(QPoint(-4000, -4000));
        // Highlights the second item, so the picture shows the hover colour next to an enabled
        // item and a disabled one.
        menu.setActiveAction(menu.actions().value(1));
        // Only the pixmap is kept; the menu itself is destroyed when the constructor returns.
        m_shot = menu.grab();
        menu.hide();
        // deviceIndependentSize divides by the pixmap's device pixel ratio, so a 300×200 grab at
        // ratio 2 gives a 150×100 widget.
        setFixedSize(m_shot.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_shot); }

private:
    QPixmap m_shot;
};

// The notice capsule's surface: the floating tint at 92% over the frosted fill.
class FrostedShot : public QWidget
{
public:
    FrostedShot() { setFixedSize(220, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Look look(this);
        QPainterPath capsule;
        // A radius of half the height gives round ends: 22 for the 44-high capsule.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        Frosted::paint(painter, capsule, look, DS::floating.withOpacity(0.92f));
        painter.setPen(look(DS::ink));
        painter.setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Moved to Archive"));
    }
};

QWidget* qtWidgetsPage()
{
    auto* page = new QFrame;
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 20, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    auto* title = new QLabel(QStringLiteral("Qt's own widgets in the palette"));
    title->setFont(Fonts::wordmark(22));
    // The title spans both columns of row 0.
    grid->addWidget(title, 0, 0, 1, 2);

    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Search links"));
    field->setAccessibleName(QStringLiteral("Search"));
    grid->addWidget(field, 1, 0);
    auto* filled = new QLineEdit(QStringLiteral("https://example.org/article"));
    // The whole text is selected so the selection colours show.
    filled->selectAll();
    filled->setAccessibleName(QStringLiteral("Address"));
    grid->addWidget(filled, 2, 0);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Newest first"), QStringLiteral("Oldest first")});
    grid->addWidget(combo, 3, 0);
    auto* check = new QCheckBox(QStringLiteral("Show site icons"));
    check->setChecked(true);
    grid->addWidget(check, 4, 0);
    auto* progress = new QProgressBar;
    progress->setValue(60);
    grid->addWidget(progress, 5, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 6, 0);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    grid->addWidget(disabled, 7, 0);

    // The menu picture spans rows 1 to 4 of the second column, pinned to their top.
    grid->addWidget(new MenuShot(page), 1, 1, 4, 1, Qt::AlignTop);
    auto* tip = new QLabel(QStringLiteral("A tool tip"));
    // A plain label given the tool-tip palette and roles, so it draws like a tool tip without
    // opening one.
    tip->setPalette(QToolTip::palette());
    tip->setForegroundRole(QPalette::ToolTipText);
    tip->setBackgroundRole(QPalette::ToolTipBase);
    tip->setAutoFillBackground(true);
    tip->setMargin(4);
    grid->addWidget(tip, 5, 1, Qt::AlignLeft);
    // Spans rows 6 and 7 beside the button box and the disabled button.
    grid->addWidget(new FrostedShot, 6, 1, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    return page;
}

} // namespace

void addQtWidgetsPage(GalleryPages& pages)
{
    // The page function is appended as it is, and the gallery calls it to build a fresh page.
    pages.append({QStringLiteral("design-qt-widgets"), qtWidgetsPage});
}
