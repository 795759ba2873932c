/*
 * Builds the floating bulk-action bar. setLinks stores the picked links and the Archive flag, then
 * rebuild tears down every button and divider and adds them anew. Each button's lambda captures
 * the links or their ids as they stood at that rebuild. These actions go through LinkStore or
 * BulkActions, and the Confirm callback is asked first before opening many links or deleting. Pick
 * changes go back to the host through clearPick, unpick and newFolderFor.
 */
#include "details/view/BulkBar.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "store/LinkArchive.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace {

// A bar button: a 16-point icon and a 12.5 semibold title in one colour, 32 high, 10 points of padding.
class BarButton : public QAbstractButton
{
public:
    BarButton(const QString& icon, const QString& title, bool danger, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_danger(danger)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        // Adds 10 padding, then 16 for the icon plus a 6-point gap when there is one, then the
        // title's advance and another 10. A 40-point title with an icon gives 82.
        const double width = 10 + (icon.isEmpty() ? 0 : 16 + 6) +
                             QFontMetricsF(Fonts::rounded(12.5, QFont::DemiBold)).horizontalAdvance(title) + 10;
        // Rounded up, so truncation to int never clips the title.
        setFixedSize(int(std::ceil(width)), 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            // lighter(100) leaves the colour as it is. The wash is drawn at 5% opacity, and the
            // opacity is restored before the icon and text are drawn.
            painter.setBrush(look(DS::hoverWash).lighter(100));
            painter.setOpacity(0.05);
            painter.drawRoundedRect(QRectF(rect()), 16, 16);
            painter.setOpacity(1);
        }
        const QColor color = look(m_danger ? DS::danger : DS::text);
        double x = 10;
        if (!m_icon.isEmpty()) {
            DuoIcon::shared().paint(painter, QRectF(x, 8, 16, 16), m_icon, color);
            // Moves past the 16-point icon and its 6-point gap, matching the width reserved in the
            // constructor.
            x += 22;
        }
        painter.setFont(Fonts::rounded(12.5, QFont::DemiBold));
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString m_icon;
    bool m_danger;
};

class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(9, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A 1-point line centred in the 9-point width.
        painter.fillRect(QRectF(4, 0, 1, 22), Look(this)(DS::line));
    }
};

} // namespace

BulkBar::BulkBar(LinkStore& store, BulkActions& actions, Confirm confirm, QWidget* parent)
    : QWidget(parent), m_store(store), m_actions(actions), m_confirm(std::move(confirm))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 6, 8, 6);
    m_row->setSpacing(2);
}

void BulkBar::setLinks(const QList<SavedLink>& links, bool archive)
{
    m_links = links;
    m_archive = archive;
    rebuild();
}

QAbstractButton* BulkBar::addButton(const QString& icon, const QString& title, bool danger,
                                    std::function<void()> action)
{
    auto* button = new BarButton(icon, title, danger, this);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    m_row->addWidget(button);
    return button;
}

void BulkBar::addDivider()
{
    m_row->addWidget(new Divider(this));
}

