#pragma once

#include "design/controls/ControlKit.h"
#include "navigation/LibrarySection.h"

#include <QAbstractButton>
#include <QWidget>

class DSButton;
class DSSegmented;
class Dip;
class Hover;
class QMenu;

// A 32 × 32 card-coloured square with a 16-point icon: the links pane's edit-folder and compact Empty Archive
// buttons. The help text is its tooltip and its name.
class SquareIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr double kSide = 32;

    SquareIconButton(const QString& icon, const QString& help, const ControlKit& kit, QWidget* parent = nullptr);
    QString iconName() const { return m_icon; }
    QSize sizeHint() const override { return {int(kSide), int(kSide)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    Hover* m_hover;
    Dip* m_dip;
};

// The sort menu's button: the rows icon, and in the full form the shown sort's label and a caret. A click pops
// the menu of the section's sort choices with the shown one ticked.
class SortButton : public QAbstractButton
{
    Q_OBJECT
public:
    SortButton(const ControlKit& kit, QWidget* parent = nullptr);

    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    // The section decides the choices; `stored` is the stored "linkSort" value as it stands.
    void setSort(const LibrarySection& section, const QString& stored);
    // The label the full form shows.
    QString label() const;
    // The menu as a click shows it, made afresh; the caller owns it. Choosing an item emits sortChosen.
    QMenu* makeMenu(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The size of the compact or the full form with the label shown now.
    QSize sizeFor(bool compact) const;

signals:
    void sortChosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibrarySection m_section;
    QString m_shown;
    double m_labelWidth = 0; // of the label shown, measured when it changes
    bool m_compact = false;
    Hover* m_hover;
};

// The controls at the right of the links pane's header: the sort menu, the list/grid switch, in a folder the
// edit button and in the Archive, while there is something to empty, Empty Archive. They take their full
// form (sort label, titled Empty Archive button) while it fits the width they are given, else the compact one.
class LinksControls : public QWidget
{
    Q_OBJECT
public:
    LinksControls(const ControlKit& kit, QWidget* parent = nullptr);

    // `listed`: how many links the section list holds now.
    void setState(const LibrarySection& section, const QString& storedSort, bool asGrid, qsizetype listed);
    bool compact() const { return m_compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void sortChosen(const QString& value);
    void asGridChosen(bool asGrid);
    void editFolderClicked();
    void emptyArchiveClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int formWidth(bool compact) const;
    void place();

    SortButton* m_sort;
    DSSegmented* m_switch;
    SquareIconButton* m_edit;
    DSButton* m_emptyFull;
    SquareIconButton* m_emptyCompact;
    bool m_showsEdit = false;
    bool m_showsEmpty = false;
    bool m_compact = false;
};
