/*
 * Runs HTTP requests on libcurl's multi interface, driven from the Qt event loop instead of a
 * blocking call. start() builds a Transfer around an easy handle whose callbacks fill in headers
 * and body, feed the upload piece by piece, and note the server's certificate. curl reports which
 * sockets and which time-out it wants through onSocket and onTimer; Sockets turns these into
 * QSocketNotifiers and one QTimer whose signals call act(). act() hands the event to curl, then
 * finishDone() collects every ended transfer and finish() delivers its Answer through `done` and
 * erases it. m_transfers owns each Transfer by id, and CURLOPT_PRIVATE points each easy handle
 * back to its Transfer.
 */
#include "base/HttpClient.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <vector>

namespace {

// curl_global_init must run before the first multi handle exists; call_once runs it at most once
// per process, even when clients are made on several threads.
void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a TLS context keeps the request it was made for, so the certificate check can tell it what it saw.
int requestSlot()
{
    // Allocated once, on first use, and shared by every client: every TLS context keeps its
    // Transfer pointer at this same index.
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

// The SHA-256 digest as upper-case hex bytes joined by colons: 32 bytes give 95 characters. Empty
// for a null certificate or a failed digest.
QString fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length)).toHex(':').toUpper());
}

// curl reports a write error when onBody takes fewer bytes than it was given, so the transfer's
// tooLarge flag tells a body over the limit from any other write failure.
HttpClient::Failure failureOf(CURLcode code, bool tooLarge)
{
    switch (code) {
    case CURLE_OK:
        return HttpClient::Failure::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpClient::Failure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpClient::Failure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpClient::Failure::Tls;
    case CURLE_WRITE_ERROR:
        return tooLarge ? HttpClient::Failure::TooLarge : HttpClient::Failure::Broken;
    default:
        return HttpClient::Failure::Broken;
    }
}

} // namespace

// A linear search where the first match wins: "content-type" finds "Content-Type".
QByteArray HttpClient::Answer::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The sockets curl watches and the one time-out it asks for, on this thread's event loop.
struct HttpClient::Sockets
{
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };
    // Keyed by socket descriptor. Both notifiers of an entry are made together, so a set `read`
    // means `write` is set too.
    std::map<int, Watch> watched;
    QTimer timer;

    // release() gives up ownership, so the map entry can go at once while the event loop deletes
    // the object later.
    static void retire(std::unique_ptr<QSocketNotifier>& notifier)
    {
        // It may be the one whose signal is being handled.
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }

    // curl calls this whenever its interest in a socket changes. The notifiers are made once per
    // socket and reused, and only their enabled flags follow `what`: CURL_POLL_OUT alone disables
    // reading and enables writing.
    void watch(HttpClient* client, int socket, bool reading, bool writing)
    {
        Watch& w = watched[socket];
        if (!w.read) {
            w.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
            w.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
            QObject::connect(w.read.get(), &QSocketNotifier::activated, client,
                             [client, socket] { client->act(socket, CURL_CSELECT_IN); });
            QObject::connect(w.write.get(), &QSocketNotifier::activated, client,
                             [client, socket] { client->act(socket, CURL_CSELECT_OUT); });
        }
        w.read->setEnabled(reading);
        w.write->setEnabled(writing);
    }

    // A socket that was never watched is ignored.
    void forget(int socket)
    {
        const auto it = watched.find(socket);
        if (it == watched.end())
            return;
        retire(it->second.read);
        retire(it->second.write);
        watched.erase(it);
    }
};

// One request under way: its easy handle, what it sends, and what has come.
struct HttpClient::Transfer
{
    HttpClient* client = nullptr;
    Id id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Request request;
    Done done;
    Moved moved;
    Answer answer;
    // The upload position: piece 1 with offset 10 means the first piece has gone whole, plus 10
    // bytes of the second.
    qsizetype piece = 0; // the body's piece being read, and how far
    qsizetype offset = 0;
    bool sent = false; // the request went out on a connection
    // Set by onBody when the limit is crossed; finishDone reads it to choose TooLarge over Broken.
    bool tooLarge = false;
    // The last progress counts seen, so that touched() runs only when they change.
    curl_off_t down = 0;
    curl_off_t up = 0;
    // The fingerprint first seen by onVerify; it reaches the answer only with Failure::Tls.
    QString shownCertificate;
    QTimer idle;
    char error[CURL_ERROR_SIZE] = {};

