/*
 * Shows the library's folders as a grid of cards or a list of rows. Around them are a search
 * field, a grid/list switch, a new-folder button and a bulk bar for picked folders. Data flows one
 * way: reload() rebuilds m_all and m_summary from the store, and refreshShown() filters m_all by
 * the query into m_shown. Board::rebuild() then makes or drops widgets to match m_shown. After the
 * pick changes, refreshPick() pushes ticks to the widgets and fits the board to the viewport. The
 * grid/list choice is kept in Defaults, and an event filter on the scroll area handles the pick's
 * keys.
 */
#include "folders/view/FoldersPane.h"

#include "base/Defaults.h"
#include "design/ControlStyles.h"
#include "design/DesignStyle.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PaneBar.h"
#include "design/controls/TickBox.h"
#include "folders/FolderFilter.h"
#include "folders/view/DeleteFolderBox.h"
#include "folders/view/FolderBulkBar.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FolderRow.h"
#include "folders/view/NewFolderTile.h"
#include "store/LinkStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The values of the layout switch, compared in its selectionChanged handler.
const QString kGrid = QStringLiteral("grid");
const QString kList = QStringLiteral("list");

} // namespace

// What the scroll area holds: the grid of cards and the new-folder tile, or the list's header and rows. The
// widgets of a folder are kept while it stays shown, so a hovered card keeps its lift across a change.
class FoldersPane::Board : public QWidget
{
public:
    // Made without a parent. The scroll area's setWidget takes it over, and it reads the pane's
    // members directly.
    Board(FoldersPane& pane) : QWidget(nullptr), m_pane(pane)
    {
        m_tile = new NewFolderTile(this);
        m_tile->setObjectName(QStringLiteral("newFolderTile"));
        connect(m_tile, &NewFolderTile::clicked, &pane, &FoldersPane::newRequested);
        m_header = new FolderListHeader(pane.m_kit, this);
        m_header->setObjectName(QStringLiteral("listHeader"));
        // The select-all box picks all shown folders when nothing is picked, and otherwise clears
        // the pick. So clicking a mixed box clears it.
        connect(m_header, &FolderListHeader::tickClicked, &pane, [this] {
            if (m_pane.m_pick.isEmpty())
                m_pane.m_pick.selectAll(m_pane.m_shown);
            else
                m_pane.m_pick.clear();
            // Focus goes to the scroll area so that Escape, Delete and Ctrl+A then act on the
            // pick.
            m_pane.takeFocus();
            m_pane.refreshPick();
        });
    }

    void setGrid(bool grid)
    {
        m_grid = grid;
        // Each layout keeps its own widgets, so switching layout rebuilds: it drops the old set
        // and makes the new one.
        rebuild();
    }
    bool grid() const { return m_grid; }

