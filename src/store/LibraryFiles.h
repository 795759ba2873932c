#pragma once

#include "store/LibraryCodec.h"
#include "store/LibraryJournal.h"

#include <QSet>
#include <QString>
#include <functional>

class DataFolderLock;
class QFile;

// The library's files in one data folder: links.json (the links), links.journal (the changes made since
// links.json was written; see LibraryJournal) and sync-state.json (the deletion records). Writes are atomic
// with mode 0600.
//
// Their temporary files carry SafeFile's marked name, which no person gives a file.
//
// A file that exists but cannot be read or decoded is remembered, and the first write to its place
// renames it aside ("<name>.unreadable-<time>") instead of replacing it; when the rename fails, the write
// is skipped so the file is never lost.
class LibraryFiles
{
public:
    explicit LibraryFiles(const QString& dataDir);

    QString linksPath() const { return m_linksPath; }

    // Removes what an atomic write cut short left of the library's files (their marked temporary files, as large as
    // the library): they are never read, and would stay for good. Only while no write can be under way: when the
    // store starts, and only while `lock` is held, since another Brambin's writes may be under way otherwise.
    void removeLeftovers(const DataFolderLock& lock) const;
    QString syncStatePath() const { return m_syncStatePath; }

    // Where a link's bytes stand in links.json, with a check of them: a later write copies an unchanged link's
    // bytes from the file instead of encoding it again, once the check shows they are still there. The bytes
    // themselves are not kept, which would hold a second copy of the library in memory.
    struct Piece
    {
        qint64 offset = -1; // -1: not known
        qint64 size = 0;
        quint64 check = 0; // LibraryCodec::check() of the bytes
    };

    // The links as links.json and the journal on it hold them. Nothing when neither holds any or links.json is
    // unreadable. With `pieces`, also where each link's bytes stand in links.json, known only for those that
    // are exactly what the writer writes; `journaled` gains the ids of the links the journal put or edited,
    // whose pieces are unknown. A journal that applies is carried on by later appends.
    std::optional<QList<SavedLink>> readLinks(QList<Piece>* pieces = nullptr, QSet<QUuid>* journaled = nullptr);
    std::optional<Tombstones> readTombstones();
    // After readLinks() found links.json unreadable: renames it aside at once, so that the user can be told
    // where it is kept before anything else happens. Nothing when links.json was read or is missing; else where
    // the unreadable file is now, links.json itself when it could not be moved (every write of the links then
    // fails until it can).
    std::optional<QString> setAsideUnreadableLinks();
    // links.json as it stands now, mapped through `file`, for a write that takes links' bytes from it; the array
    // stays valid while `file` is open. A null array when it cannot be read or is not the size it had when last
    // read or written (it is then another file).
    QByteArray mapLinksFile(QFile& file) const;
    // The bytes of `piece` in `file` (from mapLinksFile()), when they are still the ones it was made from;
    // else a null array. The array points into `file`.
    static QByteArray pieceOf(const QByteArray& file, const Piece& piece);

    // Links encoded by LibraryCodec::encodeLink(), in list order. False when nothing was written; the
    // file then holds what it held before, and lastError() says why.
    bool writeLinks(const QList<QByteArray>& encodedLinks);
    // A links.json written aside, durably, to take links.json's place later.
    struct Aside
    {
        QString path;
        LibraryJournal::Base base; // what the file is
    };
    // Writes `encodedLinks` as writeLinks() would, to a new file beside links.json at `linksPath`, synced in
    // slices and letting the journal's appends go first (`turns`); `synced`, when given, is told after each slice.
    // Touches no state, so any thread may. Nothing when it could not be written (`error` says why), and no file
    // is left.
    static std::optional<Aside> writeLinksAside(const QString& linksPath, const QList<QByteArray>& encodedLinks,
                                                AppendTurns& turns, QString& error,
                                                const std::function<void()>& synced = {});
    // Puts `aside` in links.json's place. False when it is not there (lastError() says why); `durable` tells
    // whether the rename was also made durable.
    bool installLinks(const Aside& aside, bool& durable);
    bool writeTombstones(const Tombstones& tombstones);
    // What a journal begun now builds on: links.json as last read or written. Nothing when that is not known.
    std::optional<LibraryJournal::Base> base() const;
    LibraryJournal& journal() { return m_journal; }
    QString lastError() const { return m_lastError; }

private:
    QString m_linksPath;
    QString m_syncStatePath;
    bool m_linksUnreadable = false;
    bool m_syncStateUnreadable = false;
    qint64 m_linksSize = -1; // of links.json as last read with its pieces or written; -1: not known
    std::optional<LibraryJournal::Base> m_linksBase; // of links.json as last read
    QString m_lastError;
    LibraryJournal m_journal;
};
