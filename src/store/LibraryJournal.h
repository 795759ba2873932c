#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Lets the journal's appends go ahead of a long write to the same disk (a new links.json written aside while
// records keep coming). A sync makes the disk write out everything it was handed before it, so an append synced
// behind a long write waits for whatever that write has not yet synced itself: the long write syncs itself in
// slices, and starts none while an append is under way.
class AppendTurns
{
public:
    // Around one append, until it is synced.
    void begin();
    void end();
    // For the long write, before each slice: returns once no append is under way.
    void waitForAppends();
    // Whether an append is under way or one ended less than `within` ago.
    bool appendedWithin(std::chrono::steady_clock::duration within);

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_appending = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastEnded;
};

// links.journal beside links.json: the changes made since links.json was last replaced, so that a change is
// durable once one record is appended, instead of once the whole library is written again.
//
// The file begins with what links.json was when the journal began (its size and LibraryCodec::check() of its
// bytes). A journal whose links.json has been replaced since is stale and is ignored: the new file holds
// everything the journal did, so a crash between the replace and the start of a fresh journal loses nothing.
// Each record after that beginning is one group of changes, numbered in sequence and checked with CRC-32;
// reading stops at the first record that is cut short or does not check, so a record whose write was cut off
// (a killed process, a power cut) is never applied in part.
//
// links.json is replaced while records keep coming: the new file is written aside from the list as it stood
// after some record, then a rebase record names that file (its size and check) and that record before the file
// takes links.json's place. Over the file a rebase names, only the groups after its record apply; over the old
// file (the rename never happened) every group does. compact() then begins the journal afresh on the new file
// with the groups it lacks. Journals written before rebase records existed read as they did.
//
// Writes are made durable with fdatasync() before they return. The file is opened for each record, so that a
// journal that cannot be written shows as a failed append, whatever was open before.
//
// The file is made ahead of its records: a journal is begun (and compacted) with room after its last record,
// zeros written and synced with it, and records are written over that room in place. An append then changes
// neither the file's size nor its blocks, so its sync writes the record alone and commits nothing of the
// filesystem's own journal, which would wait for every allocation another write (a fold's new links.json) has
// pending. Reading stops at the zeros as at any record that does not check; a record that does not fit grows the
// room, and that append pays for the allocation.
class LibraryJournal
{
public:
    // What links.json was when a journal began; `size` -1: there was no file.
    struct Base
    {
        qint64 size = -1;
        quint64 check = 0;
        bool operator==(const Base&) const = default;
    };
    // One group of changes to the list, applied in this order: the ids in `removed` leave, each link of
    // `edited` replaces the record with its id, `front` goes before the first link and `back` after the last
    // (both in list order). Links are as LibraryCodec::encodeLink() writes them.
    struct Group
    {
        QList<QUuid> removed;
        QList<QByteArray> edited;
        QList<QByteArray> front;
        QList<QByteArray> back;
    };
    // A group as read back.
    struct Changes
    {
        QList<QUuid> removed;
        QList<SavedLink> edited;
        QList<SavedLink> front;
        QList<SavedLink> back;
        quint64 sequence = 0; // of its record
    };
    // A links.json written aside that holds every group up to the record numbered `through`.
    struct Rebase
    {
        Base file;
        quint64 through = 0;
    };
    // The journal as it stands: its beginning, its whole records in order, and the bytes they fill.
    struct Contents
    {
        Base base;
        QList<Changes> groups;
        QList<Rebase> rebases;
        qint64 size = 0;
        qint64 room = 0; // where the zeros after `size` end (`size` when anything else follows)
        quint64 lastSequence = 0;
        // Over links.json as `file`: the groups after this record apply (0: all of them). Nothing when the
        // journal was begun on another file and no rebase names this one: that file holds all of it.
        std::optional<quint64> appliesAfter(const Base& file) const;
    };

    explicit LibraryJournal(const QString& dataDir);

    QString path() const { return m_path; }

    // Nothing when there is no journal or its beginning cannot be read.
    std::optional<Contents> read() const;
    // Applies `changes` to `links`; `touched` gains the id of every link the group puts or edits. Applying a
    // group twice leaves what applying it once does.
    static void apply(const Changes& changes, QList<SavedLink>& links, QSet<QUuid>& touched);

    // Later records go after the last whole record of `contents`, read from this journal.
    void resume(const Contents& contents);
    // Replaces the journal, durably, with one that holds no record and builds on `base`.
    bool begin(const Base& base);
    // Appends `group` as one record and returns once it is on disk. On failure the journal is cut back to its
    // last whole record where possible and takes no more records until the next begin().
    bool append(const Group& group);
    // Appends a rebase record: `file`, written aside, holds every group up to record `through`. Durable on return.
    bool rebase(const Base& file, quint64 through);
    // Replaces the journal, durably, with one that builds on `file` (which a rebase record names) and holds the
    // groups after record `through`. On failure the journal stays as it was, and records may still be appended.
    bool compact(const Base& file, quint64 through);
    // Removes the journal file, durably.
    bool remove();

    // Records may be appended: the journal was begun or resumed and no append has failed since.
    bool live() const { return m_live; }
    qsizetype records() const { return m_records; }
    quint64 lastSequence() const { return m_sequence; }
    qint64 size() const { return m_size; }
    // Bytes made ahead after the last record, grown by this much when a record does not fit.
    static constexpr qint64 kRoom = 256 << 10;
    QString lastError() const { return m_lastError; }

    // The record's bytes for `group` with sequence number `sequence`: what append() writes.
    static QByteArray encode(const Group& group, quint64 sequence);
    // The rebase record's bytes for `rebase` with sequence number `sequence`.
    static QByteArray encodeRebase(const Rebase& rebase, quint64 sequence);
    // The beginning of a journal on `base`.
    static QByteArray encodeBase(const Base& base);
    // Makes a rename or removal in `folder` durable.
    static bool syncFolder(const QString& folder);
    // Told of each append, for a long write that must let it go first; any thread may hold it.
    std::shared_ptr<AppendTurns> turns() const { return m_turns; }

private:
    bool appendRecord(const QByteArray& record);

    QString m_path;
    bool m_live = false;
    quint64 m_sequence = 0; // of the last record
    qsizetype m_records = 0;
    qint64 m_size = 0; // bytes of the beginning and the whole records
    qint64 m_room = 0; // the file holds written zeros from m_size up to here
    QString m_lastError;
    std::shared_ptr<AppendTurns> m_turns = std::make_shared<AppendTurns>();
};