    // Makes and drops the folders' widgets to match what the pane shows, and hands each its facts.
    void rebuild()
    {
        const QStringList& shown = m_pane.m_shown;
        // A set of the shown names, for fast lookups while pruning.
        const QSet<QString> keep(shown.begin(), shown.end());
        // The layout not shown keeps no widgets; the shown one keeps those of folders still shown.
        const auto drop = [&keep](auto& widgets, bool layoutShown) {
            // erase returns the next iterator, so entries can be deleted while walking the map.
            for (auto it = widgets.begin(); it != widgets.end();) {
                if (!layoutShown || !keep.contains(it.key())) {
                    delete it.value();
                    it = widgets.erase(it);
                } else {
                    ++it;
                }
            }
        };
        // In grid mode every row is dropped and only cards of shown folders stay; list mode does
        // the reverse.
        drop(m_cards, m_grid);
        drop(m_rows, !m_grid);
        // A folder named in the custom list gets the custom chip on its row.
        const QStringList& custom = m_pane.m_store.folderSettings().customFolders();
        for (const QString& name : shown) {
            const FolderSummary::Folder& folder = m_pane.m_summary.folder(name);
            if (m_grid) {
                // operator[] inserts a null entry for a new name, which the branch below fills.
                FolderCard*& card = m_cards[name];
                if (!card) {
                    card = new FolderCard(name, m_pane.m_kit, m_pane.m_icons, true, this);
                    // Each lambda captures its folder name by value, so every widget reports its
                    // own folder. Using the pane as context drops the connections if the pane goes
                    // away.
                    connect(card, &FolderCard::clicked, &m_pane,
                            [this, name](Qt::KeyboardModifiers keys) { m_pane.tap(name, keys); });
                    connect(card, &FolderCard::tickClicked, &m_pane, [this, name] { m_pane.tick(name); });
                    connect(card, &FolderCard::menuRequested, &m_pane, [this, name](const QPoint& at) {
                        // The card's menu is made fresh, deletes itself on close, and pops up
                        // where the card asked.
                        QMenu* menu = m_pane.makeCardMenu(name, &m_pane);
                        menu->setAttribute(Qt::WA_DeleteOnClose);
                        menu->popup(at);
                    });
                    // Children added to a widget that is already shown stay hidden until shown
                    // explicitly.
                    card->show();
                }
                // New and kept widgets alike get the latest summary on every rebuild.
                card->setFolder(folder);
            } else {
                FolderRow*& row = m_rows[name];
                if (!row) {
                    row = new FolderRow(name, m_pane.m_kit, m_pane.m_icons, true, this);
                    connect(row, &FolderRow::clicked, &m_pane,
                            [this, name](Qt::KeyboardModifiers keys) { m_pane.tap(name, keys); });
                    connect(row, &FolderRow::tickClicked, &m_pane, [this, name] { m_pane.tick(name); });
                    connect(row, &FolderRow::openRequested, &m_pane, [this, name] { emit m_pane.openRequested(name); });
                    connect(row, &FolderRow::editRequested, &m_pane, [this, name] { emit m_pane.editRequested(name); });
                    connect(row, &FolderRow::deleteRequested, &m_pane,
                            [this, name] { emit m_pane.deleteRequested(name); });
                    row->show();
                }
                row->setFolder(folder, custom.contains(name));
            }
        }
        // The new-folder tile belongs only to the grid, and the header only to the list.
        m_tile->setVisible(m_grid);
        m_header->setVisible(!m_grid);
        // Ticks are set on any new widgets before everything is placed.
        refreshPick();
        place();
    }

    void refreshPick()
    {
        const FolderPick& pick = m_pane.m_pick;
        // Cards show their tick box only while something is picked. Rows always show theirs.
        for (FolderCard* card : std::as_const(m_cards)) {
            card->setTicked(pick.isPicked(card->name()));
            card->setShowTick(!pick.isEmpty());
        }
        for (FolderRow* row : std::as_const(m_rows))
            row->setTicked(pick.isPicked(row->name()));
        // How much of the shown set is picked sets the header box: none is off, all is on, and
        // anything between is mixed.
        const FolderPick::Coverage coverage = pick.coverage(m_pane.m_shown);
        TickBox* box = m_header->tickBox();
        box->setState(coverage == FolderPick::Coverage::None  ? TickBox::State::Off
                      : coverage == FolderPick::Coverage::All ? TickBox::State::On
                                                              : TickBox::State::Mixed);
        box->setToolTip(FolderTexts::selectAllHelp(!pick.isEmpty(), m_pane.m_shown.size()));
    }

    // Places every widget for the board's width and answers the height it needs.
    int place(bool apply = true, int width = -1)
    {
        // refreshPick passes the viewport's width with apply false. That measures the height the
        // board needs before it is resized.
        if (width < 0)
            width = this->width();
        const QStringList& shown = m_pane.m_shown;
        if (m_grid) {
            const int columns = gridColumns(width);
            const double inner = width - 2 * DS::Style::foldersPane.gridPadX;
            // The padded width, less the gaps between columns, is split evenly. With 3 columns,
            // for example, two gaps are taken out first. The result is clamped at zero.
            const double column =
                std::max(0.0, (inner - DS::Style::foldersPane.gridColumnGap * (columns - 1)) / columns);
            // Cards come in shown order and the tile always comes last, so an empty search still
            // leaves one row holding the tile.
            QList<QWidget*> items;
            for (const QString& name : shown)
                items.append(m_cards.value(name));
            items.append(m_tile);
            double y = DS::Style::foldersPane.gridPadY;
            // Items are laid out row by row. Each row is as tall as its tallest item at the column
            // width.
            for (qsizetype first = 0; first < items.size(); first += columns) {
                int rowHeight = 0;
                for (qsizetype i = first; i < std::min(items.size(), first + columns); ++i)
                    rowHeight = std::max(rowHeight, items.at(i)->heightForWidth(int(column)));
                // With apply false only the heights are added up, and no geometry is touched.
                for (qsizetype i = first; apply && i < std::min(items.size(), first + columns); ++i) {
                    const double x =
                        DS::Style::foldersPane.gridPadX + (i - first) * (column + DS::Style::foldersPane.gridColumnGap);
                    items.at(i)->setGeometry(int(x), int(y), int(column), items.at(i)->heightForWidth(int(column)));
                }
                y += rowHeight + DS::Style::foldersPane.gridRowGap;
            }
            // The last row's trailing gap is taken off and the bottom padding is added.
            return int(y - DS::Style::foldersPane.gridRowGap + DS::Style::foldersPane.gridPadY);
        }
        // In the list, the header sits at the top and the rows follow at their fixed height, all
        // inset by listPadX. No bottom padding is added.
        const int inner = std::max(0, int(width - 2 * DS::Style::foldersPane.listPadX));
        int y = 0;
        const int headerHeight = m_header->sizeHint().height();
        if (apply)
            m_header->setGeometry(int(DS::Style::foldersPane.listPadX), y, inner, headerHeight);
        y += headerHeight;
        for (const QString& name : shown) {
            if (apply)
                m_rows.value(name)->setGeometry(int(DS::Style::foldersPane.listPadX), y, inner,
                                                int(DS::Style::folderRow.height));
            y += int(DS::Style::folderRow.height);
        }
        return y;
    }

