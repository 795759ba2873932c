/*
 * Implements SyncStorage on a WebDAV server, with each call made of one or more HTTP requests
 * through send(). send() refuses non-https addresses except loopback ones, adds Basic credentials,
 * strips the weak mark from the ETag, and turns no answer, 401 and 507 into StorageErrors. Each
 * caller reads the remaining statuses and passes the rest to unexpected(). create() and remove()
 * first ask guarded() whether the server honours conditional requests; that is found by one probe
 * per sync folder and shared between instances. Where the server does not honour them, both fall
 * back to uploads and MOVEs with Overwrite F.
 */
#include "sync/WebDavStorage.h"

#include "sync/HttpConnection.h"
#include "sync/SyncCodec.h"
#include "sync/SyncLog.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace {

constexpr int kTimeoutMs = 30'000;

// Asks for the tag, for length and modification time to build a tag where the server gives none,
// and for the resource type to tell folders from files.
const QByteArray kPropfind = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:getcontentlength/><d:getlastmodified/><d:resourcetype/>"
    "</d:prop></d:propfind>");

// Whether the servers met so far honour If-None-Match and If-Match, by sync folder: found out once per run.
QMutex guardsLock;
// Keyed by location(), so the same folder reached with another user name is probed on its own.
// Instances on different worker threads share it, so every access holds guardsLock.
QHash<QString, bool>& knownGuards()
{
    static QHash<QString, bool> guards;
    return guards;
}

// Gives the random part of the probe, upload and aside file names.
QString randomName()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

QUrl asCollection(QUrl url)
{
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url;
}

// The tag without its weak mark. Apache marks a file's tag weak (W/"...") while the file is less than a second
// old, and the same tag strong after: as it stands, every file would be read again once it has aged, and a
// removal's If-Match, which compares strongly, would never match a tag read as weak.
QString strongTag(QString tag)
{
    if (tag.startsWith(QLatin1String("W/")))
        tag.remove(0, 2);
    return tag;
}

struct DavEntry
{
    QString path;
    QString etag; // or, from a server that gives none, the file's length and time
    bool collection = false;
};

// The responses of a multistatus answer that report their properties found (status 200).
QList<DavEntry> parseMultistatus(const QByteArray& body)
{
    const QString dav = QStringLiteral("DAV:");
    QList<DavEntry> entries;
    QXmlStreamReader xml(body);
    // Keeps state across elements: a response resets the entry, and each propstat resets the
    // properties read inside it. Its status, which follows its prop, decides whether those
    // properties count.
    DavEntry entry;
    bool found = false;
    QString etag;
    QString length;
    QString modified;
    bool collection = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == dav) {
            const auto name = xml.name();
            if (name == QLatin1String("response")) {
                entry = {};
                found = false;
            } else if (name == QLatin1String("href")) {
                // Keeps only the path, so an absolute href and a bare path compare alike later.
                entry.path = QUrl(xml.readElementText().trimmed()).path();
            } else if (name == QLatin1String("propstat")) {
                etag.clear();
                length.clear();
                modified.clear();
                collection = false;
            } else if (name == QLatin1String("getetag")) {
                etag = strongTag(xml.readElementText().trimmed());
            } else if (name == QLatin1String("getcontentlength")) {
                length = xml.readElementText().trimmed();
            } else if (name == QLatin1String("getlastmodified")) {
                modified = xml.readElementText().trimmed();
            } else if (name == QLatin1String("collection")) {
                collection = true;
            } else if (name == QLatin1String("status")) {
                // Status text is like "HTTP/1.1 200 OK". A 200 propstat's tag always wins, while
                // length and time fill in only an empty tag and never for a folder, giving "120-"
                // followed by the time text. A propstat for properties not found changes nothing.
                if (xml.readElementText().contains(QLatin1String(" 200"))) {
                    found = true;
                    if (!etag.isEmpty())
                        entry.etag = etag;
                    else if (entry.etag.isEmpty() && !collection && !length.isEmpty() && !modified.isEmpty())
                        entry.etag = length + u'-' + modified;
                    entry.collection = entry.collection || collection;
                }
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == dav && xml.name() == QLatin1String("response")) {
            // A response with no 200 propstat or no href is dropped.
            if (found && !entry.path.isEmpty())
                entries.append(entry);
        }
    }
    return entries;
}

