/*
 * Applies the folders page's pick rules to a set of names: clicks and tick boxes toggle the set or
 * extend it, and the readers order it by the names shown right now. Ranges, ordering and coverage
 * look names up in `shown`, so the caller must pass the same list the page displays at that
 * moment.
 */
#include "folders/FolderPick.h"

#include <algorithm>

FolderPick::Tap FolderPick::tap(const QString& name, Keys keys, const QStringList& shown)
{
    if (keys.command) {
        toggle(name);
        m_anchor = name;
        m_focused = true;
        return Tap::Picked;
    }
    // A Shift range needs both ends in the current list. If the anchor was filtered away, the
    // click falls through to the plain-click rules below. For example, with the anchor at index 4
    // and a click at index 1, indices 1 to 4 are added.
    if (keys.shift && m_anchor) {
        const qsizetype from = shown.indexOf(*m_anchor);
        const qsizetype to = shown.indexOf(name);
        if (from >= 0 && to >= 0) {
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                m_picked.insert(shown.at(i));
            m_focused = true;
            return Tap::Picked;
        }
    }
    // An empty pick makes a plain click open the folder. A pick therefore starts with Ctrl, with
    // Shift from a shown anchor, or with the tick box.
    if (m_picked.isEmpty())
        return Tap::Open;
    toggle(name);
    m_anchor = name;
    m_focused = true;
    return Tap::Picked;
}

void FolderPick::tick(const QString& name)
{
    toggle(name);
    m_anchor = name;
    m_focused = true;
}

void FolderPick::selectAll(const QStringList& shown)
{
    m_picked = QSet<QString>(shown.begin(), shown.end());
}

bool FolderPick::keepOnly(const QStringList& names)
{
    const qsizetype before = m_picked.size();
    const QSet<QString> kept(names.begin(), names.end());
    m_picked.intersect(kept);
    // intersect drops the picked names that are no longer present, and the size comparison is the
    // only way this reports a change.
    return m_picked.size() != before;
}

QStringList FolderPick::inOrder(const QStringList& shown) const
{
    QStringList names;
    for (const QString& name : shown) {
        if (m_picked.contains(name))
            names.append(name);
    }
    return names;
}

FolderPick::Coverage FolderPick::coverage(const QStringList& shown) const
{
    if (m_picked.isEmpty())
        return Coverage::None;
    // Picked names outside `shown` are ignored, so a pick that a search partly hides still reads
    // All when every shown name is picked. An empty `shown` list with a non-empty pick also gives
    // All.
    const bool all = std::all_of(shown.begin(), shown.end(), [this](const QString& name) { return isPicked(name); });
    return all ? Coverage::All : Coverage::Some;
}

void FolderPick::toggle(const QString& name)
{
    // remove answers whether the name was there, so one lookup decides between unpicking and
    // picking.
    if (!m_picked.remove(name))
        m_picked.insert(name);
}
