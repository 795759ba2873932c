#pragma once

#include "details/BulkActions.h"
#include "store/SavedLink.h"

#include <QList>
#include <QWidget>
#include <functional>

class LinkStore;
class QHBoxLayout;
class QMenu;
class QAbstractButton;

// The floating bar over the links pane while links are picked: the count that clears the pick, Open, Copy
// links, then Restore and Delete forever in the Archive, else Move to…, Mark read or unread and Archive. It acts
// on the links it is given (the picked links the pane shows) and tells its host how the pick changes; the host
// places it 18 points above the pane's bottom edge and shows it while links are picked.
class BulkBar : public QWidget
{
    Q_OBJECT
public:
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& action)>;

    BulkBar(LinkStore& store, BulkActions& actions, Confirm confirm, QWidget* parent = nullptr);

    // The bar's links in the pane's order, and whether the pane shows the Archive.
    void setLinks(const QList<SavedLink>& links, bool archive);
    QAbstractButton* button(const QString& title) const;
    QMenu* moveMenu() const { return m_moveMenu; }

signals:
    // The pick becomes empty.
    void clearPick();
    // These ids leave the pick (deleted forever).
    void unpick(const QSet<QUuid>& ids);
    // "New Folder…": a new folder for these links.
    void newFolderFor(const QSet<QUuid>& ids);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QAbstractButton* addButton(const QString& icon, const QString& title, bool danger, std::function<void()> action);
    void addDivider();

    LinkStore& m_store;
    BulkActions& m_actions;
    Confirm m_confirm;
    QList<SavedLink> m_links;
    bool m_archive = false;
    QHBoxLayout* m_row;
    QMenu* m_moveMenu = nullptr;
};
