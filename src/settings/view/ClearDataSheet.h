#pragma once

#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"

#include <functional>

class DSButton;
class LinkStore;
class QAbstractButton;
class QLineEdit;
class QMenu;

// The sheet asked before the library is erased: what goes and what stays (counting every link, archived ones
// too, and every folder), an offer to export first, and a field where "RESET" must be typed (spaces and tabs
// around it and letter case do not matter). Return clears only when the word is there; Escape and "Cancel"
// close it without a change. Clearing empties the library through the store and closes the sheet.
class ClearDataSheet : public Sheet
{
    Q_OBJECT
public:
    // Asked with "json", "csv" or "html": the sheet has closed itself already.
    using OnExport = std::function<void(const QString& format)>;

    ClearDataSheet(LinkStore& store, OnExport onExport, const ControlKit& kit, QWidget* parent = nullptr);

    QStringList removedItems() const;
    QStringList keptItems() const;
    bool confirmed() const;

    // Clears and closes when confirmed; does nothing otherwise.
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LinkStore& m_store;
    OnExport m_onExport;
    QWidget* m_removed;
    QWidget* m_kept;
    QMenu* m_exportMenu;
    QLineEdit* m_field;
    DSButton* m_cancel;
    QAbstractButton* m_clear;
};
