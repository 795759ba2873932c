#pragma once

#include "design/ScreenStyles.h"
#include "design/controls/ControlKit.h"
#include "folders/FolderSummary.h"
#include "media/SiteIconImages.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QKeyEvent;
class QMenu;

class TickBox;

// One folder of the folders list, 64 points high, in the columns of the list's header: tick box, the small
// folder with the name and "Made by you" or "Sorted by Brambin", the first three links' site icons and
// "+7", the link count, "2 new" or "—", the newest save or "—", and a menu ("Open <name>", "Edit Folder…",
// "Delete Folder…"). Ticked or under the pointer the row is washed in the accent and loses its bottom line.
// It changes nothing: it reports clicks, its tick box and its menu's choices.
class FolderRow : public QWidget
{
    Q_OBJECT
public:
    // The columns left to right, as x ranges inside a row or the header of `width` (padding included).
    struct Columns
    {
        double tick = -1; // left of the tick box, -1 without one
        double folder = 0;
        double folderWidth = 0;
        double latest = 0;
        double count = 0;
        double unread = 0;
        double newest = 0;
        double menu = 0;
    };
    static Columns columns(double width, bool tick);
    // Rows and cards are reached with Tab; Return or Space then does what a click does (the menu key shows the
    // menu).
    static bool pressesLikeAClick(const QKeyEvent& event);

    FolderRow(const QString& name, const ControlKit& kit, SiteIconImages* icons, bool hasTick = true,
              QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setFolder(const FolderSummary::Folder& folder, bool custom);
    void setTicked(bool ticked);
    bool ticked() const { return m_ticked; }
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    // The row's menu, made afresh; the caller owns it.
    QMenu* makeMenu(QWidget* parent = nullptr);

    // What the columns show, for tests and the accessibility name.
    QString chipText() const;
    QString moreText() const; // "+7", or empty
    QString unreadText() const;
    QString newestText() const;
    // Where the k-th site icon's disc lies, for the overlap.
    QRectF iconDisc(int index) const;

    QSize sizeHint() const override { return {720, int(DS::Style::folderRow.height)}; }

signals:
    void clicked(Qt::KeyboardModifiers keys);
    void tickClicked();
    void openRequested();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The Menu key opens the menu of the row's menu button; a secondary click has none to open.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void place();
    void popMenu();

    QString m_name;
    ControlKit m_kit;
    FolderSummary::Folder m_folder;
    bool m_custom = false;
    bool m_ticked = false;
    bool m_hovering = false;
    QPointer<SiteIconImages> m_icons;
    TickBox* m_tick = nullptr;
    QAbstractButton* m_menuButton;
};

// The list's column header: the select-all tick box, then "Folder", "Latest plucks", "Links", "New" and
// "Last plucked" over the rows' columns.
class FolderListHeader : public QWidget
{
    Q_OBJECT
public:
    FolderListHeader(const ControlKit& kit, QWidget* parent = nullptr);

    TickBox* tickBox() const { return m_tick; }
    QSize sizeHint() const override;

signals:
    void tickClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TickBox* m_tick;
};
