#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>

// A network access manager that counts the body bytes reaching the client, so a test can wait for them
// before it moves the fake clock.
class CountingNetworkManager final : public QNetworkAccessManager
{
public:
    qint64 received = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        // Connected before the downloader's own slot, so the new bytes are still unread here.
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received += reply->bytesAvailable(); });
        return reply;
    }
};
