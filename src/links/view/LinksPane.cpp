#include "links/view/LinksPane.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "base/Prefs.h"
#include "capture/Shortcut.h"
#include "design/ScreenStyles.h"
#include "design/Tokens.h"
#include "design/controls/ConfirmBox.h"
#include "design/controls/DSSearch.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PaneBar.h"
#include "design/controls/TickBox.h"
#include "links/BulkActions.h"
#include "links/LinkSelection.h"
#include "links/LinksHeader.h"
#include "links/view/BulkBar.h"
#include "links/view/FirstRunEmpty.h"
#include "links/view/LinksColumnHeader.h"
#include "links/view/LinksControls.h"
#include "links/view/LinksEmptyState.h"
#include "links/view/NappingBanner.h"
#include "navigation/LibraryNav.h"
#include "navigation/LibraryWindowState.h"
#include "navigation/SectionLinks.h"
#include "store/FolderColors.h"
#include "store/LinkStore.h"
#include "store/SearchRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The priority on the pool of work a key soon waits for, ahead of the tables and orders a library's opening
// queues there.
constexpr int kAheadOfTables = 1;

TickBox::State boxState(LinksHeader::Tick tick)
{
    switch (tick) {
    case LinksHeader::Tick::On:
        return TickBox::State::On;
    case LinksHeader::Tick::Mixed:
        return TickBox::State::Mixed;
    case LinksHeader::Tick::Off:
        break;
    }
    return TickBox::State::Off;
}

// The header's right end: the search field, then the controls. The controls keep their full form while the
// search field can still have its least width beside them; the field takes what is left, up to what it wants.
class HeaderTrailing final : public QWidget
{
public:
    HeaderTrailing(DSSearch* search, LinksControls* controls) : m_search(search), m_controls(controls)
    {
        search->setParent(this);
        controls->setParent(this);
    }
    QSize sizeHint() const override
    {
        return {m_search->sizeHint().width() + int(DS::Style::paneBar.spacing) + m_controls->sizeHint().width(),
                int(DS::Style::searchField.height)};
    }
    QSize minimumSizeHint() const override
    {
        return {m_search->minimumSizeHint().width() + int(DS::Style::paneBar.spacing) +
                    m_controls->minimumSizeHint().width(),
                int(DS::Style::searchField.height)};
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        const int full = m_controls->sizeHint().width();
        const int least = m_controls->minimumSizeHint().width();
        const int searchLeast = m_search->minimumSizeHint().width();
        const int controls = width() - searchLeast - int(DS::Style::paneBar.spacing) >= full ? full : least;
        const int search =
            std::clamp(width() - controls - int(DS::Style::paneBar.spacing), 0, m_search->sizeHint().width());
        const int h = height();
        m_controls->setGeometry(width() - controls, 0, controls, h);
        m_search->setGeometry(width() - controls - int(DS::Style::paneBar.spacing) - search,
                              (h - int(DS::Style::searchField.height)) / 2, search, int(DS::Style::searchField.height));
    }

    DSSearch* m_search;
    LinksControls* m_controls;
};

} // namespace

