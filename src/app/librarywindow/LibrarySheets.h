#pragma once

#include "design/controls/ControlKit.h"
#include "folders/FolderTexts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class FolderEditor;
class LibraryNav;
class LibraryWindowState;
class LinkStore;
class QWidget;
class SiteIconImages;

// Where every folder sheet of the library window is shown: the folder editor while the window's `editing`
// item is set (a new item replaces the sheet shown), and the delete confirmation while `deletingFolder` is
// set. After a save it keeps the window on a renamed folder and moves the links of a new-folder request into
// the new folder; a confirmed delete leaves the folder's page for All folders before the store deletes it.
// Clears `editing` and `deletingFolder` when their sheet closes. Lives as long as the window (its child).
class LibrarySheets : public QObject
{
    Q_OBJECT
public:
    using DeleteQuestion = FolderTexts::DeleteQuestion;

    LibrarySheets(QWidget& window, LibraryWindowState& state, LinkStore& store, LibraryNav& nav, const ControlKit& kit,
                  SiteIconImages* icons = nullptr);

    // The question for deleting `name`, counting its active links.
    static DeleteQuestion deleteQuestion(const LinkStore& store, const QString& name);

private:
    void editingChanged();
    void deletingChanged();
    void askDelete();

    QWidget& m_window;
    LibraryWindowState& m_state;
    LinkStore& m_store;
    LibraryNav& m_nav;
    ControlKit m_kit;
    SiteIconImages* m_icons;
    QPointer<FolderEditor> m_editor;
    QUuid m_editorId;
    bool m_asking = false;
};
