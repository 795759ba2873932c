#pragma once

#include "settings/view/SettingsServices.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ClearDataSheet;
class DSButton;
class DSSegmented;
class PlainButton;
class SavePanel;
class SettingsGroup;
class SettingsRow;
class TokenLabel;
class QAbstractButton;

// The "Data" settings page: sync, how long the Archive keeps links (a new period purges at once), the
// bookmark import list, exporting the library to a file, where the library file lives, and clearing all data
// behind a confirmation sheet. It reads the store and follows its changes; opening it changes nothing.
class DataSettings : public QWidget
{
    Q_OBJECT
public:
    explicit DataSettings(const SettingsServices& services, QWidget* parent = nullptr);
    ~DataSettings() override;

    // Asks where to save the active links in the chosen format and writes them.
    void exportLinks();
    // Opens the clear-data sheet.
    void openSheet();

private:
    void refresh();
    // Sync carries the links somewhere else too: it is on, with a place to go.
    bool syncing() const;
    void periodChosen(const QString& value);
    // The sheet asked for an export of every link: it has closed; the save dialog opens on the next turn of
    // the event loop, once the sheet is gone.
    void exportFromSheet(const QString& format);
    SavePanel& savePanel();

    SettingsServices m_services;
    std::unique_ptr<SavePanel> m_ownPanel;
    SettingsGroup* m_archive = nullptr;
    SettingsGroup* m_data = nullptr;
    SettingsGroup* m_fresh = nullptr;
    DSSegmented* m_period = nullptr;
    SettingsRow* m_archiveRow = nullptr;
    PlainButton* m_openArchive = nullptr;
    SettingsRow* m_exportRow = nullptr;
    DSSegmented* m_format = nullptr;
    DSButton* m_export = nullptr;
    SettingsRow* m_folderRow = nullptr;
    DSButton* m_showFolder = nullptr;
    TokenLabel* m_footnote = nullptr;
    QAbstractButton* m_clear = nullptr;
    QPointer<ClearDataSheet> m_sheet;
};
