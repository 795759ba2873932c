#pragma once

#include "design/Tokens.h"
#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"
#include "importexport/ImportSheetState.h"

#include <QIcon>

class DSButton;
class DSSegmented;
class DSToggle;
class LinkStore;
class Notice;
class QLabel;

// The sheet that confirms the import of one source: how many links are new and how many are skipped, whether
// they go into their own folders or Inbox, and, where the source has them, its open tabs too. Import merges
// them into the library and reports it in a notice; Cancel or Escape closes it with nothing done. The counts
// and the Inbox wording follow the library and the automatic-sorting setting while it is open.
class ImportSheet : public Sheet
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    // `appIcon` is the browser's; none for a file.
    ImportSheet(LinkStore& store, Notice& notice, BookmarkSource source, const QIcon& appIcon, const ControlKit& kit,
                QWidget* parent = nullptr);

    const ImportSheetState& state() const { return m_state; }
    QString countLine() const;
    QString explanation() const;

    // Merges the items as they are now, reports it and closes.
    void runImport();

    // A plain-text label in a design font and colour, as the import sheets write their lines.
    static QLabel* text(const QString& text, const QFont& font, const ColorPair& color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    LinkStore& m_store;
    Notice& m_notice;
    ImportSheetState m_state;
    QLabel* m_count;
    DSSegmented* m_mode;
    QString m_inboxLabel;
    QLabel* m_explanation;
    DSToggle* m_tabs = nullptr;
    DSButton* m_cancel;
    DSButton* m_import;
};
