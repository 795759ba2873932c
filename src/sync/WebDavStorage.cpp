#include "sync/WebDavStorage.h"

#include "sync/HttpConnection.h"
#include "sync/SyncCodec.h"

#include <QHostAddress>
#include <QXmlStreamReader>

namespace {

constexpr int kTimeoutMs = 30'000;

const QByteArray kPropfind =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>");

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

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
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
    QString etag;
    bool collection = false;
};

// The responses of a multistatus answer that report their properties found (status 200).
QList<DavEntry> parseMultistatus(const QByteArray& body)
{
    const QString dav = QStringLiteral("DAV:");
    QList<DavEntry> entries;
    QXmlStreamReader xml(body);
    DavEntry entry;
    bool found = false;
    QString etag;
    bool collection = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == dav) {
            const auto name = xml.name();
            if (name == QLatin1String("response")) {
                entry = {};
                found = false;
            } else if (name == QLatin1String("href")) {
                entry.path = QUrl(xml.readElementText().trimmed()).path();
            } else if (name == QLatin1String("propstat")) {
                etag.clear();
                collection = false;
            } else if (name == QLatin1String("getetag")) {
                etag = strongTag(xml.readElementText().trimmed());
            } else if (name == QLatin1String("collection")) {
                collection = true;
            } else if (name == QLatin1String("status")) {
                if (xml.readElementText().contains(QLatin1String(" 200"))) {
                    found = true;
                    entry.etag = etag;
                    entry.collection = collection;
                }
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == dav && xml.name() == QLatin1String("response")) {
            if (found && !entry.path.isEmpty())
                entries.append(entry);
        }
    }
    return entries;
}

QString trimmedPath(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

WebDavStorage::WebDavStorage(Account account)
    : m_account(std::move(account)), m_base(asCollection(m_account.address)),
      m_folder(m_base.resolved(QUrl(SyncCodec::kZoneName + u'/'))), m_host(m_account.address.host()),
      m_connection(std::make_unique<HttpConnection>(kTimeoutMs))
{}

WebDavStorage::~WebDavStorage() = default;

std::optional<QString> WebDavStorage::refusal(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return QStringLiteral("Enter the full address of your WebDAV folder, starting with https://");
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopback(address.host()))
        return std::nullopt;
    // The password and every link would cross the network readable by anyone on the way.
    return QStringLiteral("Brambin syncs only over https://, so your password and links stay private.");
}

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
    QUrl url = m_folder;
    url.setPath(m_folder.path() + name);
    return url;
}

WebDavStorage::Answer WebDavStorage::send(const QByteArray& verb, const QUrl& url,
                                          const QList<std::pair<QByteArray, QByteArray>>& headers,
                                          const QByteArrayList& body)
{
    Answer answer;
    if (auto refused = refusal(url)) {
        answer.failure = StorageError::make(StorageError::Kind::Other, *refused);
        return answer;
    }
    HttpConnection::Headers all;
    if (!m_account.user.isEmpty()) {
        const QByteArray pair = (m_account.user + u':' + m_account.password).toUtf8();
        all.append({"Authorization", "Basic " + pair.toBase64()});
    }
    all.append(headers);
    ++m_requests;
    HttpConnection::Answer reply = m_connection->send(verb, url, all, body);
    answer.status = reply.status;
    answer.body = std::move(reply.body);
    answer.etag = strongTag(QString::fromLatin1(reply.header("ETag")));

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

SyncStorage::Result<SyncStorage::Listing> WebDavStorage::listOrMake()
{
    return listFolder(true);
}

SyncStorage::Result<SyncStorage::Listing> WebDavStorage::listFolder(bool make)
{
    const QList<std::pair<QByteArray, QByteArray>> headers{{"Depth", "1"},
                                                           {"Content-Type", "application/xml; charset=utf-8"}};
    Answer answer = send("PROPFIND", m_folder, headers, {kPropfind});
    Listing listing;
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
    if (answer.status != 207)
        return unexpected(answer);
    listing.folderExists = true;
    const QString folderPath = trimmedPath(m_folder.path());
    for (const DavEntry& entry : parseMultistatus(answer.body)) {
        const QString path = trimmedPath(entry.path);
        if (entry.collection || path == folderPath)
            continue;
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty())
            listing.files.append({name, entry.etag});
    }
    return listing;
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

SyncStorage::Result<QString> WebDavStorage::create(const QString& name, const QByteArrayList& pieces)
{
    Answer answer =
        send("PUT", fileUrl(name), {{"If-None-Match", "*"}, {"Content-Type", "application/x-ndjson"}}, pieces);
    if (answer.status == 201 || answer.status == 204 || answer.status == 200)
        return answer.etag;
    if (answer.status == 412)
        return StorageError::make(StorageError::Kind::Exists, name);
    if (answer.status == 404 || answer.status == 409)
        return StorageError::make(StorageError::Kind::Missing, QStringLiteral("The Brambin folder is missing."));
    return unexpected(answer);
}

std::optional<StorageError> WebDavStorage::remove(const QString& name, const QString& tag)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (!tag.isEmpty())
        headers.append({"If-Match", tag.toLatin1()});
    Answer answer = send("DELETE", fileUrl(name), headers);
    if (answer.status == 200 || answer.status == 204 || answer.status == 404)
        return std::nullopt;
    if (answer.status == 412)
        return StorageError::make(StorageError::Kind::Changed, name);
    return unexpected(answer);
}

std::optional<StorageError> WebDavStorage::makeFolder()
{
    Answer answer = send("MKCOL", m_folder, {});
    if (answer.status == 201 || answer.status == 405)
        return std::nullopt;
    if (answer.status == 404 || answer.status == 409)
        return StorageError::make(StorageError::Kind::Missing,
                                  QStringLiteral("%1 has no folder at this address.").arg(m_host));
    return unexpected(answer);
}
