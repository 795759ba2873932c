/*
 * Default makers of the library window's panes: each returns a new placeholder widget labelled
 * with its place, which the window then places and owns.
 */
#include "app/librarywindow/LibraryViews.h"

#include "app/librarywindow/LibraryWindow.h"
#include "app/librarywindow/PlaceholderPane.h"
#include "design/controls/DSButton.h"

QWidget* LibraryViews::sidebar()
{
    auto* pane = new PlaceholderPane(QStringLiteral("Sidebar"));
    // Until the sidebar has its header, its top moves the window, as the header will.
    auto* header = new QWidget(pane);
    // The strip covers only the sidebar width and the header height at the pane's top-left, so
    // presses elsewhere in the pane do not move the window.
    header->setGeometry(0, 0, LibraryWindow::kSidebarWidth, LibraryWindow::kHeaderHeight);
    LibraryWindow::dragsWindow(header);
    return pane;
}

QWidget* LibraryViews::settingsPage()
{
    return new PlaceholderPane(QStringLiteral("Settings"));
}

QWidget* LibraryViews::foldersPage()
{
    return new PlaceholderPane(QStringLiteral("All folders"));
}

QWidget* LibraryViews::linksPane()
{
    return new PlaceholderPane(QStringLiteral("Links"));
}

QWidget* LibraryViews::viewer(const SavedLink& link, const QString& backTitle, std::function<void()> onClose)
{
    auto* pane = new PlaceholderPane(QStringLiteral("Viewer · ") + link.title);
    auto* back = new DSButton(backTitle, QStringLiteral("caret-left-bold"), false, false,
                              ControlKit{m_services.motion, m_services.clock}, pane);
    back->setObjectName(QStringLiteral("back"));
    back->move(16, 12);
    // onClose is moved into the slot, and the pane is the connection's context, so the call stops
    // once the pane is deleted.
    QObject::connect(back, &DSButton::clicked, pane, [onClose = std::move(onClose)] { onClose(); });
    return pane;
}

QWidget* LibraryViews::bulkSummary(const QList<SavedLink>& links)
{
    // The label carries only the count; for example, three links give "Bulk summary · 3".
    return new PlaceholderPane(QStringLiteral("Bulk summary · ") + QString::number(links.size()));
}

QWidget* LibraryViews::inspector(const SavedLink& link)
{
    return new PlaceholderPane(QStringLiteral("Inspector · ") + link.title);
}
