#pragma once

#include "design/Metrics.h"
#include "links/view/ItemPictures.h"
#include "links/view/LibraryRow.h"
#include "links/view/LibraryRowCache.h"
#include "links/view/LinkCard.h"
#include "links/view/LinkCardCache.h"
#include "motion/Tween.h"
#include "navigation/LibrarySection.h"
#include "navigation/SectionLinks.h"
#include "previews/CoverRequests.h"
#include "store/LinkRows.h"
#include "store/SavedLink.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <functional>
#include <memory>

class Clock;
class Defaults;
class FrameTicker;
class LibraryNav;
class LinkSelection;
class LinkStore;
class Look;
class LinksListModel;
class Motion;
class Notice;
class Pasteboard;
class PreviewImages;
class Previews;
class SiteIconImages;

// The body of the links pane: one section's links as rows (or, while "linksAsGrid" is on, as cards in
// columns 200 to 320 points wide), over a list model. Only the rows and cards on screen are laid out and
// painted, so a library of any size costs what the window shows. It answers clicks, ticks, the hover
// buttons, the keys and the link menu through the selection and the store; the selection highlight glides
// between rows, rows that come in slide from the top and rows that leave slide 60 points to the left while
// they fade, all at once under reduced motion. In Pinned, rows are dragged onto each other to reorder pins.
class LinksView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        LibraryNav& nav;
        Defaults& defaults;
        const Motion& motion;
        const Clock& clock;
        Pasteboard& pasteboard;
        Notice& notice; // the library window's notices
        Previews* previews = nullptr;
        PreviewImages* images = nullptr;
        SiteIconImages* icons = nullptr;
        // The installed application's icon for a application id, or a null image.
        std::function<QImage(const QString& appId)> appIcon;
    };

    static constexpr double kLeaveOffset = 60;

    LinksView(const Services& services, LinkSelection& selection, QWidget* parent = nullptr);
    ~LinksView() override;

    // Another section with its list: the selection takes its first link and the picks empty (not the first
    // time, which is the appearing's business).
    void setSection(const LibrarySection& section, const QList<SavedLink>& list);
    // The same with the links at `rows`, positions in the store's list (see setRows()).
    void setSection(const LibrarySection& section, const std::vector<qsizetype>& rows);
    // The same section's list again, after the library changed; rows animate in, out and to new places.
    void setLinks(const QList<SavedLink>& list);
    // The same, as the links at `rows` in the store's list: no link is copied, and the rows read the store's
    // links as they are, so whoever sets them moves them with each change of the store's list (editLinks(),
    // setRows() or setSearchRows()) before anything else reads the view.
    void setRows(const std::vector<qsizetype>& rows);
    // The same, taking `rows` as they are: a long list made on another thread is not copied again here.
    void setRows(std::vector<qsizetype>&& rows);
    // The same section's list after the library changed, as single-row edits of the list shown (see
    // SectionRows); the first row on screen keeps its place. `addedFront` links came in at the front of the
    // store's list with the change.
    void editLinks(const std::vector<SectionRows::Edit>& edits, qsizetype addedFront = 0);
    // The search changed and gave the links at the positions `after` in the store's list, those shown being at
    // `before`: picks no longer listed are dropped.
    void setSearchRows(const std::vector<qsizetype>& before, const std::vector<qsizetype>& after);
    // The search changed and gave this list: picks no longer listed are dropped.
    void setSearchResults(const QList<SavedLink>& list);

    const LinkRows& links() const;
    LinkSelection& selection() const { return m_selection; }
    const LibrarySection& section() const { return m_section; }
    bool asGrid() const;
    // The pane's width as measured (the view's own), which decides the optional columns.
    double paneWidth() const;
    bool showsFolder() const;
    bool showsFrom() const;
    // The optional columns as drawn now, 0 to 1: they come and go with the snappy spring as the pane is resized
    // or the section changes (at once under reduced motion). The column header follows the same values.
    double folderColumn() const;
    double fromColumn() const;

    // How the window offers a new folder for links, and the links waiting for the delete-forever confirmation.
    void setNewFolderFor(std::function<void(const QSet<QUuid>&)> newFolderFor)
    {
        m_newFolderFor = std::move(newFolderFor);
    }
    const QSet<QUuid>& deletingForever() const { return m_deletingForever; }
    void setDeletingForever(const QSet<QUuid>& ids);

    // Layout, in content coordinates (before scrolling).
    double rowHeight() const;
    int columns() const;        // grid columns at the current width
    double columnWidth() const; // grid card width
    QRectF itemRect(int index) const;
    // Where a list row puts its parts now, for a row spanning the viewport's width from its left edge; the
    // column header takes its titles' places from it.
    LibraryRow::Geometry rowGeometry() const;
    double contentHeight() const;
    // The item under a point of the viewport, or -1.
    int indexAt(const QPoint& viewportPoint) const;
    // The rows or cards a paint would draw now, first to last.
    QList<int> visibleIndexes() const;
    // The menu of the link at `index`, made but not shown.
    QMenu* menuFor(int index, QWidget* parent = nullptr);
    // The help of the hover button under a point of the viewport ("Copy link", "Open in Firefox"), or none.
    QString buttonHelp(const QPoint& viewportPoint) const;

    // For tests of the animations.
    double highlightTop() const { return m_highlight.value(); }
    int leavingRows() const { return int(m_leaving.size()); }
    QList<QUuid> leavingLinks() const
    {
        QList<QUuid> ids;
        for (const Leaving& row : m_leaving)
            ids.append(row.link.id);
        return ids;
    }
    int itemsPainted() const { return m_itemsPainted; }
    // Card pictures drawn afresh so far (the rest were copied from the last ones).
    int cardsDrawn() const { return m_cards.drawn(); }
    // Rows drawn afresh so far (the rest were copied from the last ones).
    int rowsDrawn() const { return m_rows.drawn(); }
    std::optional<QUuid> hovered() const { return m_hovered; }