LinksPane::LinksPane(const LinksView::Services& services, LibraryWindowState& state, QWidget* parent)
    : QWidget(parent), m_store(services.store), m_nav(services.nav), m_defaults(services.defaults),
      m_clock(services.clock), m_state(state), m_selection(new LinkSelection(this)), m_section(m_nav.section()),
      m_rows(services.store), m_runner(new SearchRunner(this)), m_sortWait(new QTimer(this)),
      m_markLater(new QTimer(this))
{
    m_markLater->setSingleShot(true);
    m_markLater->setInterval(kMarkAfterChanges);
    connect(m_markLater, &QTimer::timeout, this, &LinksPane::markNapping);
    m_sortWait->setInterval(4);
    connect(m_sortWait, &QTimer::timeout, this, [this] {
        if (const QString before = m_rows.sort(); resort(), m_rows.sort() != before)
            refresh();
    });
    const ControlKit kit{services.motion, services.clock};
    m_selection->setSelected(state.selected());
    m_selection->setPicked(state.picked());
    m_view = new LinksView(services, *m_selection);
    m_bar = new PaneBar(QString(), QString(), this);
    m_search = new DSSearch(LinksHeader::searchPrompt(m_section), kit);
    m_controls = new LinksControls(kit);
    m_bar->setTrailing(new HeaderTrailing(m_search, m_controls));

    m_banner = new NappingBanner(kit, this);
    m_listPage = new QWidget;
    m_columns = new LinksColumnHeader(*m_view, kit, m_listPage);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(m_columns);
    listColumn->addWidget(m_view, 1);
    m_empty = new LinksEmptyState(services.motion, services.clock);
    m_firstRun = new FirstRunEmpty(kit);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_listPage);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_firstRun);
    m_view->setObjectName(QStringLiteral("links"));
    m_bar->setObjectName(QStringLiteral("paneBar"));
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setEscapeTarget(m_view);
    KeyActivation::markHome(m_view);
    m_controls->setObjectName(QStringLiteral("controls"));
    m_banner->setObjectName(QStringLiteral("nappingBanner"));
    m_columns->setObjectName(QStringLiteral("columnHeader"));
    m_empty->setObjectName(QStringLiteral("emptyState"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_banner);
    layout->addWidget(m_stack, 1);

    m_bulkActions = std::make_unique<BulkActions>(services.store, services.pasteboard, services.notice);
    m_confirm = [this](const QString& title, const QString& message, const QString& action) {
        // Opening many links destroys nothing: its button is not drawn as a danger.
        return ConfirmBox::ask(this, title, message, action, message != QLatin1String(BulkActions::kOpenMessage));
    };
    m_bulkBar = new BulkBar(
        services.store, *m_bulkActions,
        [this](const QString& title, const QString& message, const QString& action) {
            return m_confirm(title, message, action);
        },
        kit, this);
    connect(m_bulkBar, &BulkBar::clearPick, this, [this] {
        // The bar goes with the pick: the keyboard it held goes back to the list, not on along the Tab chain.
        // The window's own: a menu of the bar may hold the keyboard while it is open.
        if (const QWidget* focus = window()->focusWidget(); focus && m_bulkBar->isAncestorOf(focus))
            m_view->setFocus(Qt::OtherFocusReason);
        m_selection->clearPicks();
    });
    connect(m_bulkBar, &BulkBar::unpick, this,
            [this](const QSet<QUuid>& ids) { m_selection->setPicked(m_selection->picked() - ids); });
    connect(m_bulkBar, &BulkBar::newFolderFor, this, [this](const QSet<QUuid>& ids) { m_state.newFolderFor(ids); });

    m_view->setNewFolderFor([this](const QSet<QUuid>& ids) { m_state.newFolderFor(ids); });
    // A link's menu asks to delete it forever: the question, then the deletion, which takes it out of the pick.
    connect(m_view, &LinksView::deletingForeverChanged, this, [this] {
        const QSet<QUuid> ids = m_view->deletingForever();
        if (ids.isEmpty())
            return;
        if (m_confirm(BulkActions::deleteTitle(ids.size()), QString::fromLatin1(BulkActions::kCantUndo),
                      BulkActions::deleteAction(ids.size())))
            m_selection->setPicked(m_selection->picked() - m_bulkActions->deleteForever(ids));
        m_view->setDeletingForever({});
    });
    rebuildRows();
    m_view->setSection(m_section, m_rows.rows());

    // Both setters notify only on a real change, so the two copies settle after one round.
    connect(m_selection, &LinkSelection::selectedChanged, this,
            [this] { m_state.setSelected(m_selection->selected()); });
    connect(m_selection, &LinkSelection::pickedChanged, this, [this] {
        m_state.setPicked(m_selection->picked());
        refresh();
    });
    connect(&state, &LibraryWindowState::selectedChanged, this,
            [this] { m_selection->setSelected(m_state.selected()); });
    connect(&state, &LibraryWindowState::pickedChanged, this, [this] { m_selection->setPicked(m_state.picked()); });

    connect(&m_nav, &LibraryNav::sectionChanged, this, [this] {
        if (m_nav.section() == m_section)
            return;
        m_section = m_nav.section();
        rebuildRows();
        m_view->setSection(m_section, m_rows.rows());
        refresh();
    });
    connect(&state, &LibraryWindowState::queryChanged, this, [this] {
        if (m_search->text() != m_state.query())
            m_search->setText(m_state.query());
        search();
    });
    connect(m_search, &DSSearch::textChanged, &state, &LibraryWindowState::setQuery);
    connect(&m_store, &LinkStore::linksChanged, this, &LinksPane::followLinks);
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SectionLinks::kSortKey))
            resort();
        refresh();
    });

    connect(m_controls, &LinksControls::sortChosen, this,
            [this](const QString& value) { m_defaults.setValue(QString::fromLatin1(SectionLinks::kSortKey), value); });
    connect(m_controls, &LinksControls::asGridChosen, this,
            [this](bool grid) { m_defaults.setValue(QString::fromLatin1(LinksHeader::kAsGridKey), grid); });
    connect(m_controls, &LinksControls::editFolderClicked, this, [this] {
        if (m_section.kind() == LibrarySection::Kind::Folder)
            m_state.editFolder(m_section.name());
    });
    connect(m_controls, &LinksControls::emptyArchiveClicked, this, &LinksPane::askToEmptyArchive);
    connect(m_columns, &LinksColumnHeader::tickClicked, this, [this] {
        const QList<QUuid> listed = m_view->links().ids();
        m_selection->setPicked(LinksHeader::afterTick(LinksHeader::tick(listed, m_selection->picked()), listed));
    });
    connect(m_banner, &NappingBanner::reviewClicked, this, &LinksPane::reviewNapping);
    connect(m_banner, &NappingBanner::hideClicked, this, [this](qsizetype count) {
        m_defaults.setValue(QString::fromLatin1(LinksHeader::kNappingDismissedKey), qint64(count));
    });

    m_search->setText(m_state.query());
    refresh();
}