    // Returns null for a folder that has no widget in the current layout.
    FolderCard* card(const QString& name) const { return m_cards.value(name); }
    FolderRow* row(const QString& name) const { return m_rows.value(name); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // A width change moves columns and rows, so everything is placed again.
        place();
    }

private:
    FoldersPane& m_pane;
    bool m_grid = true;
    // Keyed by folder name. The order on screen comes from m_shown, not from the map.
    QMap<QString, FolderCard*> m_cards;
    QMap<QString, FolderRow*> m_rows;
    NewFolderTile* m_tile;
    FolderListHeader* m_header;
};

FoldersPane::FoldersPane(LinkStore& store, Defaults& defaults, const ControlKit& kit, SiteIconImages* icons,
                         QWidget* parent)
    : QWidget(parent), m_store(store), m_defaults(defaults), m_kit(kit), m_icons(icons),
      m_bar(new PaneBar(QString::fromUtf8(kTitle), QString(), this)),
      m_search(new DSSearch(QStringLiteral("Search folders"), kit)),
      m_switch(new DSSegmented({{kGrid, QString()}, {kList, QString()}}, kGrid, kit)),
      m_new(new DSButton(QStringLiteral("New folder"), QStringLiteral("folder-plus-duotone"), true, false, kit)),
      m_scroll(new QScrollArea(this)), m_board(new Board(*this)), m_bulk(nullptr)
{
    m_bar->setObjectName(QStringLiteral("paneBar"));
    m_search->setObjectName(QStringLiteral("search"));
    // Search, switch and button are made without a parent. The controls layout below gives them
    // one.
    m_search->setEscapeTarget(m_scroll);
    KeyActivation::markHome(m_scroll);
    m_scroll->setObjectName(QStringLiteral("folders"));
    m_new->setObjectName(QStringLiteral("newButton"));
    m_switch->setObjectName(QStringLiteral("layoutSwitch"));
    m_switch->setIcons(
        {{kGrid, QStringLiteral("squares-four-duotone")}, {kList, QStringLiteral("list-bullets-duotone")}});
    m_switch->setHelps(
        {{kGrid, QStringLiteral("Show folders as a grid")}, {kList, QStringLiteral("Show folders as a list")}});
    // Sets the height of the switch's items to 28.
    m_switch->setItemHeight(28);
    m_scroll->setAccessibleName(QStringLiteral("Folders"));

    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(DS::Style::paneBar.spacing));
    // The search field takes the spare width in the bar, and the switch and the button keep their
    // own.
    row->addWidget(m_search, 1);
    row->addWidget(m_switch);
    row->addWidget(m_new);
    m_bar->setTrailing(controls);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // Not by click: a click on a card must not give the page its keys unless it picks something.
    m_scroll->setFocusPolicy(Qt::TabFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The board is not resized by the scroll area. refreshPick sizes it to the viewport's width
    // and the content's height.
    m_scroll->setWidgetResizable(false);
    // The viewport and the board are transparent, so the window fill painted by this pane shows
    // through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_board);
    m_board->setAutoFillBackground(false);
    // The scroll area is watched for keys and focus changes, and the viewport for resizes.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_scroll, 1);

    // The bulk bar is a child of the pane but not part of the column layout.
    m_bulk = new FolderBulkBar(kit, this);
    m_bulk->setObjectName(QStringLiteral("bulkBar"));
    connect(m_bulk, &FolderBulkBar::clearClicked, this, [this] {
        // Clearing from the bulk bar goes through the same refreshPick as every other change to
        // the pick.
        m_pick.clear();
        refreshPick();
    });
    connect(m_bulk, &FolderBulkBar::deleteClicked, this, &FoldersPane::deletePicked);

    connect(m_search, &DSSearch::textChanged, this, &FoldersPane::setQuery);
    connect(m_switch, &DSSegmented::selectionChanged, this,
            [this](const QString& value) { setAsGrid(value == kGrid); });
    connect(m_new, &DSButton::clicked, this, &FoldersPane::newRequested);
    // Any change of links or of custom folders re-reads the whole library.
    connect(&m_store, &LinkStore::linksChanged, this, &FoldersPane::reload);
    connect(&m_store.folderSettings(), &FolderSettings::customFoldersChanged, this, &FoldersPane::reload);
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        // Reacts only to the grid key and only when it disagrees with the board's current layout.
        // Then the switch and the board follow the stored value.
        if (key == QLatin1String(kAsGridKey) && asGrid() != m_board->grid()) {
            m_switch->setSelection(asGrid() ? kGrid : kList);
            m_board->setGrid(asGrid());
        }
    });

    // The layout is set before reload(). The first rebuild therefore runs with nothing shown, and
    // reload fills it in.
    m_switch->setSelection(asGrid() ? kGrid : kList);
    m_board->setGrid(asGrid());
    reload();
}