// Strips every trailing slash, so hrefs with and without one compare equal.
QString trimmedPath(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

// m_base is the given address as a collection and m_folder is the sync folder below it; m_host
// feeds only messages. Each instance has its own connection.
WebDavStorage::WebDavStorage(Account account)
    : m_account(std::move(account)), m_base(asCollection(m_account.address)),
      m_folder(m_base.resolved(QUrl(SyncCodec::kZoneName + u'/'))), m_host(m_account.address.host()),
      m_connection(std::make_unique<HttpConnection>(kTimeoutMs))
{}

WebDavStorage::~WebDavStorage() = default;

// Answers the message to show, or nothing when the address may be used: any https address, or http
// only to a loopback host.
std::optional<QString> WebDavStorage::refusal(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return QStringLiteral("Enter the full address of your WebDAV folder, starting with https://");
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && HttpConnection::isLoopback(address.host()))
        return std::nullopt;
    // The password and every link would cross the network readable by anyone on the way.
    return QStringLiteral("Brambin syncs only over https://, so your password and links stay private.");
}

// The user name is part of the result and the password never is. This string is also the key of
// knownGuards().
QString WebDavStorage::locationOf(const QUrl& address, const QString& user)
{
    QUrl url = asCollection(address);
    url.setUserName(user);
    return url.resolved(QUrl(SyncCodec::kZoneName + u'/')).toString();
}

QString WebDavStorage::location() const
{
    return locationOf(m_account.address, m_account.user);
}

QUrl WebDavStorage::fileUrl(const QString& name) const
{
    // m_folder's path ends in '/', so the name lands inside the folder.
    QUrl url = m_folder;
    url.setPath(m_folder.path() + name);
    return url;
}

WebDavStorage::Answer WebDavStorage::send(const QByteArray& verb, const QUrl& url,
                                          const QList<std::pair<QByteArray, QByteArray>>& headers,
                                          const QByteArrayList& body)
{
    Answer answer;
    // Rechecked for every request, so URLs built by fileUrl() are held to the same rule.
    if (auto refused = refusal(url)) {
        answer.failure = StorageError::make(StorageError::Kind::Other, *refused);
        return answer;
    }
    HttpConnection::Headers all;
    // Credentials go before the caller's headers; with no user name, no Authorization header is
    // sent.
    if (!m_account.user.isEmpty()) {
        const QByteArray pair = (m_account.user + u':' + m_account.password).toUtf8();
        all.append({"Authorization", "Basic " + pair.toBase64()});
    }
    all.append(headers);
    ++m_requests;
    HttpConnection::Answer reply = m_connection->send(verb, url, all, body);
    answer.status = reply.status;
    answer.body = std::move(reply.body);
    // Empty when the answer carries no ETag; create() returns it as it stands.
    answer.etag = strongTag(QString::fromLatin1(reply.header("ETag")));

    // Status 0 means no HTTP answer at all. A TLS failure gets the certificate message with the
    // refused certificate's fingerprint, and any other failure gets the retry message.
    if (answer.status == 0) {
        const bool tls = reply.failure == HttpConnection::Failure::Tls;
        answer.failure =
            StorageError::make(StorageError::Kind::Unreachable,
                               tls ? untrusted(reply.refusedCertificate)
                                   : QStringLiteral("Can't reach %1. Brambin will try again shortly.").arg(m_host));
    } else if (answer.status == 401) {
        answer.failure = StorageError::make(StorageError::Kind::Unauthorized,
                                            QStringLiteral("%1 refused the user name or app password.").arg(m_host));
    } else if (answer.status == 507) {
        answer.failure =
            StorageError::make(StorageError::Kind::Full, QStringLiteral("Your storage on %1 is full.").arg(m_host));
    }
    return answer;
}

QString WebDavStorage::untrusted(const QString& fingerprint) const
{
    QString text = QStringLiteral("%1's certificate isn't trusted, so Brambin won't send it your links.").arg(m_host);
    // Trusting a server is the system's decision, never a switch in here: say where it is made, and what to
    // compare with the server's own certificate first.
    if (!fingerprint.isEmpty())
        text += QStringLiteral(" If it is your server, add its certificate to your system's certificate store"
                               " (its SHA-256 fingerprint is %1).")
                    .arg(fingerprint);
    return text;
}

// A failure already set by send() wins. After that, 403 counts as Unauthorized, 5xx as
// Unreachable, and anything else, a 400 for example, as Other with its code in the text.
StorageError WebDavStorage::unexpected(const Answer& answer) const
{
    if (answer.failure)
        return *answer.failure;
    if (answer.status == 403)
        return StorageError::make(StorageError::Kind::Unauthorized,
                                  QStringLiteral("%1 doesn't let this account use the folder.").arg(m_host));
    if (answer.status >= 500)
        return StorageError::make(StorageError::Kind::Unreachable,
                                  QStringLiteral("%1 has a problem (error %2). Brambin will try again shortly.")
                                      .arg(m_host)
                                      .arg(answer.status));
    return StorageError::make(
        StorageError::Kind::Other,
        QStringLiteral("%1 gave an answer Brambin didn't expect (%2).").arg(m_host).arg(answer.status));
}

SyncStorage::Result<SyncStorage::Listing> WebDavStorage::list()
{
    return listFolder(false);
}

