#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QUrl>

class QSslSocket;

// One HTTP/1.1 POST carrying exactly the header fields a message needs: Host, Content-Type and
// Content-Length. Qt's network manager adds a User-Agent and an Accept-Language of its own to every request and
// offers no way to leave them out, so a feedback message would tell the service more than it carries.
// Over TLS with the system's certificate checks for https; redirects are not followed (their status is the
// answer). Main thread; the answer comes once, through finished().
class PlainPost final : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        bool transferred = false; // false: no complete answer came (no connection, refused, cut off, aborted)
        int status = 0;
        QByteArray body;
    };

    // An answer larger than this is not read to its end: nothing the service says needs it.
    static constexpr qint64 kMaxAnswer = 1024 * 1024;

    // Starts at once.
    PlainPost(const QUrl& url, const QByteArray& contentType, const QByteArray& body, const QNetworkProxy& proxy,
              QObject* parent = nullptr);
    ~PlainPost() override;

    // Ends the transfer as broken, unless it has ended already.
    void abort();

    // The request as it goes out.
    static QByteArray request(const QUrl& url, const QByteArray& contentType, const QByteArray& body);

signals:
    // Bytes moved, either way.
    void progressed();
    void finished(const PlainPost::Answer& answer);

private:
    void send();
    void read();
    // True once the whole answer is in `m_buffer`.
    bool parse(bool closed);
    void end(bool transferred);

    QSslSocket* m_socket;
    QByteArray m_request;
    QByteArray m_buffer;
    bool m_ended = false;
    Answer m_answer;
};
