#pragma once

#include "sync/SyncStorage.h"

#include <QUrl>
#include <memory>

class HttpConnection;

// The sync folder "Brambin" inside a WebDAV collection (a Nextcloud or ownCloud account's files, or any WebDAV
// server), reached over HTTPS, or plain HTTP on this computer only, with Basic authentication. A listing is
// one PROPFIND of depth 1 that answers every file's ETag; a file is created with "If-None-Match: *", so it never
// replaces another, and removed with "If-Match", so only the version read goes. On a server that ignores those
// (rclone's), a file is created by a MOVE that must not overwrite, and removed only after a MOVE aside showed
// it unchanged. Blocking: made and used on one worker thread.
class WebDavStorage final : public SyncStorage
{
public:
    struct Account
    {
        QUrl address; // the collection the user gave
        QString user;
        QString password;
    };

    explicit WebDavStorage(Account account);
    ~WebDavStorage() override;

    // Why an address cannot be used, or nothing: only https, or http to this computer, with a host.
    static std::optional<QString> refusal(const QUrl& address);
    // The address made a collection's (one trailing slash), with the user to tell accounts apart.
    static QString locationOf(const QUrl& address, const QString& user);

    QString location() const override;
    Result<Listing> list() override;
    // Without the folder, one MKCOL both makes it and shows the place is there, instead of a look at the place
    // and a MKCOL later.
    Result<Listing> listOrMake() override;
    // Apache's tag of a folder changes with every file added or removed; servers whose folders have none are
    // listed instead.
    Result<QString> version() override;
    Result<QByteArray> read(const QString& name) override;
    Result<QString> create(const QString& name, const QByteArrayList& pieces) override;
    std::optional<StorageError> remove(const QString& name, const QString& tag) override;
    std::optional<StorageError> makeFolder() override;

    // Requests sent so far, for the benchmark.
    int requests() const { return m_requests; }

    struct Answer
    {
        int status = 0; // 0: no HTTP answer
        QByteArray body;
        QString etag;
        std::optional<StorageError> failure; // no answer at all, or one that means the same for every request
    };

private:
    Result<Listing> listFolder(bool make);
    // Whether the server honours If-None-Match and If-Match; found out at the first write to the folder.
    bool guarded();
    Result<QString> createUnguarded(const QString& name, const QByteArrayList& pieces);
    std::optional<StorageError> removeUnguarded(const QString& name, const QString& tag);
    Answer send(const QByteArray& verb, const QUrl& url, const QList<std::pair<QByteArray, QByteArray>>& headers,
                const QByteArrayList& body = {});
    QUrl fileUrl(const QString& name) const;
    // Why a server whose certificate was refused gets nothing, and how its owner comes to trust it.
    QString untrusted(const QString& fingerprint) const;
    StorageError unexpected(const Answer& answer) const;

    Account m_account;
    QUrl m_base;   // the collection, with a trailing slash
    QUrl m_folder; // its "Brambin/"
    QString m_host;
    std::unique_ptr<HttpConnection> m_connection; // kept open from one request to the next
    int m_requests = 0;
    std::optional<bool> m_guarded;
};
