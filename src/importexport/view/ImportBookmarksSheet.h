#pragma once

#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"
#include "importexport/view/ImportSourcesList.h"

class DSButton;
class QScrollArea;

// The first-run sheet that frames the import sources list: a title, a line saying where the list lives
// later, the list under "Your browsers" in a scroll area 430 points high, and "Done" (Return) to close. It
// imports nothing itself; each source imports from inside the list.
class ImportBookmarksSheet : public Sheet
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kListHeight = 430;

    ImportBookmarksSheet(const ImportSourcesList::Maker& makeList, const ControlKit& kit, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ImportSourcesList* m_list;
    QScrollArea* m_scroll;
    DSButton* m_done;
};