signals:
    void deletingForeverChanged();
    // Another list was set (links came, went or changed).
    void linksChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void keepSelectedInSight();
    void relayout();
    void updateColumns();
    void paintIndicator(QPainter& painter, const Look& look);
    // The rows on screen, by id: their index and link, and the scroll offset.
    struct Shown
    {
        QHash<QUuid, std::pair<int, SavedLink>> rows;
        // Where their links were in the store's list, while the rows are read by position there.
        std::vector<std::pair<QUuid, qsizetype>> positions;
        double top = 0;
    };
    Shown shownRows() const;
    Shown shownBefore() const;
    void rememberShown();
    void changeSection(const LibrarySection& section, const std::function<void()>& setList);
    void afterChange(const Shown& before);
    // Repaints `area` of the viewport at the next frame, or all of it, and keeps repainting what moves.
    void kick(const QRegion& area);
    void kick();
    // What a change of the list left to repaint: the rows on screen that show another link or another look.
    QRegion changedArea(const Shown& before) const;
    // What the next frame must repaint for what moves: rows coming, going or sliding, the highlight gliding,
    // a hover or a new link's flash; all of it while the columns, the grid or the scroll thumb move.
    QRegion movingArea() const;
    QRect thumbArea() const;
    void listChanged(const Shown& before, const LinkRows& after);
    void selectionMoved();
    void marksChanged();
    void rememberMarks();
    void scrollTo(int index);
    void click(QMouseEvent* event, int clickCount);
    void setHovered(const std::optional<QUuid>& id);
    void requestCovers();
    bool animating() const;
    int top() const; // the scroll offset
    // The position of the selected link in the list shown, or -1.
    int selectedAt() const;

    LibraryRow::Options rowOptions() const;
    // The drawing state of one item; the settings they depend on are read once per paint by the caller.
    LibraryRow::State rowState(const SavedLink& link, const LibraryRow::Options& options) const;
    LinkCard::State cardState(const SavedLink& link, bool highlightUnread) const;
    // Whether unread links are marked ("showUnreadDots", on unless turned off).
    bool unreadDots() const;
    QImage appIcon(const SavedLink& link) const;
    ItemMarks marks(const QUuid& id) const;

    // A row that left the list, still drawn where it was while it slides out.
    struct Leaving
    {
        SavedLink link;
        LibraryRow::State state;
        double top = 0; // content coordinates
        QDateTime start;
    };
    struct Move
    {
        double from = 0; // offset from the new place when the move began
        QDateTime start;
    };
    struct PillChange
    {
        QString oldFolder;
        QDateTime start;
    };

    Services m_services;
    LinkSelection& m_selection;
    LinksListModel* m_model;
    LibrarySection m_section;
    bool m_sectionSet = false;
    FrameTicker* m_ticker;
    Tween m_highlight;
    Tween m_folderColumn;
    Tween m_fromColumn;
    bool m_columnsPlaced = false;
    bool m_highlightPlaced = false;
    std::optional<QUuid> m_hovered;
    QHash<QUuid, std::shared_ptr<Tween>> m_hover;  // hover washes coming in or fading out
    QHash<QUuid, std::shared_ptr<Tween>> m_border; // card borders changing with the selection or the picks
    QHash<QUuid, QDateTime> m_entering;
    QHash<QUuid, Move> m_moving;
    QHash<QUuid, PillChange> m_pills;
    QHash<QUuid, QDateTime> m_shownAt; // when each row first came on screen, for the new-link flash
    QList<Leaving> m_leaving;
    Shown m_shown; // the rows on screen when last looked
    CoverRequests m_covers;
    std::function<void(const QSet<QUuid>&)> m_newFolderFor;
    QSet<QUuid> m_deletingForever;
    QSet<QUuid> m_lastMarked; // the links shown selected or ticked before the last change
    QPoint m_pressAt;
    std::optional<QUuid> m_pressed;
    QRegion m_changed; // to repaint at the next frame besides what moves
    QRegion m_painted; // what the last paint drew, at `m_paintedAt`
    QDateTime m_paintedAt;
    double m_highlightDrawn = -1; // where the highlight was last drawn
    mutable int m_itemsPainted = 0;
    mutable int m_selectedAt = -1;          // where the selected link was last found
    mutable qsizetype m_selectedStored = 0; // where it was last found in the store's list
    // The selected link when it was last looked for and not found, until the rows change.
    mutable std::optional<QUuid> m_selectedMissing;
    LinkCardCache m_cards;
    LibraryRowCache m_rows;
    // The gliding selection highlight as drawn, by its colour: its antialiased edge is not filled again at
    // every frame.
    ItemPictures<QRgb> m_highlightPicture;
};
