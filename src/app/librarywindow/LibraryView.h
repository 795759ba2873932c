#pragma once

#include "app/librarywindow/LibraryViews.h"
#include "navigation/LibraryWindowState.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class LibrarySheets;
class LibraryWindow;

// Fills a library window: owns the window's state and the makers of its columns, and decides what the content
// shows each time anything it depends on changes (the library, a setting, the navigation, the state) and when
// the window shows or becomes active. Nothing is cached between those moments: a column is rebuilt only when
// what it shows is another thing (another page or set of picked links); the inspector shows another link in the
// controls it has, when its maker can, and is kept aside, hidden, while several links or none are selected on the
// same page. An accent change rebuilds every column under a cross-fade while the state above them survives.
// Closing the window ends its content: shown again, it starts afresh, as a new window would.
class LibraryView : public QObject
{
    Q_OBJECT
public:
    using Services = LibraryViews::Services;
    // Makes the column makers over the window's services and state.
    using MakeViews = std::function<std::unique_ptr<LibraryViews>(const Services&, LibraryWindowState&)>;

    // Lives as long as `window` (its child). Nothing for `makeViews`: the placeholders of LibraryViews.
    LibraryView(LibraryWindow& window, const Services& services, const MakeViews& makeViews = {});
    ~LibraryView() override;

    LibraryWindowState& state() { return m_state; }
    LibraryViews& views() { return *m_views; }

    // Looks at what the content should show now and rebuilds what changed.
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every column afresh (the accent changed, or the first time).
    void rebuild();
    void renderOnce();
    // Fills the column beside the content; `inspectorShown`: the inspector there now may show the next link;
    // `keepAside`: one that goes is kept aside for that, hidden.
    void showColumn(const LibraryWindowState::Content& content, bool inspectorShown, bool keepAside);
    void dropAsideInspector();

    LibraryWindow& m_window;
    Services m_services;
    LibraryWindowState m_state;
    std::unique_ptr<LibraryViews> m_views;
    LibrarySheets* m_sheets; // the folder editor and the delete confirmation over the window
    // What the content and the column show now, to tell when they must be made again.
    LibraryWindowState::Content m_shown;
    bool m_built = false;
    // The inspector taken off screen while several links or none are selected, hidden until one is again; a new
    // page drops it.
    QPointer<QWidget> m_asideInspector;
    // Not shown since it was made or closed: the next showing is its content's first.
    bool m_closed = true;
    bool m_shownBefore = false;
    int m_accent = -1;
    bool m_rendering = false;
    bool m_renderAgain = false;
};
