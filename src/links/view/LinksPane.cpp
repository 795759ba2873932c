#include "links/view/LinksPane.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "library/LibraryWindowState.h"
#include "library/SectionLinks.h"
#include "links/LinkSelection.h"
#include "store/LibraryNav.h"
#include "store/LinkStore.h"

#include <QVBoxLayout>

LinksPane::LinksPane(const LinksView::Services& services, LibraryWindowState& state, QWidget* parent)
    : QWidget(parent), m_store(services.store), m_nav(services.nav), m_defaults(services.defaults),
      m_clock(services.clock), m_state(state), m_selection(new LinkSelection(this)), m_section(m_nav.section())
{
    m_selection->setSelected(state.selected());
    m_selection->setPicked(state.picked());
    m_view = new LinksView(services, *m_selection, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setNewFolderFor([this](const QSet<QUuid>& ids) { m_state.newFolderFor(ids); });
    m_view->setSection(m_section, sectionList());

    // Both setters notify only on a real change, so the two copies settle after one round.
    connect(m_selection, &LinkSelection::selectedChanged, this,
            [this] { m_state.setSelected(m_selection->selected()); });
    connect(m_selection, &LinkSelection::pickedChanged, this, [this] { m_state.setPicked(m_selection->picked()); });
    connect(&state, &LibraryWindowState::selectedChanged, this,
            [this] { m_selection->setSelected(m_state.selected()); });
    connect(&state, &LibraryWindowState::pickedChanged, this, [this] { m_selection->setPicked(m_state.picked()); });

    connect(&m_nav, &LibraryNav::sectionChanged, this, [this] {
        if (m_nav.section() == m_section)
            return;
        m_section = m_nav.section();
        m_view->setSection(m_section, sectionList());
    });
    connect(&state, &LibraryWindowState::queryChanged, this, [this] { m_view->setSearchResults(sectionList()); });
    connect(&m_store, &LinkStore::linksChanged, this, [this] { m_view->setLinks(sectionList()); });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SectionLinks::kSortKey))
            m_view->setLinks(sectionList());
    });
}

LinksPane::~LinksPane() = default;

QList<SavedLink> LinksPane::sectionList() const
{
    return SectionLinks::links(m_store, m_nav.section(), m_state.query(), SectionLinks::sortValue(m_defaults),
                               m_clock.now());
}
