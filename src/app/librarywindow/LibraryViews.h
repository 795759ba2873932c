#pragma once

#include "store/SavedLink.h"

#include <QList>
#include <QString>
#include <functional>

class Clock;
class Defaults;
class LibraryNav;
class LibraryWindowState;
class LinkStore;
class Motion;
class QWidget;
class Scheduler;
class SiteIconImages;

// Makes every column and page the library window places. Each maker returns a new widget that the window
// owns; the widget reads the library and the window's state itself and changes them only through the store
// and the state's requests. Screens not built yet are placeholders that name their place. A layer above the
// window's (the built-in viewer) takes over its page by overriding its maker.
class LibraryViews
{
public:
    struct Services
    {
        LinkStore& store;
        LibraryNav& nav;
        Defaults& defaults;
        const Motion& motion;
        const Clock& clock;
        Scheduler& scheduler;
    };

    LibraryViews(const Services& services, LibraryWindowState& state) : m_services(services), m_state(state) {}
    virtual ~LibraryViews() = default;

    // The dark column on the left; it follows "sidebarCollapsed" and the section itself.
    virtual QWidget* sidebar();
    virtual QWidget* settingsPage();
    virtual QWidget* foldersPage();
    // The links of the section in the navigation, with the window's search, selection and picks.
    virtual QWidget* linksPane();
    // The built-in viewer of `link`, whose back control is titled `backTitle` and runs `onClose`.
    virtual QWidget* viewer(const SavedLink& link, const QString& backTitle, std::function<void()> onClose);
    // The column beside the links pane: several picked links in library order, or one link's inspector
    // (which follows later changes of that link itself).
    virtual QWidget* bulkSummary(const QList<SavedLink>& links);
    virtual QWidget* inspector(const SavedLink& link);
    // Shows `link` in an inspector that inspector() made for another link, keeping its controls; false when a
    // new one must be made instead.
    virtual bool showInInspector(QWidget* /*inspector*/, const SavedLink& /*link*/) { return false; }
    // The sites' icons for artwork drawn outside the columns (the folder sheet's preview), or none.
    virtual SiteIconImages* siteIcons() const { return nullptr; }

protected:
    const Services& services() const { return m_services; }
    LibraryWindowState& state() const { return m_state; }

private:
    Services m_services;
    LibraryWindowState& m_state;
};
