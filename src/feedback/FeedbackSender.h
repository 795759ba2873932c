#pragma once

#include "base/HttpClient.h"
#include "base/Scheduler.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkInformation>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Delivers feedback messages to the maker's feedback service as one JSON object per HTTPS POST, and keeps
// every message that could not be delivered for a reason that may pass (no connection, a time-out, a server
// error) in the outbox folder, one "<UUID>.json" file each holding exactly the bytes that were posted.
//
// Lives on the main thread, which only starts each step and receives its answer: the outbox files are
// listed, read, written and removed on worker threads, and the transfer runs on the main thread's event loop.
// Reports nothing and logs nothing; the form shows the answers of send().
class FeedbackSender final : public QObject
{
    Q_OBJECT
public:
    // The answer given to the form.
    struct Outcome
    {
        enum class Kind
        {
            Failed, // not delivered and not kept; `text` is for the user
            Sent,
            Queued, // waits in the outbox
        };
        Kind kind = Kind::Sent;
        QString text;

        static Outcome failed(const QString& text) { return {Kind::Failed, text}; }
        static Outcome sent() { return {Kind::Sent, {}}; }
        static Outcome queued() { return {Kind::Queued, {}}; }
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // How the service answered one POST.
    struct Post
    {
        enum class Kind
        {
            Sent,
            Retry,  // try again later
            Failed, // refused, with the service's own text
        };
        Kind kind = Kind::Retry;
        QString text;

        static Post sent() { return {Kind::Sent, {}}; }
        static Post retry() { return {Kind::Retry, {}}; }
        static Post failed(const QString& text) { return {Kind::Failed, text}; }
        friend bool operator==(const Post&, const Post&) = default;
    };

    // The maker's web site; every text and address that names it uses this one constant.
    static inline const QString kMakerDomain = QStringLiteral("orvane.com");
    static constexpr std::chrono::seconds kTimeout{30};
    static inline const QString kPrepareFailed = QStringLiteral("Couldn't prepare the message.");
    static inline const QString kSaveFailed =
        QStringLiteral("Couldn't send or save it. Check your connection and try again.");

    struct Options
    {
        QUrl url;
        QString outboxDir;
    };

    // Posts to endpoint() and keeps the outbox in defaultOutboxDir(). The transfers go through the network
    // manager's proxy, or the environment's when it names none, with no header fields but the message's own:
    // Host, Content-Type and Content-Length. Qt's network manager would add a User-Agent and an Accept-Language,
    // telling the service more than the message carries.
    FeedbackSender(QNetworkAccessManager& network, Scheduler& scheduler, QObject* parent = nullptr);
    FeedbackSender(QNetworkAccessManager& network, Scheduler& scheduler, Options options, QObject* parent = nullptr);
    ~FeedbackSender() override;

    // "https://" + the maker's domain + "/api/feedback".
    static QUrl endpoint();
    // $XDG_DATA_HOME/Brambin/outbox. It stays there when BRAMBIN_DATA_DIR moves the library.
    static QString defaultOutboxDir();

    // Serialises `payload` compactly, posts it once and answers on the main thread: sent, failed with the
    // service's own text, or queued in the outbox when the post should be retried. The delivery goes on when
    // `context` is gone; only the answer is dropped then.
    void send(const QJsonObject& payload, QObject* context, std::function<void(Outcome)> done);

    // One POST of `body` and how its answer reads: only 200 is sent; 500 and above retry; any other status
    // fails with the body's "error" when the body is a JSON object whose "error" is a string, and retries
    // otherwise; a transfer that breaks or stays silent for kTimeout retries.
    void post(const QByteArray& body, QObject* context, std::function<void(Post)> done);

    // Resends the outbox: lists it once, posts the ".json" files one after another in listing order, removes
    // each that was sent or refused, and stops at the first retry. A flush asked for while one runs starts
    // again when it ends, so nothing waits for a later trigger that already came.
    void flush();
    bool flushing() const { return m_flushing; }

    // Flushes whenever the network becomes reachable again, so a queued message goes out by itself once the
    // machine is back online. Without a reachability backend only the start-up flush remains.
    void followNetwork();
    void reachabilityChanged(QNetworkInformation::Reachability reachability);

signals:
    void flushFinished();

private:
    void flushNext();
    void endFlush();
    void queue(const QByteArray& body, QObject* context, std::function<void(Outcome)> done);

    QNetworkAccessManager& m_network;
    Scheduler& m_scheduler;
    Options m_options;
    HttpClient m_http;
    bool m_flushing = false;
    bool m_flushAgain = false;
    QStringList m_waiting; // files of the running flush not tried yet
    QNetworkInformation::Reachability m_reachability = QNetworkInformation::Reachability::Unknown;
};