void BulkBar::rebuild()
{
    // Widgets are deleted later rather than at once, since a rebuild may run while one of these
    // buttons' clicks is still being handled. Unparenting removes them from findChildren right
    // away, so button() sees only the new row.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    // The old menu is a child of the old Move button and goes with it. The pointer is cleared
    // because the Archive layout makes no Move button.
    m_moveMenu = nullptr;
    // This copy is captured by the lambdas below, so each action works on the links of this
    // rebuild even after m_links changes.
    const QList<SavedLink> links = m_links;
    const QSet<QUuid> ids = BulkActions::ids(links);
    QAbstractButton* count = addButton(QString(), QStringLiteral("✕  ") + BulkActions::countText(links.size()), false,
                                       [this] { emit clearPick(); });
    count->setToolTip(QString::fromLatin1(BulkActions::kClearHelp));
    addDivider();
    addButton(QStringLiteral("arrow-square-out-duotone"), QStringLiteral("Open"), false, [this, links] {
        // Opening asks first only when BulkActions calls for it for this count; a refusal opens
        // nothing.
        if (BulkActions::asksBeforeOpening(links.size()) &&
            !m_confirm(BulkActions::openTitle(links.size()), QString::fromLatin1(BulkActions::kOpenMessage),
                       BulkActions::openAction(links.size())))
            return;
        m_actions.open(links);
    });
    addButton(QStringLiteral("copy-duotone"), QStringLiteral("Copy links"), false,
              [this, links] { m_actions.copy(links); });
    if (m_archive) {
        addDivider();
        addButton(QStringLiteral("arrow-counter-clockwise-duotone"), QStringLiteral("Restore"), false, [this, ids] {
            m_store.linkArchive().restore(ids);
            emit clearPick();
        });
        // The ids that deleteForever returns leave the pick through unpick, rather than the whole
        // pick being cleared.
        addButton(QStringLiteral("trash-duotone"), QStringLiteral("Delete forever"), true, [this, ids] {
            if (!m_confirm(BulkActions::deleteTitle(ids.size()), QString::fromLatin1(BulkActions::kCantUndo),
                           BulkActions::deleteAction(ids.size())))
                return;
            emit unpick(m_actions.deleteForever(ids));
        });
    } else {
        QAbstractButton* move =
            addButton(QStringLiteral("folder-simple-duotone"), QStringLiteral("Move to…"), false, {});
        m_moveMenu = new QMenu(move);
        // Adds one action per target BulkActions offers from the store's folders and these links.
        // Each moves all the ids there and clears the pick.
        for (const QString& name : BulkActions::moveTargets(m_store.folderNames(), links)) {
            connect(m_moveMenu->addAction(name), &QAction::triggered, this, [this, ids, name] {
                m_store.edits().move(ids, name);
                emit clearPick();
            });
        }
        m_moveMenu->addSeparator();
        connect(m_moveMenu->addAction(QStringLiteral("New Folder…")), &QAction::triggered, this, [this, ids] {
            emit newFolderFor(ids);
            emit clearPick();
        });
        connect(m_moveMenu->addAction(QStringLiteral("Let Brambin Sort Them")), &QAction::triggered, this, [this, ids] {
            m_store.resort(ids);
            emit clearPick();
        });
        // A local copy of the menu pointer, so the lambda never reads m_moveMenu after a later
        // rebuild resets it. The button is the connection's context, so the connection ends when
        // that button is deleted.
        QMenu* menu = m_moveMenu;
        // Pops the menu up at the button's top-left corner, in screen coordinates.
        connect(move, &QAbstractButton::clicked, move, [move, menu] { menu->popup(move->mapToGlobal(QPoint(0, 0))); });
        const bool allRead = BulkActions::allRead(links);
        addButton(allRead ? QStringLiteral("eye-closed-duotone") : QStringLiteral("eye-duotone"),
                  allRead ? QStringLiteral("Mark unread") : QStringLiteral("Mark read"), false,
                  [this, ids, allRead] { m_store.edits().setRead(ids, !allRead); });
        addDivider();
        addButton(QStringLiteral("archive-duotone"), QStringLiteral("Archive"), true, [this, ids] {
            m_store.linkArchive().archive(ids);
            emit clearPick();
        });
    }
    // Resizes the bar to the new row's size hint, because the buttons and their widths change with
    // the mode and the count.
    adjustSize();
}

QAbstractButton* BulkBar::button(const QString& title) const
{
    // Matches the exact text or a suffix, so the count button is found without its "✕  " prefix.
    // The first match in findChildren order wins.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->text() == title || b->text().endsWith(title))
            return b;
    }
    return nullptr;
}

void BulkBar::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-point border falls on whole pixels. A radius of half the
    // height rounds the ends.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(look(DS::card));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}
