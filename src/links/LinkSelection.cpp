/*
 * Keeps the selected link, the picks, the anchor and the focus flag. The selected, picked and
 * focused setters emit their signal only on a real change. The anchor is written directly and has
 * no signal. tap, tick, step and extend combine these fields, and all of them find positions
 * through position() on the list as shown. The lifecycle hooks reset parts of this state when the
 * pane appears, the section changes or the search changes.
 */
#include "links/LinkSelection.h"

#include <algorithm>

void LinkSelection::setSelected(const std::optional<QUuid>& id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    emit selectedChanged();
}

void LinkSelection::setPicked(const QSet<QUuid>& ids)
{
    if (m_picked == ids)
        return;
    m_picked = ids;
    emit pickedChanged();
}

void LinkSelection::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    emit focusedChanged();
}

int LinkSelection::position(const LinkRows& list, const std::optional<QUuid>& id)
{
    if (!id)
        return -1;
    // A linear scan that answers the first match. A null id or an id that is not listed gives -1.
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const SavedLink& link) { return link.id == *id; });
    return found == list.cend() ? -1 : int(found - list.cbegin());
}

bool LinkSelection::tap(const QUuid& clicked, const LinkRows& list, Modifiers modifiers, int clickCount)
{
    bool openViewer = false;
    if (modifiers.command) {
        QSet<QUuid> picked = m_picked;
        // A Ctrl-click with nothing picked starts from the selected link, so Ctrl-clicking another
        // link picks both. Ctrl-clicking the selected link itself adds it and then removes it
        // again, which leaves the picks empty.
        if (picked.isEmpty() && m_selected)
            picked.insert(*m_selected);
        if (!picked.remove(clicked))
            picked.insert(clicked);
        m_anchor = clicked;
        setPicked(picked);
        setSelected(clicked);
    } else {
        // The range starts at the anchor, else at the selection. With the anchor at position 2, a
        // Shift-click on position 5 adds 2 through 5 and keeps the earlier picks.
        const std::optional<QUuid> start = m_anchor ? m_anchor : m_selected;
        const int from = position(list, start);
        const int to = position(list, clicked);
        if (modifiers.shift && from >= 0 && to >= 0) {
            QSet<QUuid> picked = m_picked;
            for (int at = std::min(from, to); at <= std::max(from, to); ++at)
                picked.insert(list.at(at).id);
            setPicked(picked);
            setSelected(clicked);
        } else if (m_picked.isEmpty()) {
            // A Shift-click whose range has no start in this list lands here too: a plain click.
            m_anchor = clicked;
            openViewer = clickCount == 2;
            setSelected(clicked);
        } else {
            // While links are picked, a plain click toggles its link instead of selecting it. The
            // selection stays, and a double click opens no viewer.
            tick(clicked);
        }
    }
    // Every tap gives the list the focus, whichever branch ran.
    setFocused(true);
    return openViewer;
}

void LinkSelection::tick(const QUuid& id)
{
    QSet<QUuid> picked = m_picked;
    if (!picked.remove(id))
        picked.insert(id);
    m_anchor = id;
    setPicked(picked);
}

std::optional<int> LinkSelection::step(int places, const LinkRows& list)
{
    if (list.isEmpty())
        return std::nullopt;
    // An unlisted selection counts as position 0, so a step of 1 lands on position 1. The clamp
    // holds the end: in a list of 3 at position 2, +5 stays at 2.
    const int current = std::max(0, position(list, m_selected));
    const int next = std::clamp(current + places, 0, int(list.size()) - 1);
    setSelected(list.at(next).id);
    return next;
}

std::optional<int> LinkSelection::extend(int places, const LinkRows& list)
{
    const int from = position(list, m_selected);
    // Without a listed selection no range can start, so Shift+arrow only moves the selection.
    if (from < 0)
        return step(places, list);
    if (m_picked.isEmpty() || position(list, m_anchor) < 0)
        m_anchor = m_selected;
    const int start = position(list, m_anchor);
    // `to` always holds a value here, because from >= 0 means the list is not empty.
    const std::optional<int> to = step(places, list);
    QSet<QUuid> picked = m_picked;
    // Anchor and selection at 4, extend by -2: the selection moves to 2 and picks gain 2, 3, 4.
    for (int at = std::min(start, *to); at <= std::max(start, *to); ++at)
        picked.insert(list.at(at).id);
    setPicked(picked);
    return to;
}

void LinkSelection::pickAll(const LinkRows& list)
{
    QSet<QUuid> all;
    all.reserve(list.size());
    for (const SavedLink& link : list)
        all.insert(link.id);
    setPicked(all);
}

bool LinkSelection::appeared(const LinkRows& list)
{
    // The anchor reset emits nothing. setSelected runs only when nothing is selected, so a
    // still-selected link that is no longer listed stays selected.
    m_anchor.reset();
    if (!m_selected && !list.isEmpty())
        setSelected(list.first().id);
    return m_selected.has_value();
}

void LinkSelection::sectionChanged(const LinkRows& list)
{
    // selectedChanged is emitted before pickedChanged.
    setSelected(list.isEmpty() ? std::nullopt : std::optional<QUuid>(list.first().id));
    clearPicks();
}

void LinkSelection::queryChanged(const LinkRows& list)
{
    // Picks dropped here do not return when the search is cleared.
    if (m_picked.isEmpty())
        return;
    QSet<QUuid> still;
    for (const SavedLink& link : list) {
        if (m_picked.contains(link.id))
            still.insert(link.id);
    }
    setPicked(still);
}
