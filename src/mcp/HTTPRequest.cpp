#include "mcp/HTTPRequest.h"

#include <QStringDecoder>

namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");

QStringView trimSpacesAndTabs(QStringView text)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

std::optional<qsizetype> HTTPRequest::contentLength(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qsizetype value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked on every digit, so a long run of digits can never overflow.
        if (value > kMaxBytes)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<HTTPRequest> HTTPRequest::parse(QByteArrayView received)
{
    const qsizetype headEnd = received.indexOf(kHeadEnd);
    if (headEnd < 0)
        return std::nullopt;
    auto head = parseHead(received.first(headEnd));
    if (!head)
        return std::nullopt;
    auto& [request, length] = *head;
    const qsizetype bodyStart = headEnd + kHeadEnd.size();
    if (received.size() - bodyStart < length)
        return std::nullopt;
    request.body = received.sliced(bodyStart, length).toByteArray();
    return std::move(request);
}

std::optional<std::pair<HTTPRequest, qsizetype>> HTTPRequest::parseHead(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString head = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    const QList<QStringView> lines = QStringView(head).split(u"\r\n");
    const QList<QStringView> requestLine = lines.front().split(u' ', Qt::SkipEmptyParts);
    if (requestLine.size() < 2)
        return std::nullopt;

    HTTPRequest request;
    request.method = requestLine[0].toString();
    const QList<QStringView> target = requestLine[1].split(u'?', Qt::SkipEmptyParts);
    request.path = target.isEmpty() ? QString() : target.front().toString();

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = trimSpacesAndTabs(lines[i].first(colon)).toString().toLower();
        request.headers.insert(name, trimSpacesAndTabs(lines[i].sliced(colon + 1)).toString());
    }

    const auto length = contentLength(request.headers.value(QStringLiteral("content-length"), QStringLiteral("0")));
    if (!length)
        return std::nullopt;
    return std::pair{std::move(request), *length};
}
