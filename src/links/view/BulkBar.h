#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "links/BulkActions.h"
#include "store/SavedLink.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class BulkBarButton;
class LinkStore;
class QHBoxLayout;
class QMenu;
class QAbstractButton;
class SlideFade;

// The floating bar over the links pane while links are picked: the count that clears the pick, Open, Copy
// links, then Restore and Delete forever in the Archive, else Move to…, Mark read or unread and Archive. It acts
// on the links it is given (the picked links the pane shows) and tells its host how the pick changes.
//
// It places itself in its parent, centred 18 points above the bottom edge, a card-coloured capsule over two
// soft shadows (drawn by a sibling that clicks go through, so rows beside the bar stay clickable). It comes up
// from the bottom edge with a fade on the snappy spring while links are given, and goes the same way when
// none are left, keeping its last content on the way out; under reduced motion it comes and goes at once.
class BulkBar : public QWidget
{
    Q_OBJECT
public:
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& action)>;
    static constexpr int kBottom = DS::Space::groupGap;

    BulkBar(LinkStore& store, BulkActions& actions, Confirm confirm, const ControlKit& kit, QWidget* parent = nullptr);
    ~BulkBar() override;

    // The bar's links in the pane's order, and whether the pane shows the Archive; no links: the bar goes.
    void setLinks(const QList<SavedLink>& links, bool archive);
    SlideFade& slide() const { return *m_slide; }
    // The widget that draws the shadows under the bar, in the same parent.
    QAbstractButton* button(const QString& title) const;
    // Whether the buttons show their icons alone, the pane being too narrow for their titles.
    bool compact() const;

signals:
    // The pick becomes empty.
    void clearPick();
    // These ids leave the pick (deleted forever).
    void unpick(const QSet<QUuid>& ids);
    // "New Folder…": a new folder for these links.
    void newFolderFor(const QSet<QUuid>& ids);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    // Tells the window where notices must rest above, while the bar is up and on screen.
    void holdNoticesAbove(const QRect& rest);
    void rebuild();
    // What the buttons offer follows the bar's links: read or unread, the folders to move to.
    void followLinks();
    QAbstractButton* addButton(const QString& icon, const QString& title, bool danger, std::function<void()> action);
    void addDivider();
    void addItem(QWidget* item);
    // The bar's width with every button whole, or with every button compact.
    int widthOf(bool compact) const;
    QList<BulkBarButton*> barButtons() const;

    LinkStore& m_store;
    BulkActions& m_actions;
    Confirm m_confirm;
    QList<SavedLink> m_links;
    bool m_archive = false;
    QStringList m_folders; // the store's folders when the buttons were made, for the move menu
    QHBoxLayout* m_row;
    QMenu* m_moveMenu = nullptr;
    BulkBarButton* m_markRead = nullptr;
    QWidget* m_shadow = nullptr;
    SlideFade* m_slide;
    bool m_placing = false;
    QRect m_rest;
    // The window told where notices rest above, while it is.
    QPointer<QWidget> m_floorOf;
};
