#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class LinkStore;

// A link about to enter the library, as whoever brings it describes it.
struct NewLink
{
    QString url;   // stored exactly as given
    QString title; // stored exactly as given
    // Nothing: Inbox, and the link is handed to filing once its arrival has been answered.
    std::optional<QString> folder = std::nullopt;
    std::optional<QDateTime> savedAt = std::nullopt; // nothing: now
    std::optional<QString> source = std::nullopt;
    std::optional<QString> sourceID = std::nullopt;

    // The title a link gets when the page gave none: the address's short host.
    static QString titleOrHost(const std::optional<QString>& title, const QString& url);
};

// The one road of a new link into the library, shared by the capture shortcut, typed addresses, AI agents and
// bookmark imports: look the address up, bring an archived copy back or stop at an active one, make the record,
// place it, write once, then queue its preview, ask for its summary and hand it to filing. Main thread only.
//
// Filing always starts after the caller's own answer (toast, notice, tool reply): it is queued on the
// scheduler, so an agent hears back as soon as its link is on disk, not after filing wrote the library again.
// A link whose filing has not started when the app quits stays in Inbox, where the start-up backlog finds it.
class NewLinks
{
public:
    // How an address already in the library is met.
    enum class Lookup
    {
        // The first archived copy comes back; otherwise any copy stops the new link.
        ArchivedFirst,
        // The first copy, archived or not, answers; it comes back when archived.
        FirstCopy,
    };

    // How one caller's links go down the road.
    struct Options
    {
        Lookup lookup = Lookup::FirstCopy;
        // Runs only when a new link is about to be made, before anything changes; throws to refuse it.
        std::function<void()> admit = nullptr;
        // Queues the page's preview; nothing: no preview.
        std::function<void(const QString& url)> preview = nullptr;
        // Asks for a summary, unless filing will write one (both automatic sorting and AI sorting on).
        bool summary = false;
    };

    struct Outcome
    {
        enum class Kind
        {
            Added,    // a new link, at the front of the library
            Restored, // an archived copy came back
            Found,    // an active copy is there; nothing changed
        };
        Kind kind = Kind::Added;
        SavedLink link;      // the link as it stands in the library now
        bool written = true; // false: the change is in memory only, see LinkStore::unsaved()
    };

    explicit NewLinks(LinkStore& store) : m_store(store) {}

    // Saves one link at the front of the library, or meets the copy already there (see Lookup).
    Outcome save(const NewLink& link, const Options& options);
    // Appends many links after every existing one in one write (an import). The caller has already left out
    // addresses the library holds. Answers false when the write failed; the links stay in memory.
    bool saveAll(const QList<NewLink>& links);

private:
    SavedLink make(const NewLink& link, const QDateTime& now) const;
    // With automatic sorting on, hands the links that are still in the library to filing on the next turn of
    // the main loop.
    void fileLater(const QList<QUuid>& ids);

    LinkStore& m_store;
};