// Overrides the base version so a missing folder is made straight after the first PROPFIND,
// without the check of the user's collection that list() makes.
SyncStorage::Result<SyncStorage::Listing> WebDavStorage::listOrMake()
{
    return listFolder(true);
}

SyncStorage::Result<SyncStorage::Listing> WebDavStorage::listFolder(bool make)
{
    const QList<std::pair<QByteArray, QByteArray>> headers{{"Depth", "1"},
                                                           {"Content-Type", "application/xml; charset=utf-8"}};
    // Depth 1 answers for the folder itself and for each direct child.
    Answer answer = send("PROPFIND", m_folder, headers, {kPropfind});
    Listing listing;
    // The listing is returned empty and with no version, as a folder just made holds nothing.
    if (answer.status == 404 && make) {
        if (auto failure = makeFolder())
            return *failure;
        listing.folderExists = true;
        return listing;
    }
    if (answer.status == 404) {
        // No sync folder yet; the collection the user gave must be there, though.
        Answer base = send("PROPFIND", m_base, {{"Depth", "0"}, {"Content-Type", "application/xml"}}, {kPropfind});
        if (base.status == 207)
            return listing;
        if (base.status == 404)
            return StorageError::make(StorageError::Kind::Missing,
                                      QStringLiteral("%1 has no folder at this address.").arg(m_host));
        return unexpected(base);
    }
    // Any other status, a plain 200 included, goes to unexpected().
    if (answer.status != 207)
        return unexpected(answer);
    listing.folderExists = true;
    const QString folderPath = trimmedPath(m_folder.path());
    for (const DavEntry& entry : parseMultistatus(answer.body)) {
        const QString path = trimmedPath(entry.path);
        // The folder's own response carries the folder's tag. Sub-folders are skipped, and each
        // file is named by its last path segment.
        if (path == folderPath)
            listing.version = entry.etag;
        if (entry.collection || path == folderPath)
            continue;
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty())
            listing.files.append({name, entry.etag});
    }
    return listing;
}

