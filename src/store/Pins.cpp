/*
 * Keeps the pin order in the links' own pin numbers, read and written through the store. pinned()
 * picks the active pinned links out of the store's list and sorts them. togglePin and movePin
 * change numbers only inside m_store.change, then report through the store's notice. A new pin
 * takes the number after the highest in use, and renumber packs the numbers from 0 only when that
 * next number would overflow.
 */
#include "store/Pins.h"

#include "base/KeyGlyphs.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

#include <algorithm>
#include <limits>

namespace {

const QString kPinIcon = QStringLiteral("push-pin-duotone");
// The first eight pins open with the command key and their number.
constexpr qsizetype kKeyedPins = 8;
constexpr quint32 kCommandMask = 256;

// The highest pin number in use, archived links included.
std::optional<qint64> highestPin(const QList<SavedLink>& links)
{
    // Stays empty when no link has a pin, which togglePin turns into pin 0.
    std::optional<qint64> highest;
    for (const SavedLink& link : links) {
        if (link.pin && (!highest || *link.pin > *highest))
            highest = link.pin;
    }
    return highest;
}

// Numbers the pins from 0 again: `order` (the active pins) first, then the archived pinned links in theirs.
void renumber(LibraryEdit& edit, QList<SavedLink> order)
{
    QList<SavedLink> archived;
    for (const SavedLink& link : edit.links()) {
        if (link.archivedAt && link.pin)
            archived.append(link);
    }
    // Archived pinned links keep their relative order by old number and are placed after the
    // active pins.
    std::stable_sort(archived.begin(), archived.end(),
                     [](const SavedLink& a, const SavedLink& b) { return *a.pin < *b.pin; });
    order += archived;
    edit.editAll([&](QList<SavedLink>& list) {
        for (SavedLink& link : list) {
            for (qsizetype i = 0; i < order.size(); ++i) {
                // A link's new number is its index in order, and links outside order keep theirs;
                // the pin check keeps unpinned links unpinned.
                if (order[i].id == link.id && link.pin) {
                    link.pin = i;
                    break;
                }
            }
        }
        return true;
    });
}

} // namespace

QList<SavedLink> Pins::pinned() const
{
    QList<SavedLink> out;
    for (const SavedLink& link : m_store.links()) {
        if (!link.archivedAt && link.pin)
            out.append(link);
    }
    // Stable, so links with equal numbers stay in library order.
    std::stable_sort(out.begin(), out.end(), [](const SavedLink& a, const SavedLink& b) { return *a.pin < *b.pin; });
    return out;
}

void Pins::togglePin(SavedLink link)
{
    Notice& notice = m_store.notice();
    if (link.pin) {
        m_store.change([&](LibraryEdit& edit) { return edit.edit(link.id, [](SavedLink& s) { s.pin.reset(); }); });
        notice.show(kPinIcon, QStringLiteral("Unpinned “") + link.title + QStringLiteral("”"), {});
        return;
    }
    // Only active pins count toward the limit; archived pinned links do not.
    if (pinned().size() >= kPinLimit) {
        notice.show(QStringLiteral("warning-circle-duotone"),
                    QStringLiteral("You can pin up to %1 links. Unpin one first.").arg(kPinLimit), {});
        return;
    }

    m_store.change([&](LibraryEdit& edit) {
        std::optional<qint64> highest = highestPin(edit.links());
        if (highest == std::numeric_limits<qint64>::max()) {
            // The next number would overflow: close the gaps first. The active pins keep their order from 0,
            // and archived pinned links follow in theirs, so each keeps its pin and its place.
            renumber(edit, pinned());
            highest = highestPin(edit.links());
        }
        // With pins 0, 3 and 7 in use, the new pin gets 8; with none, it gets 0.
        const qint64 number = highest ? *highest + 1 : 0;
        return edit.edit(link.id, [&](SavedLink& s) { s.pin = number; });
    });

    // The new pin has the highest number, so for an active link its place is the count: the third
    // pin shows shortcut 3.
    const qsizetype place = pinned().size();
    QString text = QStringLiteral("Pinned “") + link.title + QStringLiteral("”");
    if (place <= kKeyedPins)
        text += QStringLiteral(" · ") + KeyGlyphs::shortcut(kCommandMask, QString::number(place));
    notice.show(kPinIcon, text, {});
}

void Pins::movePin(const QUuid& moving, const QUuid& target)
{
    if (moving == target)
        return;
    QList<QUuid> order;
    for (const SavedLink& link : pinned())
        order.append(link.id);
    const qsizetype from = order.indexOf(moving);
    const qsizetype to = order.indexOf(target);
    if (from < 0 || to < 0)
        return;
    // Moving A onto C in A,B,C,D removes A, giving B,C,D, then inserts A at C's old index 2,
    // giving B,C,A,D.
    order.removeAt(from);
    order.insert(to, moving);
    m_store.change([&](LibraryEdit& edit) {
        edit.editAll([&](QList<SavedLink>& list) {
            bool changed = false;
            for (SavedLink& link : list) {
                // Archived links get -1 and keep their numbers; only active pins whose number
                // differs are rewritten.
                const qsizetype position = link.archivedAt ? -1 : order.indexOf(link.id);
                if (position >= 0 && link.pin != position) {
                    link.pin = position;
                    changed = true;
                }
            }
            return changed;
        });
    });
}