LinksPane::~LinksPane() = default;

void LinksPane::showEvent(QShowEvent* event)
{
    // The search table is begun off this thread once the window is first shown, so that its first key likely
    // finds it made, and the searches' threads and memory are readied; a library kept in the tray alone holds
    // none. An agent's change while the table is made copies no link (see LinkStore::beginSearchText()).
    if (!std::exchange(m_shownBefore, true)) {
        m_store.beginSearchText();
        readySearch();
    }
    QWidget::showEvent(event);
}

bool LinksPane::searching() const
{
    return m_runner->running();
}

void LinksPane::resort()
{
    const QString sort = SectionLinks::sortValue(m_defaults);
    if (sort == m_rows.sort()) {
        m_sortWait->stop();
        m_orderingAside.reset();
        m_rows.dropOrderAside();
        return;
    }
    const bool large = qsizetype(m_rows.members().size()) >= m_backgroundFrom;
    const bool byTitle = sort == QLatin1String("az") || sort == QLatin1String("za");
    if (large && byTitle && !m_store.titleOrderReady()) {
        m_sortWait->start();
        return;
    }
    m_sortWait->stop();
    // By title, a large section's links are picked along the order by title off this thread; the list keeps its
    // order until the new one comes, and takes it in one step.
    if (large && m_rows.ordersAside(sort)) {
        if (m_orderingAside == sort)
            return;
        m_orderingAside = sort;
        m_rows.orderAside(this, sort, [this, sort](std::optional<std::vector<qsizetype>> rows) {
            if (m_orderingAside != sort)
                return; // another sort was chosen since
            m_orderingAside.reset();
            if (rows)
                showOrder(std::move(*rows));
            else if (const QString before = m_rows.sort(); resort(), m_rows.sort() != before)
                refresh();
        });
        return;
    }
    m_orderingAside.reset();
    m_rows.dropOrderAside();
    if (large && m_rows.lacksTimeKeys(sort)) {
        m_rows.readTimeKeys(this, [this] {
            if (const QString before = m_rows.sort(); resort(), m_rows.sort() != before)
                refresh();
        });
        return;
    }
    // Another order of the same links: the napping count stands, unless changes came unheard. The search's
    // answer shown stands too; one still running starts again over the new order.
    const bool searching = m_runner->running();
    m_runner->cancel();
    const bool unheard = m_seen != m_store.revision();
    m_rows.rebuild(m_nav.section(), sort, unheard ? LinkSearchText::foldQuery(m_state.query()) : m_rows.query(),
                   m_clock.now());
    m_seen = m_store.revision();
    countNapping(unheard);
    m_view->setRows(m_rows.rows());
    if (searching || LinkSearchText::foldQuery(m_state.query()) != m_rows.query())
        search();
}

