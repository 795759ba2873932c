/*
 * Edits links that stay in the library, each as one m_store.change() on the stored copy found by
 * id. open() lets only absolute http and https addresses through openableUrl(), emits
 * openRequested() and then stamps openedAt. markRead() and the moves offer Undo through a QPointer
 * to the store. A single move also records the folder under the site's key in FolderSettings'
 * siteMoves, newest last and at most kSiteMemory per site.
 */
#include "store/LinkEdits.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/HostText.h"
#include "base/Prefs.h"
#include "store/FolderName.h"
#include "store/FolderSettings.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/ToastTexts.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

namespace {

const QString kMoveIcon = QStringLiteral("arrow-bend-up-right-duotone");

// Only web addresses are handed to a browser: a saved "file:" or "javascript:" address must never run.
std::optional<QUrl> openableUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Example: "mailto:a@b" parses but has no host, so it is refused before its scheme is looked
    // at.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace

void LinkEdits::open(SavedLink link)
{
    const auto url = openableUrl(link.url);
    if (!url)
        return;
    // The link's sourceID is passed only when the openInSource preference is on; otherwise the
    // request carries no source.
    emit m_store.openRequested(*url, Prefs::openInSource(m_store.defaults()) ? link.sourceID : std::nullopt);
    const QDateTime now = m_store.clock().now();
    m_store.change(
        [&](LibraryEdit& edit) { return edit.edit(link.id, [&](SavedLink& stored) { stored.openedAt = now; }); });
}

void LinkEdits::markRead(SavedLink link)
{
    // The stored link, not the given copy, decides whether it is already read.
    const SavedLink* stored = m_store.find(link.id);
    if (!stored || stored->openedAt)
        return;
    const QUuid id = link.id;
    const QDateTime now = m_store.clock().now();
    m_store.change([&](LibraryEdit& edit) { edit.edit(id, [&](SavedLink& s) { s.openedAt = now; }); });
    QPointer<LinkStore> weak(&m_store);
    m_store.notice().show(QStringLiteral("check-circle-duotone"), ToastTexts::markedAsRead(), [weak, id] {
        if (weak)
            weak->change([&](LibraryEdit& edit) { return edit.edit(id, [](SavedLink& s) { s.openedAt.reset(); }); });
    });
}

void LinkEdits::setRead(const Ids& ids, bool read)
{
    const QDateTime now = m_store.clock().now();
    m_store.change([&](LibraryEdit& edit) {
        edit.editAll([&](QList<SavedLink>& list) {
            bool changed = false;
            for (SavedLink& link : list) {
                if (!ids.contains(link.id))
                    continue;
                // Only links whose state flips count, so a set that is already all read reports no
                // change.
                if (read && !link.openedAt) {
                    link.openedAt = now;
                    changed = true;
                } else if (!read && link.openedAt) {
                    link.openedAt.reset();
                    changed = true;
                }
            }
            return changed;
        });
    });
}

void LinkEdits::setNote(SavedLink link, QString text)
{
    if (!m_store.find(link.id))
        return;
    m_store.change([&](LibraryEdit& edit) {
        edit.edit(link.id, [&](SavedLink& s) {
            if (text.isEmpty())
                s.note.reset();
            else
                s.note = text;
        });
    });
}

// The folder is normalized before it is stored, shown and learned; the Undo puts back the folder
// of the given copy.
void LinkEdits::move(SavedLink link, QString folder)
{
    folder = FolderName::normalized(folder);
    const QString oldFolder = link.folder;
    const QUuid id = link.id;
    if (m_store.find(id))
        m_store.change([&](LibraryEdit& edit) { edit.edit(id, [&](SavedLink& s) { s.folder = folder; }); });
    if (folder != SavedLink::kInbox)
        learnSite(link.url, folder);

    QPointer<LinkStore> weak(&m_store);
    m_store.notice().show(kMoveIcon, ToastTexts::movedTo(folder), [weak, id, oldFolder] {
        // The link may have been deleted before Undo, so it is looked up first.
        if (weak && weak->find(id))
            weak->change([&](LibraryEdit& edit) { edit.edit(id, [&](SavedLink& s) { s.folder = oldFolder; }); });
    });
}

void LinkEdits::move(const Ids& ids, const QString& given)
{
    const QString folder = FolderName::normalized(given);
    QHash<QUuid, QString> before;
    m_store.change([&](LibraryEdit& edit) {
        edit.editAll([&](QList<SavedLink>& list) {
            bool changed = false;
            for (SavedLink& link : list) {
                if (!ids.contains(link.id))
                    continue;
                // Only the folder first seen for an id is kept as the one Undo restores.
                if (!before.contains(link.id))
                    before.insert(link.id, link.folder);
                changed |= link.folder != folder;
                link.folder = folder;
            }
            return changed;
        });
    });

    const qsizetype count = ids.size();
    const QString text = ToastTexts::movedTo(count, folder);
    QPointer<LinkStore> weak(&m_store);
    m_store.notice().show(kMoveIcon, text, [weak, before] {
        if (!weak)
            return;
        weak->change([&](LibraryEdit& edit) {
            edit.editAll([&](QList<SavedLink>& list) {
                bool changed = false;
                for (SavedLink& link : list) {
                    const auto it = before.constFind(link.id);
                    // Links already back in their old folder are left alone and not counted.
                    if (it != before.constEnd() && link.folder != *it) {
                        link.folder = *it;
                        changed = true;
                    }
                }
                return changed;
            });
        });
    });
}

void LinkEdits::learnSite(const QString& address, const QString& folder)
{
    if (HostText::of(address).isEmpty())
        return;
    const QString key = HostText::siteKey(address);
    FolderSettings& settings = m_store.folderSettings();
    // The whole map is copied, edited and set back in one setSiteMoves() call.
    FolderSettings::NameListMap moves = settings.siteMoves();
    // Example with kSiteMemory 3: [A, C, B] moved to A becomes [C, B, A]; a move to D then gives
    // [C, B, A, D], trimmed to [B, A, D].
    QStringList list = moves.value(key);
    list.removeAll(folder);
    list.append(folder);
    while (list.size() > kSiteMemory)
        list.removeFirst();
    moves.insert(key, list);
    // Learned at every move: the defaults file is written off this thread, so the move does not wait for it.
    const Defaults::WriteAside aside(m_store.defaults());
    settings.setSiteMoves(moves);
}
