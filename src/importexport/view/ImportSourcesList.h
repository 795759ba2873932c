#pragma once

#include "design/controls/ControlKit.h"
#include "importexport/ImportSourcesState.h"
#include "importexport/view/ImportSheet.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class DSButton;
class LinkStore;
class Notice;
class SettingsGroup;

// The settings group that lists every import source found on this machine, each with its summary and one
// button (Import…, or Allow access… when its store was refused), and a last row for choosing a bookmarks
// file. The sources are read off the main thread when the list is first shown and again whenever the
// application becomes active. Import… and a chosen file with bookmarks open the source's import sheet.
class ImportSourcesList : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store; // where imports go
        Notice& notice;   // the window's notices
        ControlKit kit;
        // Reads the installed browsers' sources; none: only the bookmarks file is offered.
        ImportSourcesState::Finder findSources;
        // A browser's application icon; none or a null icon: the row's tile.
        std::function<QIcon(const QString& appId)> appIcon = {};
        // Asks for a bookmarks file and answers its path, empty when none was chosen; none: the desktop's
        // open dialog.
        std::function<QString(QWidget* parent)> chooseFile = {};
        // Leads the user to where a refused store's access is granted; none: the sources are read again, so
        // that access given meanwhile shows at once.
        std::function<void(const BookmarkSource&)> allowAccess = {};
    };

    // What the windows that embed the list are given: a list under their own title.
    using Maker = std::function<ImportSourcesList*(const QString& title, QWidget* parent)>;

    ImportSourcesList(const Services& services, const QString& title = QString::fromUtf8(ImportSourcesState::kTitle),
                      QWidget* parent = nullptr);

    ImportSourcesState& state() { return m_state; }
    SettingsGroup* group() const { return m_group; }

    // Opens the import sheet of `source` (one at a time).
    void openSheet(const BookmarkSource& source);
    // Asks for a bookmarks file and opens its sheet, or says it holds no bookmarks.
    void chooseFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    Services m_services;
    QString m_title;
    ImportSourcesState m_state;
    SettingsGroup* m_group = nullptr;
    DSButton* m_fileButton = nullptr;
    QPointer<ImportSheet> m_sheet;
    bool m_shown = false;
};