SyncStorage::Result<QString> WebDavStorage::version()
{
    // Depth 0 returns only the folder's own response, whose tag is the version; a missing folder
    // gives an empty one.
    Answer answer =
        send("PROPFIND", m_folder, {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, {kPropfind});
    if (answer.status == 404)
        return QString();
    if (answer.status != 207)
        return unexpected(answer);
    const QList<DavEntry> entries = parseMultistatus(answer.body);
    return entries.isEmpty() ? QString() : entries.first().etag;
}

SyncStorage::Result<QByteArray> WebDavStorage::read(const QString& name)
{
    Answer answer = send("GET", fileUrl(name), {});
    if (answer.status == 200)
        return answer.body;
    if (answer.status == 404)
        return StorageError::make(StorageError::Kind::Missing, QStringLiteral("%1 is gone.").arg(name));
    return unexpected(answer);
}

bool WebDavStorage::guarded()
{
    // Looked up in turn: this instance's answer, then the shared map, then a probe.
    if (m_guarded)
        return *m_guarded;
    const QString key = location();
    {
        const QMutexLocker locker(&guardsLock);
        if (auto known = knownGuards().constFind(key); known != knownGuards().cend())
            return *(m_guarded = *known);
    }
    // A file of its own, which no computer reads, written only over a version it cannot have: a server that
    // honours the guards refuses and writes nothing; one that writes it is one whose guards cannot be relied on.
    const QUrl probe = fileUrl(QStringLiteral(".brambin-guards-") + randomName());
    // Sends If-Match on a version no file has. A 412 means the server checked the guard; a 2xx
    // means it wrote the probe anyway, which is then deleted.
    const Answer answer = send("PUT", probe, {{"If-Match", "\"brambin-no-such-version\""}}, {QByteArray()});
    if (answer.status >= 200 && answer.status <= 299)
        send("DELETE", probe, {});
    else if (answer.status != 412)
        return false; // not found out this time: acted on as unguarded
    // Any other status returned false above without caching, so the next call probes again. Here
    // the status is either 412 or a 2xx.
    m_guarded = answer.status == 412;
    qCInfo(syncLog).noquote() << QStringLiteral("storage: %1 %2 conditional requests")
                                     .arg(m_host, *m_guarded ? QStringLiteral("honours") : QStringLiteral("ignores"));
    const QMutexLocker locker(&guardsLock);
    knownGuards().insert(key, *m_guarded);
    return *m_guarded;
}

SyncStorage::Result<QString> WebDavStorage::create(const QString& name, const QByteArrayList& pieces)
{
    if (!guarded())
        return createUnguarded(name, pieces);
    // If-None-Match: * makes the server refuse with 412 when any file has the name, so nothing is
    // replaced.
    Answer answer =
        send("PUT", fileUrl(name), {{"If-None-Match", "*"}, {"Content-Type", "application/x-ndjson"}}, pieces);
    if (answer.status == 201 || answer.status == 204 || answer.status == 200)
        return answer.etag;
    if (answer.status == 412)
        return StorageError::make(StorageError::Kind::Exists, name);
    // WebDAV answers 409 when the parent collection is missing.
    if (answer.status == 404 || answer.status == 409)
        return StorageError::make(StorageError::Kind::Missing, QStringLiteral("The Brambin folder is missing."));
    return unexpected(answer);
}

SyncStorage::Result<QString> WebDavStorage::createUnguarded(const QString& name, const QByteArrayList& pieces)
{
    // Written whole under a name no computer reads, then moved to its name only where that is free: the server
    // would let a PUT replace another computer's file, but not a MOVE that must not overwrite.
    const QUrl upload = fileUrl(QStringLiteral(".brambin-upload-") + randomName());
    Answer put = send("PUT", upload, {{"Content-Type", "application/x-ndjson"}}, pieces);
    if (put.status == 404 || put.status == 409)
        return StorageError::make(StorageError::Kind::Missing, QStringLiteral("The Brambin folder is missing."));
    if (put.status < 200 || put.status > 299)
        return unexpected(put);
    // Overwrite F makes the MOVE fail with 412 when the destination exists, which becomes Exists.
    Answer moved = send("MOVE", upload, {{"Destination", fileUrl(name).toEncoded()}, {"Overwrite", "F"}});
    if (moved.status == 201 || moved.status == 204)
        return QString(); // the tag comes with the next listing
    // Any failed move removes the upload; the DELETE's own answer is not looked at.
    send("DELETE", upload, {});
    if (moved.status == 412)
        return StorageError::make(StorageError::Kind::Exists, name);
    return unexpected(moved);
}

std::optional<StorageError> WebDavStorage::removeUnguarded(const QString& name, const QString& tag)
{
    // Moved first to a name of its own, where no other computer can change it, and checked there: the version
    // read goes; one written since stays, under a name every computer reads as a sync tool's copy and folds in.
    const QString aside =
        name.section(u'.', 0, 0) + QStringLiteral(".sync-conflict-brambin-") + randomName() + QStringLiteral(".jsonl");
    Answer moved = send("MOVE", fileUrl(name), {{"Destination", fileUrl(aside).toEncoded()}, {"Overwrite", "F"}});
    // A 404 means the file is gone already, which counts as removed.
    if (moved.status == 404)
        return std::nullopt;
    if (moved.status != 201 && moved.status != 204)
        return unexpected(moved);
    Answer found = send("PROPFIND", fileUrl(aside), {{"Depth", "0"}, {"Content-Type", "application/xml"}}, {kPropfind});
    const QList<DavEntry> entries = found.status == 207 ? parseMultistatus(found.body) : QList<DavEntry>();
    // An empty tag never matches, so a removal without a tag always leaves the file aside and
    // answers Changed. A failed or empty PROPFIND does the same.
    if (entries.isEmpty() || tag.isEmpty() || entries.first().etag != tag) {
        qCInfo(syncLog).noquote()
            << QStringLiteral("storage: %1 changed since it was read; kept as %2").arg(name, aside);
        return StorageError::make(StorageError::Kind::Changed, name);
    }
    // No guard is sent, since the file now sits under a name of its own; a 404 still counts as
    // removed.
    Answer removed = send("DELETE", fileUrl(aside), {});
    if (removed.status == 200 || removed.status == 204 || removed.status == 404)
        return std::nullopt;
    return unexpected(removed);
}

std::optional<StorageError> WebDavStorage::remove(const QString& name, const QString& tag)
{
    if (!guarded())
        return removeUnguarded(name, tag);
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (!tag.isEmpty())
        headers.append({"If-Match", tag.toLatin1()});
    Answer answer = send("DELETE", fileUrl(name), headers);
    if (answer.status == 200 || answer.status == 204 || answer.status == 404)
        return std::nullopt;
    // A 412 means the file's tag no longer matches, so it changed after it was read.
    if (answer.status == 412)
        return StorageError::make(StorageError::Kind::Changed, name);
    return unexpected(answer);
}

std::optional<StorageError> WebDavStorage::makeFolder()
{
    Answer answer = send("MKCOL", m_folder, {});
    // A 405 answers MKCOL where something already exists at the address, and is taken as the
    // folder being there. A 404 or 409 means the user's collection is missing.
    if (answer.status == 201 || answer.status == 405)
        return std::nullopt;
    if (answer.status == 404 || answer.status == 409)
        return StorageError::make(StorageError::Kind::Missing,
                                  QStringLiteral("%1 has no folder at this address.").arg(m_host));
    return unexpected(answer);
}
