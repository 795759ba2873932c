#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The folders picked on the folders page for a bulk delete, the anchor a Shift-click range starts from, and
// whether the page's keyboard commands reach it (its focus). Plain state driven by the page: every operation
// takes the names shown at that moment, in the order shown.
class FolderPick
{
public:
    // The modifier keys held during a click. Ctrl is tested before Shift.
    struct Keys
    {
        bool command = false;
        bool shift = false;
    };

    // What a click on a folder asks of the page besides the pick.
    enum class Tap
    {
        Picked, // the pick (or the anchor) changed, and the page took the focus
        Open,   // nothing was picked: the click opens the folder
    };

    const QSet<QString>& picked() const { return m_picked; }
    bool isPicked(const QString& name) const { return m_picked.contains(name); }
    bool isEmpty() const { return m_picked.isEmpty(); }
    qsizetype count() const { return m_picked.size(); }
    const std::optional<QString>& anchor() const { return m_anchor; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused) { m_focused = focused; }

    // A click on a folder. Ctrl toggles it and moves the anchor; Shift adds the shown range from the anchor to
    // it (both ends) without removing anything or moving the anchor; otherwise, with nothing picked the click
    // opens the folder and changes nothing, and with a pick it toggles the folder like Ctrl. A Shift-click
    // whose anchor or folder is not shown counts as a plain click.
    Tap tap(const QString& name, Keys keys, const QStringList& shown);
    // A click on a folder's tick box: toggles it and moves the anchor there.
    void tick(const QString& name);
    // Select All: every shown folder.
    void selectAll(const QStringList& shown);
    // Escape, the bulk bar's clear button, a confirmed delete. The anchor stays.
    void clear() { m_picked.clear(); }
    // Keeps only the picked names among `names` (what a new search shows, or every folder after folders were
    // made, renamed or deleted). The anchor stays. Answers whether the pick changed.
    bool keepOnly(const QStringList& names);

    // The picked names in the order shown: what a bulk delete deletes.
    QStringList inOrder(const QStringList& shown) const;

    // What the list header's tick box shows: nothing picked, every shown folder picked, or some.
    enum class Coverage
    {
        None,
        Some,
        All,
    };
    Coverage coverage(const QStringList& shown) const;

private:
    void toggle(const QString& name);

    QSet<QString> m_picked;
    std::optional<QString> m_anchor;
    bool m_focused = false;
};
