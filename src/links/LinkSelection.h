#pragma once

#include "store/LinkRows.h"
#include "store/SavedLink.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <optional>

// The links pane's selection: the one selected link (what the inspector shows and the arrows move), the set
// of picked links (what bulk actions act on), the fixed end of a Shift-click range and whether the list has
// the keyboard focus. Selection and picks are independent: a link can be selected while others are picked.
// Every operation takes the section list as shown, so positions are those the user sees. Main thread only.
class LinkSelection : public QObject
{
    Q_OBJECT
public:
    // The modifiers of a click; Ctrl plays the part of Command.
    struct Modifiers
    {
        bool command = false;
        bool shift = false;
    };

    using QObject::QObject;

    const std::optional<QUuid>& selected() const { return m_selected; }
    void setSelected(const std::optional<QUuid>& id);
    const QSet<QUuid>& picked() const { return m_picked; }
    void setPicked(const QSet<QUuid>& ids);
    const std::optional<QUuid>& anchor() const { return m_anchor; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // A row or card shows the selection only while nothing is picked, and its tick whenever it is picked.
    bool shownSelected(const QUuid& id) const { return m_picked.isEmpty() && m_selected == id; }
    bool ticked(const QUuid& id) const { return m_picked.contains(id); }

    // A click on `clicked` in `list`. Ctrl is looked at before Shift; `clickCount` 2 is the second click of a
    // double click. Answers true when the click asks for the link in the built-in viewer (a double click with
    // nothing picked); the caller opens it.
    bool tap(const QUuid& clicked, const LinkRows& list, Modifiers modifiers, int clickCount = 1);
    // Toggles the link in the picks and makes it the anchor.
    void tick(const QUuid& id);
    // Moves the selection by `places` (clamped to the list), from position 0 when the selection is not
    // listed. Answers the new position, or nothing for an empty list.
    std::optional<int> step(int places, const LinkRows& list);
    // Shift with an arrow: moves the selection as step() does and adds every link from the anchor to the new
    // selection to the picks, never removing one. With nothing picked, or the anchor not listed, the range
    // starts at the link that was selected. Answers the new position.
    std::optional<int> extend(int places, const LinkRows& list);
    // Picks every link listed; empties the picks.
    void pickAll(const LinkRows& list);
    void clearPicks() { setPicked({}); }

    // The pane came on screen (again): the anchor starts afresh, and with nothing selected the first link is. Answers
    // whether the list should take the keyboard focus (on the next turn of the event loop): whenever a link is
    // selected.
    bool appeared(const LinkRows& list);
    // Another section is shown: its first link is selected and the picks empty; anchor and focus stay.
    void sectionChanged(const LinkRows& list);
    // The search changed: only the picks still listed remain.
    void queryChanged(const LinkRows& list);

    // The first position of `id` in `list`, or -1.
    static int position(const LinkRows& list, const std::optional<QUuid>& id);

signals:
    void selectedChanged();
    void pickedChanged();
    void focusedChanged();

private:
    std::optional<QUuid> m_selected;
    QSet<QUuid> m_picked;
    std::optional<QUuid> m_anchor;
    bool m_focused = false;
};
