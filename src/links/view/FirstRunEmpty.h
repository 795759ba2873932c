#pragma once

#include "design/controls/ControlKit.h"
#include "importexport/view/ImportBookmarksSheet.h"
#include "importexport/view/ImportSourcesList.h"
#include "links/view/AddLinkSheet.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class Bob;
class DSButton;

// The welcome of an empty library: a bobbing fish, how to pluck a tab, and the two ways to fill the library
// ("Add your first link" opens the add-link sheet; "Import bookmarks" opens the import sheet around the
// import sources list). When the library started empty because links.json could not be read, it says so
// instead, where the file is kept, and offers "Show in File Manager" before the two.
class FirstRunEmpty : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "Your library is empty";
    static constexpr auto kUnreadableTitle = "Brambin could not read your library";

    FirstRunEmpty(const ControlKit& kit, QWidget* parent = nullptr);

    // How links are added, the clipboard as the sheet opens, and the capture shortcut as shown.
    void setAdder(AddLinkSheet::Adder adder) { m_adder = std::move(adder); }
    void setClipboard(std::function<QString()> clipboard) { m_clipboard = std::move(clipboard); }
    // Makes the import sources list of the import sheet; without it "Import bookmarks" opens nothing.
    void setImportList(ImportSourcesList::Maker makeList) { m_makeImportList = std::move(makeList); }
    void setShortcut(const QString& shortcut);
    // links.json could not be read and is kept at `keptAt`; `show` shows it in the file manager (none: no
    // button).
    void setUnreadable(const QString& keptAt, std::function<void()> show);
    QString title() const;
    QString text() const;

signals:
    void importRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout
    {
        QRectF icon;
        QRectF title;
        QRectF text;
        double buttonsTop = 0;
    };
    Layout layout() const;
    // Open the add-link sheet, and the import sheet when there is a list to put in it (what the buttons do).
    void openSheet();
    void openImportSheet();

    ControlKit m_kit;
    QString m_shortcut;
    QString m_unreadable; // where the unreadable links.json is kept
    DSButton* m_show;
    AddLinkSheet::Adder m_adder;
    std::function<QString()> m_clipboard;
    Bob* m_bob;
    DSButton* m_add;
    DSButton* m_import;
    QPointer<AddLinkSheet> m_sheet;
    ImportSourcesList::Maker m_makeImportList;
    QPointer<ImportBookmarksSheet> m_importSheet;
};
