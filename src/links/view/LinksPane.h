#pragma once

#include "links/view/LinksView.h"
#include "store/LibrarySection.h"

#include <QWidget>

class LibraryWindowState;
class LinkSelection;

// The links of the section the library window shows: works out the section list (section, search and sort)
// whenever the library, the section, the search or the sort changes, and hands it to the list or grid. The
// pane is one widget across sections; its selection and picks are the window's, kept equal both ways.
class LinksPane : public QWidget
{
    Q_OBJECT
public:
    LinksPane(const LinksView::Services& services, LibraryWindowState& state, QWidget* parent = nullptr);
    ~LinksPane() override;

    LinksView* view() const { return m_view; }
    // The section list as it should show now.
    QList<SavedLink> sectionList() const;

private:
    LinkStore& m_store;
    LibraryNav& m_nav;
    Defaults& m_defaults;
    const Clock& m_clock;
    LibraryWindowState& m_state;
    LinkSelection* m_selection;
    LinksView* m_view;
    LibrarySection m_section;
};