void LinksPane::showOrder(std::vector<qsizetype> rows)
{
    // A search still running looks at the members in their old order: it starts again over the new one.
    const bool searching = m_runner->running();
    m_runner->cancel();
    m_view->setRows(std::move(rows));
    if (searching || LinkSearchText::foldQuery(m_state.query()) != m_rows.query())
        search();
    refresh();
}

void LinksPane::rebuildRows(bool recount)
{
    m_sortWait->stop();
    m_orderingAside.reset();
    m_runner->cancel();
    m_rows.rebuild(m_nav.section(), SectionLinks::sortValue(m_defaults), LinkSearchText::foldQuery(m_state.query()),
                   m_clock.now());
    m_seen = m_store.revision();
    countNapping(recount);
}

// The banner counts the napping links of the list shown. A change of the library is taken into the section's
// tally link by link; the shown list's are counted only while a search leaves some of the section out and the
// section has any, so that a key costs no walk of a library where nothing naps.
void LinksPane::countNapping(bool recount, bool later)
{
    const QList<SavedLink>& links = m_store.links();
    const QDateTime now = m_clock.now();
    if (m_section.kind() == LibrarySection::Kind::Napping) {
        // Its members are the napping links, chosen again at each change.
        m_napping = qsizetype(m_rows.rows().size());
        return;
    }
    if (recount)
        m_sectionNapping.recount(links, m_rows.members(), now);
    const qsizetype inSection = m_sectionNapping.count(now);
    const std::pair key(m_store.revision(), inSection);
    if (later)
        m_markLater->start();
    else
        markNapping();
    if (inSection == 0 || m_rows.rows().size() == m_rows.members().size()) {
        m_napping = inSection;
        return;
    }
    // Every link of the section naps (a library long unread): so does every row, and none need be read.
    if (inSection == qsizetype(m_rows.members().size())) {
        m_napping = qsizetype(m_rows.rows().size());
        return;
    }
    if (m_nappingMarksFor == key) {
        m_napping = std::count_if(m_rows.rows().cbegin(), m_rows.rows().cend(),
                                  [this](qsizetype at) { return m_nappingMarks[size_t(at)] != 0; });
        return;
    }
    m_napping = std::count_if(m_rows.rows().cbegin(), m_rows.rows().cend(), [&](qsizetype at) {
        const SavedLink& link = links.at(at);
        return !link.archivedAt && !link.openedAt && link.isNapping(now);
    });
}

