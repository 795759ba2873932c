#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "folders/FolderPick.h"
#include "folders/FolderSummary.h"
#include "folders/FolderTexts.h"
#include "media/SiteIconImages.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class DSButton;
class DSSearch;
class DSSegmented;
class Defaults;
class FolderBulkBar;
class FolderCard;
class FolderListHeader;
class FolderRow;
class LinkStore;
class NewFolderTile;
class PaneBar;
class QMenu;
class QScrollArea;

// The "All folders" page: a header counting folders and links, with the search, the grid / list switch
// ("foldersAsGrid", true when absent) and "New folder"; every folder of the library that the search shows as
// a card in a grid (with the new-folder tile last) or as a row in a list; and a floating bar while folders are
// picked. Folders are picked with Ctrl-click, Shift-click and the tick boxes; Ctrl+A, Escape and Delete act
// while the scroll area has the keyboard focus.
//
// Everything about one folder goes back to the window through the signals (open, new, edit, delete one); the
// page itself changes the library only by deleting the picked folders, once the user confirmed it through
// the delete question (a sheet over the window unless a test answers it). It keeps no copy of the library: it reads
// the store again whenever the store says the links or the folders changed.
class FoldersPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "All folders";
    static constexpr auto kAsGridKey = "foldersAsGrid";

    FoldersPane(LinkStore& store, Defaults& defaults, const ControlKit& kit, SiteIconImages* icons,
                QWidget* parent = nullptr);
    ~FoldersPane() override;

    // The window's search text; the page's field edits it and reports queryChanged().
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool asGrid() const;
    void setAsGrid(bool asGrid);

    const FolderPick& pick() const { return m_pick; }
    // The folders shown now, in the library's order.
    const QStringList& shownNames() const { return m_shown; }
    // The grid's columns at a content width.
    static int gridColumns(double width);

    // What a click on a folder's card or row does with the keys held, and a click on its tick box.
    void tap(const QString& name, Qt::KeyboardModifiers keys);
    void tick(const QString& name);

    // Asks to delete the picked folders and deletes them when confirmed: the Delete key and the bar's button.
    void deletePicked();

    // The parts, for the window and for tests.
    FolderCard* card(const QString& name) const;
    FolderRow* row(const QString& name) const;
    // A card's menu, made afresh; the caller owns it.
    QMenu* makeCardMenu(const QString& name, QWidget* parent = nullptr);

signals:
    void queryChanged(const QString& query);
    void openRequested(const QString& folder);
    void newRequested();
    void editRequested(const QString& folder);
    void deleteRequested(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Board;

    void reload();
    void refreshShown();
    void refreshPick();
    void takeFocus();
    bool handleKey(QKeyEvent* event);

    LinkStore& m_store;
    Defaults& m_defaults;
    ControlKit m_kit;
    QPointer<SiteIconImages> m_icons;
    QString m_query;
    QStringList m_all;
    QStringList m_shown;
    FolderSummary m_summary;
    FolderPick m_pick;

    PaneBar* m_bar;
    DSSearch* m_search;
    DSSegmented* m_switch;
    DSButton* m_new;
    QScrollArea* m_scroll;
    Board* m_board;
    FolderBulkBar* m_bulk;
};
