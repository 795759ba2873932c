#pragma once

#include "base/Scheduler.h"
#include "previews/HostResolver.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// The one way the application downloads a web page or an image named by one. Every download:
// - goes only to http and https addresses;
// - looks each host name up once through the injected resolver, judges the addresses with the local-address
//   rules and connects to the address it judged (the request keeps the name for the Host header and for
//   certificate checks), so a name cannot resolve to a public address for the check and a local one for the
//   connection; the addresses are tried in the order given until one answers;
// - follows redirects itself, judging every target: a download that may not reach local addresses refuses a
//   redirect to one;
// - is bounded in time (a whole-download limit and a limit on silence) and in size.
// Time is measured with the injected Scheduler. Runs on the thread that owns the network access manager.
class GuardedFetcher
{
public:
    // Which local addresses a download may reach (loopback, private networks, ".local" names...).
    enum class Local
    {
        // Page downloads: the start address may be anything the user saved; redirects may lead to local addresses
        // only when the start address is local by its name or literal (LocalAddress::isLocal, no lookup).
        IfStartIsLocal,
        // Any hop may be local.
        Allowed,
        // No hop, the first included, may be local.
        Refused,
    };

    struct Limits
    {
        std::chrono::milliseconds total{15'000};   // from the start to the last byte, redirects included
        std::chrono::milliseconds silence{10'000}; // no byte for this long ends the download
        qint64 maxDeclaredLength = 0;              // an announced body longer than this is not read
        qint64 maxBody = 0;                        // bytes
        // How a body longer than maxBody ends: true keeps its first maxBody bytes, false gives nothing.
        bool keepFirstBytes = false;
        // Only 2xx answers count; otherwise any status is read like a page.
        bool successOnly = true;
        // A transfer that breaks after some body arrived gives those bytes instead of nothing.
        bool keepPartial = false;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    struct Result
    {
        QByteArray body;
        QUrl finalUrl; // the address after the redirects followed
        int status = 0;
        QByteArray contentType; // the answer's Content-Type header as sent; empty when it had none
    };
    using Done = std::function<void(std::optional<Result>)>;

    static constexpr int kMaxRedirects = 20;

    GuardedFetcher(QNetworkAccessManager& network, HostResolver& resolver, Scheduler& scheduler);

    // Downloads `url`; calls `done` once on this thread with the result, or nothing on any failure. Nothing is
    // called once `context` is gone, and the download is dropped then.
    void get(const QUrl& url, const Limits& limits, Local local, QObject* context, Done done);

    HostResolver& resolver() const { return m_resolver; }

private:
    class Transfer;

    QNetworkAccessManager& m_network;
    HostResolver& m_resolver;
    Scheduler& m_scheduler;
};