void LinksPane::markNapping()
{
    m_markLater->stop();
    if (m_section.kind() == LibrarySection::Kind::Napping)
        return;
    const QList<SavedLink>& links = m_store.links();
    const QDateTime now = m_clock.now();
    const qsizetype inSection = m_sectionNapping.count(now);
    const std::pair key(m_store.revision(), inSection);
    // A large section's marks are made ahead, off this thread, for the searches to come.
    if (inSection > 0 && m_nappingMarksFor != key && m_markingNapping != key &&
        qsizetype(m_rows.members().size()) >= m_backgroundFrom) {
        m_markingNapping = key;
        QThreadPool::globalInstance()->start(
            [pane = QPointer<LinksPane>(this), links, now, key] {
                auto marks = std::make_shared<std::vector<char>>(size_t(links.size()));
                for (qsizetype at = 0; at < links.size(); ++at) {
                    const SavedLink& link = links.at(at);
                    (*marks)[size_t(at)] = char(!link.archivedAt && !link.openedAt && link.isNapping(now));
                }
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [pane, marks, key] {
                        if (!pane || pane->m_markingNapping != key)
                            return;
                        pane->m_markingNapping.reset();
                        if (pane->m_store.revision() == key.first) {
                            pane->m_nappingMarks = std::move(*marks);
                            pane->m_nappingMarksFor = key;
                        }
                    },
                    Qt::QueuedConnection);
            },
            kAheadOfTables);
    }
}

void LinksPane::reviewNapping()
{
    const QList<SavedLink>& links = m_store.links();
    const QDateTime now = m_clock.now();
    const auto napping = [&](const SavedLink& link) {
        return !link.archivedAt && !link.openedAt && link.isNapping(now);
    };
    QSet<QUuid> counted;
    for (qsizetype at : m_rows.rows()) {
        if (napping(links.at(at)))
            counted.insert(links.at(at).id);
    }
    const auto all = std::count_if(links.cbegin(), links.cend(), napping);
    // The Napping section lists every napping link: it reviews the banner's links when those are all of them.
    // A list that holds only some (a folder, a browser, Pinned, a search) picks them where they are, and the
    // bulk bar opens or archives exactly those.
    if (counted.size() == all)
        m_state.reviewNapping();
    else
        m_selection->setPicked(counted);
}

void LinksPane::followLinks()
{
    // Whole changes, and changes heard out of turn, are worked out afresh.
    constexpr size_t kEditsAtMost = 256;
    m_store.changes().take(
        m_seen, m_store.revision(),
        [this] {
            const QDateTime now = m_clock.now();
            const std::vector<SectionRows::Edit> edits = m_rows.follow(m_store.changes(), now);
            m_sectionNapping.follow(m_store.links(), m_store.changes(),
                                    [this, &now](const SavedLink& link) { return m_rows.isMember(link, now); });
            if (edits.size() > kEditsAtMost)
                m_view->setRows(m_rows.rows());
            else
                m_view->editLinks(edits, m_store.changes().addedFront());
            return true;
        },
        [this] {
            rebuildRows();
            m_view->setRows(m_rows.rows());
        });
    countNapping(false, true);
    // A search still running looked at the list before the change: it starts again over the list as it is.
    if (m_runner->running() || LinkSearchText::foldQuery(m_state.query()) != m_rows.query())
        search();
    refresh();
}

void LinksPane::search()
{
    const QByteArray query = LinkSearchText::foldQuery(m_state.query());
    const std::vector<qsizetype>& members = m_rows.members();
    if (query.isEmpty() || qsizetype(members.size()) < m_backgroundFrom) {
        m_runner->cancel();
        if (query.isEmpty()) {
            showAnswer(m_rows.clearQuery());
        } else {
            const SearchRunner::Search here{m_store.links(), m_store.searchTextIfMade(),      members,
                                            query,           LinkSearchText::Fields::Library, {}};
            showAnswer(m_rows.setAnswer(query, SearchRunner::filter(here, [] { return false; })));
        }
        return;
    }
    SearchRunner::Search search{m_store.links(), m_store.searchTextIfMade(),      m_rows.sharedMembers(),
                                query,           LinkSearchText::Fields::Library, {}};
    m_runner->run(std::move(search), [this, query](std::vector<qsizetype> rows) {
        const std::vector<qsizetype> before = m_rows.setAnswer(query, std::move(rows));
        showAnswer(before);
    });
}

void LinksPane::readySearch()
{
    const qsizetype count = qsizetype(m_rows.members().size());
    if (count >= m_backgroundFrom)
        SearchRunner::warm(count);
}