FoldersPane::~FoldersPane() = default;

// Fits as many columns of at least gridMinColumn as possible. n columns need n × min + (n − 1) ×
// gap ≤ inner, which means n ≤ (inner + gap) / (min + gap). With, say, inner 700, gap 20 and min
// 220, that gives floor(720 / 240) = 3. There is never less than one column.
int FoldersPane::gridColumns(double width)
{
    const double inner = width - 2 * DS::Style::foldersPane.gridPadX;
    return std::max(1, int(std::floor((inner + DS::Style::foldersPane.gridColumnGap) /
                                      (DS::Style::foldersPane.gridMinColumn + DS::Style::foldersPane.gridColumnGap))));
}

void FoldersPane::setQuery(const QString& query)
{
    // The search field echoes text back through textChanged. Returning on the same query stops
    // that loop.
    if (query == m_query)
        return;
    m_query = query;
    // The field is updated only when the query came from elsewhere, not from typing.
    if (m_search->text() != query)
        m_search->setText(query);
    // The shown list is filtered again before the pick is pruned to it and the widgets are
    // rebuilt.
    refreshShown();
    // A folder the search hides leaves the pick for good.
    m_pick.keepOnly(m_shown);
    m_board->rebuild();
    refreshPick();
    emit queryChanged(query);
}

bool FoldersPane::asGrid() const
{
    // With no stored value, the pane defaults to the grid.
    const QVariant stored = m_defaults.value(QString::fromLatin1(kAsGridKey));
    return stored.isValid() ? m_defaults.boolValue(QString::fromLatin1(kAsGridKey)) : true;
}

void FoldersPane::setAsGrid(bool asGrid)
{
    // The choice is stored every time. Both this method and the Defaults::changed handler switch
    // only when the board differs, so the layout is rebuilt once whichever runs first.
    m_defaults.setValue(QString::fromLatin1(kAsGridKey), asGrid);
    if (m_board->grid() != asGrid) {
        m_switch->setSelection(asGrid ? kGrid : kList);
        m_board->setGrid(asGrid);
        refreshPick();
    }
}

void FoldersPane::reload()
{
    const QStringList all = m_store.folderNames();
    // The summary is rebuilt on every reload. The pick is pruned only when the list of names
    // really changed.
    m_summary = FolderSummary(m_store.links());
    if (all != m_all) {
        m_all = all;
        // A folder made, renamed or deleted anywhere: picks of names that are gone leave.
        m_pick.keepOnly(m_all);
    }
    // The subtitle counts all folders, not just those the search shows.
    m_bar->setSubtitle(FolderTexts::subtitle(m_all.size(), m_summary.activeCount()));
    refreshShown();
    m_board->rebuild();
    refreshPick();
}

void FoldersPane::refreshShown()
{
    m_shown = FolderFilter::shown(m_all, m_query);
}

