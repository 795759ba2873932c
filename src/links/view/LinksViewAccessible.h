#pragma once

#include "store/LinkRows.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

class LinksView;
struct SavedLink;

// What a screen reader finds of the links list: a list whose items are the section's links in the order shown,
// rows and cards alike. An item is named by the link's title and described by its host, its folder and whether
// it is unread or pinned; it is selected while it is the selected link, checked while it is picked, and focused
// while the list has the keyboard focus and it is selected. The list paints itself, so the items are made here
// on demand (only those a reader asks for), keyed by link, and dropped when their link leaves the list.
class LinksViewAccessible : public QAccessibleWidget
{
public:
    explicit LinksViewAccessible(LinksView* view);
    ~LinksViewAccessible() override;

    // Installs the interface for every links view and, once a screen reader asked about the view, tells it
    // about the view's changes: the selected link as the focused item while the list has the focus, the
    // selection and the picks, and links that left.
    static void watch(LinksView& view);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    LinksView* view() const;

private:
    // Notes in `into` the links of items in the rows `first` to `last` of `links` (rows about to leave, or
    // that just came in).
    void noteRows(QSet<QUuid>& into, const LinkRows& links, int first, int last) const;
    // Drops the items whose rows left and whose links are no longer listed.
    void forgetGone();

    const LinksView* m_view; // kept to be forgotten when the interface goes, maybe after the view
    mutable QHash<QUuid, QAccessible::Id> m_items;
    // Links of items whose rows left since the list last settled; every row left when m_allLeaving.
    QSet<QUuid> m_leaving;
    // Links of items that came into a row since then.
    QSet<QUuid> m_entering;
    bool m_allLeaving = false;
};