    // Runs when finish() erases the transfer, after the handle has left the multi handle.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // Only a running idle timer is restarted, so a request without an idle time-out keeps it
    // stopped. Any movement pushes the time-out back by a full interval.
    void touched()
    {
        if (idle.isActive())
            idle.start();
        if (moved)
            moved();
    }

    // curl calls this once per header line, the status line and the closing blank line included. A
    // blank line has no colon and is dropped. Returning `n` tells curl the whole line was taken.
    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            t.answer.headers.clear(); // each answer starts anew, an interim one (100 Continue) before the real one
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            t.answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        t.touched();
        return n;
    }

    // The limit is checked before appending. With maxBody 100 and 90 bytes held, a chunk of 20
    // makes 110, so none of it is kept, and returning 0 makes curl stop with a write error.
    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t.request.maxBody >= 0 && t.answer.body.size() + qint64(n) > t.request.maxBody) {
            t.tooLarge = true;
            return 0;
        }
        t.answer.body.append(data, qsizetype(n));
        t.touched();
        return n;
    }

    // Fills curl's buffer across piece boundaries. With room 16 and two 10-byte pieces, it gives
    // all of the first and 6 bytes of the second, leaving piece 1 at offset 6. Returning 0 once
    // the pieces run out ends the body.
    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const size_t room = size * count;
        size_t given = 0;
        const QByteArrayList& body = t.request.body;
        while (given < room && t.piece < body.size()) {
            const QByteArray& piece = body.at(t.piece);
            const size_t n = std::min(room - given, size_t(piece.size() - t.offset));
            std::memcpy(buffer + given, piece.constData() + t.offset, n);
            given += n;
            t.offset += qsizetype(n);
            if (t.offset == piece.size()) {
                ++t.piece;
                t.offset = 0;
            }
        }
        return given;
    }

    // curl seeks back when it sends the body again. A request that is not resendable fails
    // outright so curl gives up. Only absolute positions work. With two 10-byte pieces, 15 lands
    // on piece 1 at offset 5; 20 lands just past the end, which is accepted; 25 fails.
    static int onSeek(void* user, curl_off_t offset, int origin)
    {
        auto& t = *static_cast<Transfer*>(user);
        if (!t.request.resendable)
            return CURL_SEEKFUNC_FAIL;
        if (origin != SEEK_SET || offset < 0)
            return CURL_SEEKFUNC_CANTSEEK;
        t.piece = 0;
        t.offset = 0;
        const QByteArrayList& body = t.request.body;
        while (t.piece < body.size() && offset >= body.at(t.piece).size()) {
            offset -= body.at(t.piece).size();
            ++t.piece;
        }
        if (t.piece == body.size() && offset > 0)
            return CURL_SEEKFUNC_FAIL;
        t.offset = qsizetype(offset);
        return CURL_SEEKFUNC_OK;
    }

    // Returning 0 lets the transfer go on.
    static int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
    {
        auto& t = *static_cast<Transfer*>(user);
        if (down != t.down || up != t.up) {
            t.down = down;
            t.up = up;
            t.touched();
        }
        return 0;
    }

    // curl calls this just before the request goes out on a connection; `sent` then lets
    // onOpenSocket refuse a second connection.
    static int onSending(void* user, char*, char*, int, int)
    {
        static_cast<Transfer*>(user)->sent = true;
        return CURL_PREREQFUNC_OK;
    }

    static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
    {
        auto& t = *static_cast<Transfer*>(user);
        // curl sends a request again on a new connection when the kept one broke before any answer; a request
        // the server may have acted on already gets none.
        if (t.sent && !t.request.resendable)
            return CURL_SOCKET_BAD;
        // SOCK_CLOEXEC keeps the socket out of child processes. Each socket opened counts toward
        // opened().
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD)
            ++t.client->m_opened;
        return socket;
    }

    // Keeps the verify mode curl set and only adds onVerify, which returns curl's own verdict
    // unchanged, so the check stays as strict as curl made it.
    static CURLcode onTlsContext(CURL*, void* context, void* user)
    {
        auto* tls = static_cast<SSL_CTX*>(context);
        SSL_CTX_set_ex_data(tls, requestSlot(), user);
        SSL_CTX_set_verify(tls, SSL_CTX_get_verify_mode(tls), &Transfer::onVerify);
        return CURLE_OK;
    }

    // Notes the server's own certificate, whatever the check says of it: the name is checked after this.
    static int onVerify(int ok, X509_STORE_CTX* store)
    {
        // get0_cert gives the certificate under verification, the same on every call for one
        // chain, so only the first call's fingerprint is kept.
        auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* t = ssl ? static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), requestSlot())) : nullptr;
        if (t && t->shownCertificate.isEmpty())
            t->shownCertificate = fingerprint(X509_STORE_CTX_get0_cert(store));
        return ok;
    }

    // The connection may outlive this request: its TLS context no longer points here.
    void leaveTlsContext()
    {
        // Only the OpenSSL backend exposes an SSL pointer whose context carries the slot; under
        // any other backend nothing is cleared.
        curl_tlssessioninfo* session = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session &&
            session->backend == CURLSSLBACKEND_OPENSSL && session->internals)
            SSL_CTX_set_ex_data(SSL_get_SSL_CTX(static_cast<SSL*>(session->internals)), requestSlot(), nullptr);
    }
};