void FoldersPane::refreshPick()
{
    m_board->refreshPick();
    m_bulk->setCount(m_pick.count());
    m_bulk->setPresent(!m_pick.isEmpty());
    // Fit the board to the viewport's width, as tall as its content.
    const int width = m_scroll->viewport()->width();
    // The board is at least as tall as the viewport, so it always fills the visible area.
    const int height = std::max(m_board->place(false, width), m_scroll->viewport()->height());
    // resize() only raises resizeEvent when the size changes. At the same size the board is placed
    // directly, so new ticks and widgets still get laid out.
    if (m_board->size() != QSize(width, height))
        m_board->resize(width, height);
    else
        m_board->place();
}

void FoldersPane::tap(const QString& name, Qt::KeyboardModifiers keys)
{
    // Only Ctrl and Shift are passed on. The pick decides from them whether this tap opens the
    // folder or changes the pick.
    const FolderPick::Keys held{keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier)};
    if (m_pick.tap(name, held, m_shown) == FolderPick::Tap::Open) {
        // Opening leaves focus and the ticks as they are.
        emit openRequested(name);
        return;
    }
    takeFocus();
    refreshPick();
}

void FoldersPane::tick(const QString& name)
{
    m_pick.tick(name);
    takeFocus();
    refreshPick();
}

void FoldersPane::takeFocus()
{
    // The pick is marked focused at once, without waiting for the FocusIn that the filter would
    // also catch.
    m_pick.setFocused(true);
    m_scroll->setFocus(Qt::MouseFocusReason);
}

void FoldersPane::deletePicked()
{
    if (m_pick.isEmpty())
        return;
    // The names come in shown order. The first one and their link total go into the question's
    // wording.
    const QStringList names = m_pick.inOrder(m_shown);
    const FolderTexts::DeleteQuestion question =
        FolderTexts::deleteQuestion(names.size(), names.value(0), m_summary.count(names));
    if (!DeleteFolderBox::ask(this, question))
        return;
    // The library may have changed while the question was open: delete what is picked and shown now.
    const QStringList now = m_pick.inOrder(m_shown);
    // The pick is cleared before deleting, so that no pick names folders that are gone.
    m_pick.clear();
    if (!now.isEmpty())
        m_store.folders().deleteFolders(now);
    refreshPick();
}

FolderCard* FoldersPane::card(const QString& name) const
{
    return m_board->card(name);
}

FolderRow* FoldersPane::row(const QString& name) const
{
    return m_board->row(name);
}

QMenu* FoldersPane::makeCardMenu(const QString& name, QWidget* parent)
{
    // Like the row's menu, but the open item has no folder name in it. The caller owns the menu.
    auto* menu = new QMenu(parent);
    connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, this,
            [this, name] { emit openRequested(name); });
    connect(menu->addAction(QStringLiteral("Edit Folder…")), &QAction::triggered, this,
            [this, name] { emit editRequested(name); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete Folder…"));
    DesignStyle::markDestructive(remove);
    connect(remove, &QAction::triggered, this, [this, name] { emit deleteRequested(name); });
    return menu;
}

bool FoldersPane::handleKey(QKeyEvent* event)
{
    // Ctrl+A picks every shown folder. Escape without modifiers clears the pick.
    if (event->matches(QKeySequence::SelectAll)) {
        m_pick.selectAll(m_shown);
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_pick.clear();
    } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
               event->modifiers() == Qt::NoModifier) {
        // deletePicked refreshes by itself, so the shared refreshPick below is skipped.
        deletePicked();
        return true;
    } else {
        // Any other key is left unconsumed for the scroll area's own handling, such as scrolling.
        return false;
    }
    refreshPick();
    return true;
}

bool FoldersPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll) {
        // The pick's keys apply only while the scroll area itself has focus.
        if (event->type() == QEvent::KeyPress && m_scroll->hasFocus())
            return handleKey(static_cast<QKeyEvent*>(event));
        // Ctrl+A must reach the page, not a shortcut of the window.
        if (event->type() == QEvent::ShortcutOverride && m_scroll->hasFocus()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::SelectAll) || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete ||
                key->key() == Qt::Key_Backspace) {
                // Accepting the override makes Qt deliver these keys as a KeyPress to the scroll
                // area instead of firing a window shortcut.
                event->accept();
                return true;
            }
        }
        // The pick's focused flag follows the scroll area's focus both ways.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_pick.setFocused(m_scroll->hasFocus());
    }
    // A new viewport width changes the board's width and the number of grid columns, so the board
    // is fitted again.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        refreshPick();
    return QWidget::eventFilter(watched, event);
}

void FoldersPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pane paints the window colour behind its transparent scroll area and board.
    painter.fillRect(rect(), Look(this)(DS::window));
}
