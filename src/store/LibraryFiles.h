#pragma once

#include "store/LibraryCodec.h"

#include <QString>

// The library's two files in one data folder: links.json (the links) and sync-state.json (the deletion
// records). Writes are atomic with mode 0600.
//
// A file that exists but cannot be read or decoded is remembered, and the first write to its place
// renames it aside ("<name>.unreadable-<time>") instead of replacing it; when the rename fails, the write
// is skipped so the file is never lost.
class LibraryFiles
{
public:
    explicit LibraryFiles(const QString& dataDir);

    QString linksPath() const { return m_linksPath; }
    QString syncStatePath() const { return m_syncStatePath; }

    // The bytes of a library file as read, kept so that unchanged links need not be encoded again.
    struct Pieces
    {
        QByteArray file;
        QList<QByteArray> links; // per link, a slice of `file` when it is what the writer writes; else empty
    };

    // Nothing when the file is missing or unreadable. With `pieces`, also the bytes of each link.
    std::optional<QList<SavedLink>> readLinks(Pieces* pieces = nullptr);
    std::optional<Tombstones> readTombstones();

    // Links encoded by LibraryCodec::encodeLink(), in list order. False when nothing was written; the
    // file then holds what it held before, and lastError() says why.
    bool writeLinks(const QList<const QByteArray*>& encodedLinks);
    bool writeTombstones(const Tombstones& tombstones);
    QString lastError() const { return m_lastError; }

private:
    QString m_linksPath;
    QString m_syncStatePath;
    bool m_linksUnreadable = false;
    bool m_syncStateUnreadable = false;
    QString m_lastError;
};
