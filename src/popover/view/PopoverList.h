#pragma once

#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "motion/Tween.h"
#include "popover/view/LinkRowDelegate.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QListView>
#include <QVariantAnimation>

class FrameTicker;
class LinkRowDelegate;
class MenuContent;
class Motion;
class PopoverListModel;
class SiteIconImages;

// The popover's list of links: rows drawn by a delegate over a list model. Every row has the same height, so
// the list places rows by arithmetic instead of the base view's layout, which visits every row at each change
// of the model: only the rows on screen are looked at and painted however many links there are. As tall as its rows
// plus 8 points of padding, at most DS::Style::popoverList.maxHeight (or less on a short screen), scrolling beyond. The
// current row's highlight slides from row to row (at once under reduced motion), and when the user moves it the list
// scrolls just enough to show it, with an ease-out of 0.12 s. It never takes the keyboard focus: the keys belong to the
// search field.
class PopoverList : public QListView
{
    Q_OBJECT
public:
    PopoverList(MenuContent& content, const Motion& motion, SiteIconImages* icons, QWidget* parent = nullptr);
    ~PopoverList() override;

    // The rows' height plus the padding.
    int contentHeight() const;
    // The most the list may take, DS::Style::popoverList.maxHeight unless a short screen asks for less; at least one
    // row shows.
    void setHeightLimit(int height);
    // Where the highlight is drawn now and where it is going, in content coordinates (row tops).
    double highlightTop() const { return m_highlight.value(); }
    double highlightTarget() const { return m_highlight.target(); }
    // Where the list is scrolling to, or stands.
    int scrollTarget() const;
    const LinkRowDelegate& rowDelegate() const { return *m_delegate; }
    // Rows that left the list and are still sliding out.
    int leavingRows() const { return int(m_leaving.size()); }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void linkClicked(const SavedLink& link);
    void menuRequested(const SavedLink& link, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;

private:
    int maxHeight() const;
    void contentChanged();
    void placeHighlight(bool followed);
    void follow(int row);
    // The rows on screen now, first to last, with their tops in the viewport.
    QList<std::pair<int, double>> visibleRows(int count, int scroll) const;
    void paintLeaving(QPainter& painter);
    void paintRows(QPainter& painter, const QRect& area);
    void setHoverRow(int row);

    // A row that left the list: drawn where it was, sliding 60 points to the left while it fades.
    struct Leaving
    {
        SavedLink link;
        LinkRowDelegate::Row row;
        double top = 0; // in the viewport
        QDateTime start;
    };

    MenuContent& m_content;
    const Motion& m_motion;
    PopoverListModel* m_model;
    LinkRowDelegate* m_delegate;
    Tween m_highlight;
    bool m_highlightPlaced = false;
    QVariantAnimation m_scroll;
    FrameTicker* m_ticker;
    // The rows last painted, with their places in the store's list and their tops in the viewport.
    struct Shown
    {
        SavedLink link;
        qsizetype place = 0;
        double top = 0;
    };
    QList<Shown> m_shown;
    int m_hoverRow = -1; // the row under the pointer
    QList<Leaving> m_leaving;
    int m_heightLimit = DS::Style::popoverList.maxHeight;
};
