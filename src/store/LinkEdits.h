#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

class LinkStore;
struct SavedLink;

// Changes to links that stay in the library: opening, read state, notes and moves between folders. A move
// of one link by hand also teaches filing where the user wants that site's links. Main thread only.
// Links and texts are taken by value: a reference into the store's list would not outlive its first change.
class LinkEdits
{
public:
    using Ids = QSet<QUuid>;

    explicit LinkEdits(LinkStore& store) : m_store(store) {}

    // Opens the address (only absolute http and https addresses are ever opened) in the browser it came from
    // when "openInSource" is on and that browser is installed, else with the default handler, and stamps the
    // link as opened now. An address that is not opened leaves the link as it is.
    void open(SavedLink link);
    // Marks an unread link read now, with Undo; a read link keeps its time and gets no notice.
    void markRead(SavedLink link);
    // Read: links without a time get now, others keep theirs. Unread: every link of the set loses its time.
    void setRead(const Ids& ids, bool read);
    // An empty text removes the note; any other text is stored as it is, spaces included.
    void setNote(SavedLink link, QString text);
    // Moves the link, with Undo, and learns the folder for the link's site (unless it is Inbox).
    void move(SavedLink link, QString folder);
    // Moves every link of the set, with Undo that puts each back in its own folder; learns nothing.
    void move(const Ids& ids, const QString& folder);

    // How many folders the site lists keep, most recent last.
    static constexpr qsizetype kSiteMemory = 3;

private:
    void learnSite(const QString& address, const QString& folder);

    LinkStore& m_store;
};