// The timer is single-shot because curl names a fresh time-out each time. When it fires, act()
// tells curl with CURL_SOCKET_TIMEOUT.
HttpClient::HttpClient(QObject* parent) : QObject(parent), m_sockets(std::make_unique<Sockets>())
{
    initialiseCurl();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_sockets->timer.setSingleShot(true);
    connect(&m_sockets->timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

// Each easy handle leaves the multi handle before its Transfer is destroyed, and no `done` is
// called. The callbacks are unset so that cleanup reports no more sockets or time-outs to this
// client.
HttpClient::~HttpClient()
{
    for (auto& [id, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(m_multi);
}

int HttpClient::onSocket(void*, int socket, int what, void* self, void*)
{
    auto* client = static_cast<HttpClient*>(self);
    if (what == CURL_POLL_REMOVE)
        client->m_sockets->forget(socket);
    else
        client->m_sockets->watch(client, socket, what & CURL_POLL_IN, what & CURL_POLL_OUT);
    return 0;
}

// -1 means curl wants no timer. 0 means act as soon as possible, which a 0 ms single-shot timer
// does on the next pass of the event loop.
int HttpClient::onTimer(void*, long timeoutMs, void* self)
{
    auto* client = static_cast<HttpClient*>(self);
    if (timeoutMs < 0)
        client->m_sockets->timer.stop();
    else
        client->m_sockets->timer.start(int(timeoutMs));
    return 0;
}

// Returns the id at once. The transfer goes into m_transfers before its handle is added, so a
// completion reported by any later act() finds it by id.
HttpClient::Id HttpClient::start(Request request, Done done, Moved moved)
{
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.client = this;
    t.id = m_next++;
    t.request = std::move(request);
    t.done = std::move(done);
    t.moved = std::move(moved);
    t.easy = curl_easy_init();
    CURL* easy = t.easy;

    QUrl url = t.request.url;
    // Credentials go in the request's own fields, never from the address.
    url.setUserInfo(QString());
    if (!t.request.unixSocket.isEmpty()) {
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("localhost"));
        url.setPort(-1);
        curl_easy_setopt(easy, CURLOPT_UNIX_SOCKET_PATH, t.request.unixSocket.toUtf8().constData());
    }
    url.setFragment(QString());
    // curl keeps its own copy of string options, so the temporary UTF-8 buffer may go at the end
    // of the statement.
    curl_easy_setopt(easy, CURLOPT_URL, url.toString(QUrl::FullyEncoded).toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    // Lets finishDone map a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onSending);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::onTlsContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t);
    // OpenSSL's own names for another store, which curl's library leaves to its callers.
    if (const QByteArray file = qgetenv("SSL_CERT_FILE"); !file.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, file.constData());
    if (const QByteArray dir = qgetenv("SSL_CERT_DIR"); !dir.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAPATH, dir.constData());
    // An empty `proxy` is still set: curl treats an empty proxy string as no proxy, even when the
    // environment names one.
    if (!t.request.proxyFromEnvironment)
        curl_easy_setopt(easy, CURLOPT_PROXY, t.request.proxy.constData());

    const QByteArray& verb = t.request.verb;
    qsizetype length = 0;
    for (const QByteArray& piece : t.request.body)
        length += piece.size();
    // A POST with a 12-byte body goes as an upload of 12 bytes whose request line reads POST,
    // because the custom verb replaces the PUT an upload would otherwise use. HEAD uses NOBODY so
    // that curl waits for no body.
    if (verb == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (verb != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.constData());
    // A PUT with no pieces still uploads, with size 0, so a zero length goes out.
    if (length > 0 || verb == "PUT") {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(length));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::onRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, &t);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Transfer::onSeek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &t);
    }
    // No field of curl's own but those HTTP needs: the request says what it means, and no more.
    t.headerList = curl_slist_append(t.headerList, "Accept:");
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    for (const auto& [name, value] : t.request.headers)
        t.headerList = curl_slist_append(t.headerList, QByteArray(name + ": " + value).constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

    if (t.request.idleTimeout.count() > 0) {
        t.idle.setSingleShot(true);
        t.idle.setInterval(t.request.idleTimeout);
        // Captures the id rather than the Transfer, so cancel() does nothing if the request has
        // already ended.
        connect(&t.idle, &QTimer::timeout, this, [this, id = t.id] { cancel(id, Failure::TimedOut); });
        t.idle.start();
    }
    const Id id = t.id;
    m_transfers.emplace(id, std::move(transfer));
    curl_multi_add_handle(m_multi, easy);
    return id;
}

// finish() calls `done` before this returns. CURLE_OK means the error text comes only from the
// error buffer, so it may stay empty.
void HttpClient::cancel(Id id, Failure why)
{
    const auto it = m_transfers.find(id);
    if (it != m_transfers.end())
        finish(*it->second, why, CURLE_OK);
}

void HttpClient::act(int socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, curl_socket_t(socket), events, &running);
    finishDone();
}

// Ended transfers are all collected first and finished afterwards, because a `done` may destroy
// this client or cancel another request. Each one is therefore looked up again by id.
void HttpClient::finishDone()
{
    std::vector<std::pair<Id, CURLcode>> ended;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer)
            ended.emplace_back(transfer->id, message->data.result);
    }
    const QPointer<HttpClient> alive(this);
    for (const auto& [id, code] : ended) {
        // An answer's `done` may have ended the client, or another request.
        if (!alive)
            return;
        const auto it = m_transfers.find(id);
        if (it != m_transfers.end())
            finish(*it->second, failureOf(code, it->second->tooLarge), code);
    }
}

// The TLS context is detached and the handle removed before anything else. The status is read only
// on success; a failure gets status 0 and curl's message, falling back to the generic text for its
// code.
void HttpClient::finish(Transfer& transfer, Failure failure, int curlCode)
{
    transfer.leaveTlsContext();
    curl_multi_remove_handle(m_multi, transfer.easy);
    Answer answer = std::move(transfer.answer);
    answer.failure = failure;
    if (failure == Failure::None) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = int(status);
    } else {
        answer.status = 0;
        answer.error = QString::fromUtf8(transfer.error);
        if (answer.error.isEmpty() && curlCode != CURLE_OK)
            answer.error = QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
        if (failure == Failure::Tls)
            answer.refusedCertificate = transfer.shownCertificate;
    }
    // `done` is moved out before erase() destroys the Transfer, and it runs last, so it may start
    // or cancel requests freely.
    Done done = std::move(transfer.done);
    m_transfers.erase(transfer.id);
    if (done)
        done(std::move(answer));
}