void LinksPane::showAnswer(const std::vector<qsizetype>& before)
{
    countNapping(false);
    m_view->setSearchRows(before, m_rows.rows());
    refresh();
}

void LinksPane::askToEmptyArchive()
{
    // The count is of every archived link, not only those the search shows: all of them go.
    const qsizetype archived = m_store.archived().size();
    if (archived == 0)
        return;
    if (m_confirm(QString::fromLatin1(BulkActions::kEmptyTitle), QString::fromLatin1(BulkActions::kCantUndo),
                  BulkActions::emptyAction(archived)))
        m_bulkActions->emptyArchive();
}

bool LinksPane::asGrid() const
{
    return m_view->asGrid();
}

LinksPane::Content LinksPane::content() const
{
    if (m_stack->currentWidget() == m_listPage)
        return Content::List;
    return m_stack->currentWidget() == m_empty ? Content::Empty : Content::FirstRun;
}

// Everything around the rows follows the section list, the search, the picks and the settings.
void LinksPane::refresh()
{
    const LinkRows& list = m_view->links();
    // A key changes the list but seldom the picks: with none, no walk of the list.
    const QList<SavedLink> barLinks =
        m_selection->picked().isEmpty() ? QList<SavedLink>() : BulkActions::barLinks(list, m_selection->picked());
    // A bar that goes while it holds the keyboard gives it back to the list, before it starts to leave.
    if (barLinks.isEmpty() && m_bulkBar->isAncestorOf(window()->focusWidget()))
        m_view->setFocus(Qt::OtherFocusReason);
    m_bulkBar->setLinks(barLinks, m_section.kind() == LibrarySection::Kind::Archive);
    const qint64 archiveDays = Prefs::archiveDays(m_defaults);

    // The bar lays itself out again at each setter: only what changed is set.
    if (m_bar->title() != m_section.title())
        m_bar->setTitle(m_section.title());
    if (const QString count = LinksHeader::countLine(m_section, list.size(), archiveDays); m_bar->subtitle() != count)
        m_bar->setSubtitle(count);
    if (m_section.kind() == LibrarySection::Kind::Folder)
        m_bar->setIcon(QStringLiteral("folder-simple-duotone"),
                       FolderPaints::icon(m_store.folderColors().color(m_section.name())));
    else
        m_bar->setIcon(QString());
    const QString prompt = LinksHeader::searchPrompt(m_section);
    if (m_search->prompt() != prompt)
        m_search->field()->setPlaceholderText(prompt);
    m_controls->setState(m_section, SectionLinks::sortValue(m_defaults), asGrid(), list.size());

    const qsizetype napping = m_napping;
    const qint64 dismissed = m_defaults.value(QString::fromLatin1(LinksHeader::kNappingDismissedKey)).toLongLong();
    m_banner->setCount(napping);
    m_banner->setShown(LinksHeader::showsNappingBanner(m_section, napping, dismissed));

    // Nothing picked leaves the box off, whatever is listed.
    const LinksHeader::Tick tick =
        m_selection->picked().isEmpty() ? LinksHeader::Tick::Off : LinksHeader::tick(list.ids(), m_selection->picked());
    m_columns->tickBox()->setState(boxState(tick));
    m_columns->tickBox()->setToolTip(LinksHeader::tickHelp(tick, list.size()));
    m_columns->setVisible(!asGrid());

    const Shortcut stored = Shortcut::read(m_defaults);
    const QString shortcut = KeyGlyphs::shortcut(stored.modifiers, stored.key);
    if (!list.isEmpty()) {
        m_stack->setCurrentWidget(m_listPage);
    } else if (LinksHeader::showsFirstRun(m_store.links().size(), m_state.query())) {
        m_firstRun->setShortcut(shortcut);
        m_stack->setCurrentWidget(m_firstRun);
    } else {
        m_empty->setState(LinksHeader::emptyState(m_section, m_state.query(), archiveDays, shortcut));
        m_stack->setCurrentWidget(m_empty);
    }
}
