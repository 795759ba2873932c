/*
 * Tests the one-shot HTTP parser, the incremental reader a connection feeds, and the response
 * writer, all at the byte level. parse and reader share one data table. Each row goes once as
 * whole bytes through HTTPRequest::parse and once in small pieces through HTTPRequestReader::feed,
 * and both paths must agree except where the reader's connection-wide cap cuts in. readerLimits
 * covers the separate head and connection caps, headers covers how names and values are
 * normalised, and responseBytes pins the exact head that HTTPResponse::bytes writes for each
 * status.
 */
#include "mcp/HTTPRequest.h"
#include "mcp/HTTPRequestReader.h"
#include "mcp/HTTPResponse.h"

#include <QTest>

// Qt Test fixture with no state: each data function fills a table whose rows are run by the slot
// of the same name without the suffix.
class TestHTTPRequest : public QObject
{
    Q_OBJECT
private slots:
    // A byte stream becomes a request only once it is whole and readable; every defect keeps it from being one.
    void parse_data()
    {
        // Rows that must fail leave method, path and body empty; parse returns before reading
        // those columns, so their values are never compared.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        // A head declaring a two-byte body; the rows below append the whole body, less of it, or
        // more.
        const QByteArray post = "POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r\n";
        QTest::newRow("whole") << post + "{}" << true << "POST"
                               << "/mcp" << QByteArray("{}");
        // One of two body bytes: the head is whole, yet parse gives nothing rather than a partial
        // request.
        QTest::newRow("body still arriving") << post + "{" << false << ""
                                             << "" << QByteArray();
        QTest::newRow("head still arriving") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n") << false << ""
                                             << "" << QByteArray();
        // Only the declared Content-Length bytes are taken; the request that follows is left over,
        // not merged into this one.
        QTest::newRow("bytes after the body ignored") << post + "{}GET / HTTP/1.1\r\n\r\n"
                                                      << true << "POST"
                                                      << "/mcp" << QByteArray("{}");
        // With neither Content-Length nor Transfer-Encoding the body is empty, and the trailing {}
        // is ignored.
        QTest::newRow("no content-length: empty body")
            << QByteArray("GET /mcp HTTP/1.1\r\nHost: x\r\n\r\n{}") << true << "GET"
            << "/mcp" << QByteArray();
        // Repeats that agree are accepted, names matching in any case, and the body is cut to the
        // one declared byte, leaving the b out.
        QTest::newRow("same content-length twice")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 1\r\ncontent-LENGTH: 1\r\n\r\nab") << true << "POST"
            << "/mcp" << QByteArray("a");
        // Read two ways by different readers of HTTP: refused, whichever line comes first.
        QTest::newRow("two different content-lengths")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 9\r\ncontent-LENGTH: 1\r\n\r\nab") << false << ""
            << "" << QByteArray();
        // Both length headers at once are refused even though the chunked body on its own would be
        // complete.
        QTest::newRow("transfer-encoding and content-length")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "0\r\n\r\n")
            << false << ""
            << "" << QByteArray();
        // A repeated Host or Origin is refused whatever the values, rather than one of the copies
        // being picked.
        QTest::newRow("two hosts") << QByteArray("POST /mcp HTTP/1.1\r\nHost: evil.example\r\nHost: 127.0.0.1\r\n\r\n")
                                   << false << ""
                                   << "" << QByteArray();
        QTest::newRow("two origins")
            << QByteArray("POST /mcp HTTP/1.1\r\nOrigin: http://evil.example\r\nOrigin: http://localhost\r\n\r\n")
            << false << ""
            << "" << QByteArray();
        // Only chunked on its own is accepted as a coding; a list that ends in chunked still
        // fails.
        QTest::newRow("transfer coding other than chunked")
            << QByteArray("POST /mcp HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n") << false << ""
            << "" << QByteArray();
        // White space around a header's name, or a request line without its version, is read one way by some
        // readers and another by others (RFC 9112: both are answered 400).
        const QByteArray head = "POST /mcp HTTP/1.1\r\n";
        QTest::newRow("space before the colon") << head + "Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n"
                                                << false << ""
                                                << "" << QByteArray();
        QTest::newRow("tab before the colon") << head + "Content-Length\t: 2\r\n\r\n{}" << false << ""
                                              << "" << QByteArray();
        // A line that starts with white space is refused rather than joined to the X-A line above
        // it.
        QTest::newRow("name continued from the line before")
            << head + "X-A: 1\r\n Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
            << false << ""
            << "" << QByteArray();
        QTest::newRow("no version") << QByteArray("POST /mcp\r\nContent-Length: 2\r\n\r\n{}") << false << ""
                                    << "" << QByteArray();
        QTest::newRow("version not HTTP's") << QByteArray("POST /mcp HTTPS/1.1\r\n\r\n") << false << ""
                                            << "" << QByteArray();
        QTest::newRow("version in small letters") << QByteArray("POST /mcp http/1.1\r\n\r\n") << false << ""
                                                  << "" << QByteArray();
        QTest::newRow("a word after the version") << QByteArray("POST /mcp HTTP/1.1 x\r\n\r\n") << false << ""
                                                  << "" << QByteArray();
        // HTTP/1.0 is accepted; with no length header its body is empty.
        QTest::newRow("HTTP/1.0") << QByteArray("POST /mcp HTTP/1.0\r\n\r\n") << true << "POST"
                                  << "/mcp" << QByteArray();
        // Chunked bodies, as clients send bodies of a size not known up front.
        const QByteArray chunked = "POST /mcp HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n";
        // The coding name is matched without regard to case, since the head says Chunked: size 2,
        // two bytes, then the zero-size last chunk and its blank line.
        QTest::newRow("chunked") << chunked + "2\r\n{}\r\n0\r\n\r\n"
                                 << true << "POST"
                                 << "/mcp" << QByteArray("{}");
        // Sizes are hexadecimal, so A is ten and covers :123456789. The ;name=x extension and the
        // X-Sum trailer are skipped, the three chunks are joined into the body, and the GET after
        // the final blank line is ignored.
        QTest::newRow("chunks with extensions and trailers")
            << chunked + "4;name=x\r\n{\"a\"\r\nA\r\n:123456789\r\n1\r\n}\r\n0\r\nX-Sum: 1\r\n\r\nGET" << true << "POST"
            << "/mcp" << QByteArray("{\"a\":123456789}");
        // Without the zero-size chunk, or without the blank line after it, the body is still
        // arriving and parse gives nothing.
        QTest::newRow("chunks without their last") << chunked + "2\r\n{}\r\n"
                                                   << false << ""
                                                   << "" << QByteArray();
        QTest::newRow("last chunk without its blank line") << chunked + "2\r\n{}\r\n0\r\n"
                                                           << false << ""
                                                           << "" << QByteArray();
        QTest::newRow("chunk size not hexadecimal") << chunked + "2g\r\n{}\r\n0\r\n\r\n"
                                                    << false << ""
                                                    << "" << QByteArray();
        // Size 1 but two data bytes: the CRLF expected after one byte is not there, so the request
        // is refused.
        QTest::newRow("chunk longer than its size") << chunked + "1\r\n{}\r\n0\r\n\r\n"
                                                    << false << ""
                                                    << "" << QByteArray();
        // Hex 400001 is 4 194 305, one over the largest Content-Length accepted below; the size
        // line alone is enough to refuse, before any data.
        QTest::newRow("chunk size over the cap") << chunked + "400001\r\n"
                                                 << false << ""
                                                 << "" << QByteArray();
        // The method is kept as sent; the dispatcher, not the parser, later answers lower-case
        // post with 405.
        QTest::newRow("method keeps its case") << QByteArray("post /mcp HTTP/1.1\r\n\r\n") << true << "post"
                                               << "/mcp" << QByteArray();
        // Everything from the ? on is dropped, so a target that is only a query leaves an empty
        // path.
        QTest::newRow("query dropped from path") << QByteArray("POST /mcp?x=1&y HTTP/1.1\r\n\r\n") << true << "POST"
                                                 << "/mcp" << QByteArray();
        QTest::newRow("target of only a query") << QByteArray("POST ? HTTP/1.1\r\n\r\n") << true << "POST"
                                                << "" << QByteArray();
        // Runs of spaces between the three parts of the request line count as one.
        QTest::newRow("spaces collapse in request line")
            << QByteArray("POST   /mcp   HTTP/1.1\r\n\r\n") << true << "POST"
            << "/mcp" << QByteArray();
        // A leading sign is accepted on Content-Length: +1 reads as one and -0 as zero, while -1
        // is refused further down.
        QTest::newRow("plus sign") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: +1\r\n\r\nx") << true << "POST"
                                   << "/mcp" << QByteArray("x");
        QTest::newRow("minus zero") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: -0\r\n\r\n") << true << "POST"
                                    << "/mcp" << QByteArray();
        QTest::newRow("one-word request line") << QByteArray("POST\r\n\r\n") << false << ""
                                               << "" << QByteArray();
        QTest::newRow("empty request line") << QByteArray("\r\n\r\n") << false << ""
                                            << "" << QByteArray();
        // The head must be valid UTF-8, in the request line as in any header, but the body is kept
        // as raw bytes.
        QTest::newRow("head not UTF-8") << QByteArray("POST /m\xff\xfe HTTP/1.1\r\n\r\n") << false << ""
                                        << "" << QByteArray();
        QTest::newRow("header not UTF-8") << QByteArray("POST /mcp HTTP/1.1\r\nX-Name: \xc3\r\n\r\n") << false << ""
                                          << "" << QByteArray();
        QTest::newRow("body need not be UTF-8")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r\n\xff\xfe") << true << "POST"
            << "/mcp" << QByteArray("\xff\xfe");
        QTest::newRow("negative length") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: -1\r\n\r\nxx") << false
                                         << ""
                                         << "" << QByteArray();
        QTest::newRow("empty length") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length:\r\n\r\nxx") << false << ""
                                      << "" << QByteArray();
        QTest::newRow("length not a number")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2x\r\n\r\nxx") << false << ""
            << "" << QByteArray();
        // Only plain decimal digits count: 0x2, a trailing letter, an empty value or one past 64
        // bits all fail instead of being read in part.
        QTest::newRow("length in hex") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 0x2\r\n\r\nxx") << false
                                       << ""
                                       << "" << QByteArray();
        QTest::newRow("length beyond 64 bits")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 99999999999999999999999999\r\n\r\nxx") << false << ""
            << "" << QByteArray();
        // 4 194 305 declared bytes are refused even with all of them present; 4 194 304 is still
        // accepted by parse.
        QTest::newRow("length one above the cap")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n") + QByteArray(4'194'305, 'x') << false
            << ""
            << "" << QByteArray();
        QTest::newRow("length at the cap")
            << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n") + QByteArray(4'194'304, 'x') << true
            << "POST"
            << "/mcp" << QByteArray(4'194'304, 'x');
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        // parse returns an optional whose absence covers both bytes still arriving and bytes that
        // can never be a request; these rows do not tell the two apart.
        const auto request = HTTPRequest::parse(bytes);
        QCOMPARE(request.has_value(), complete);
        if (!complete)
            return;
        // QTEST compares each field with the current row's column of that name.
        QTEST(request->method, "method");
        QTEST(request->path, "path");
        QTEST(request->body, "body");
    }

    // Arriving byte by byte, a request is read exactly when its last body byte is there, never earlier.
    void splitArrival()
    {
        // The Origin line makes sure prefixes that end inside a header line, not only inside the
        // body, are tried.
        const QByteArray bytes = "POST /mcp HTTP/1.1\r\nContent-Length: 5\r\nOrigin: http://localhost\r\n\r\nhello";
        // Every prefix, from no bytes up to all but the last body byte, must give nothing; the
        // failing length is shown as the message.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(!HTTPRequest::parse(bytes.first(n)), qPrintable(QString::number(n)));
        const auto request = HTTPRequest::parse(bytes);
        QVERIFY(request);
        QCOMPARE(request->body, QByteArray("hello"));
    }

    // The connection's reader, fed in small pieces (a blank line split across them included), gives exactly
    // what reading the whole bytes at once gives.
    void reader_data() { parse_data(); }
    // Small rows go in one byte at a time, so every split point is hit, the one between the CR and
    // LF of the blank line included; rows over 1000 bytes go in 64 KiB pieces to keep the 4 MiB
    // rows quick.
    void reader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        const qsizetype piece = bytes.size() > 1000 ? 65'536 : 1;
        HTTPRequestReader reader;
        // The loop stops at the first state other than Reading, so bytes after the reader has
        // decided are never offered to it.
        HTTPRequestReader::State state = HTTPRequestReader::State::Reading;
        // The last piece is clamped to what is left, so sliced never runs past the end.
        for (qsizetype at = 0; at < bytes.size() && state == HTTPRequestReader::State::Reading; at += piece)
            state = reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        // A connection holds at most the cap, head included: a body at the cap behind its head is too much.
        complete = complete && bytes.size() <= HTTPRequest::kMaxBytes;
        QCOMPARE(state == HTTPRequestReader::State::Complete, complete);
        if (!complete)
            return;
        // request() is read only after Complete, and its fields must equal what parse gives for
        // the same row.
        QTEST(reader.request()->method, "method");
        QTEST(reader.request()->path, "path");
        QTEST(reader.request()->body, "body");
    }

    // A head larger than 64 KiB is refused as soon as that is certain, with or without its blank line; a head
    // that can never make a request is only counted, up to the connection's cap.
    void readerLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        const QByteArray line = "POST /mcp HTTP/1.1\r\nX-Pad: ";
        // The request line plus the X-Pad value come to exactly kMaxHeadBytes. The four bytes that
        // close the head are not counted: that size followed by \r\n\r\n completes, and one more
        // byte before them gives HeadTooLarge.
        const qsizetype pad = HTTPRequestReader::kMaxHeadBytes - line.size();
        using State = HTTPRequestReader::State;
        QTest::newRow("head of 64 KiB") << line + QByteArray(pad, 'a') + "\r\n\r\n" << int(State::Complete);
        QTest::newRow("head one byte over") << line + QByteArray(pad + 1, 'a') + "\r\n\r\n" << int(State::HeadTooLarge);
        // Three of the four closing bytes after a full-size head: the fourth could still come, so
        // the reader keeps Reading.
        QTest::newRow("64 KiB and a partial blank line")
            << line + QByteArray(pad, 'a') + "\r\n\r" << int(State::Reading);
        // Four bytes past the limit and no blank line: no ending can fit any more, so the reader
        // refuses without waiting for one.
        QTest::newRow("no blank line in sight") << line + QByteArray(pad + 4, 'a') << int(State::HeadTooLarge);
        // POST\r\n\r\n is 8 bytes, so this row is exactly kMaxBytes in all and still Reading, and
        // the next row's one extra byte gives TooLarge; a whole but unreadable head does not end
        // reading early.
        QTest::newRow("unreadable head, junk up to the cap")
            << QByteArray("POST\r\n\r\n") + QByteArray(HTTPRequest::kMaxBytes - 8, 'x') << int(State::Reading);
        QTest::newRow("unreadable head, junk over the cap")
            << QByteArray("POST\r\n\r\n") + QByteArray(HTTPRequest::kMaxBytes - 7, 'x') << int(State::TooLarge);
    }
    void readerLimits()
    {
        QFETCH(QByteArray, bytes);
        HTTPRequestReader reader;
        HTTPRequestReader::State state = HTTPRequestReader::State::Reading;
        // Pieces of 1000 bytes; only the state after the last piece fed is compared.
        for (qsizetype at = 0; at < bytes.size() && state == HTTPRequestReader::State::Reading; at += 1000)
            state = reader.feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)));
        // The column holds the state as an int, so it is cast for the comparison.
        QTEST(int(state), "state");
    }

    // Header names are lower-cased, values trimmed of spaces and tabs, lines without ":" skipped,
    // and the value keeps everything after the first colon.
    void headers()
    {
        // A tab and spaces surround the authorization value, a line has no colon, and the Origin
        // value holds a second colon before its port.
        const auto request = HTTPRequest::parse("POST /mcp HTTP/1.1\r\n"
                                                "AuthoriZation:\t Bearer abc \t\r\n"
                                                "no colon here\r\n"
                                                "Origin: http://localhost:3000\r\n"
                                                "X-A: 1\r\nx-a: 2\r\n\r\n");
        QVERIFY(request);
        QCOMPARE(request->headers.value("authorization"), QStringLiteral("Bearer abc"));
        QCOMPARE(request->headers.value("origin"), QStringLiteral("http://localhost:3000"));
        // X-A and x-a fold into one key and the later line wins, unlike Host or Origin, whose
        // repeats parse refuses outright.
        QCOMPARE(request->headers.value("x-a"), QStringLiteral("2"));
        // Three keys: authorization, origin and x-a; the line without a colon adds none and does
        // not spoil the head.
        QCOMPARE(request->headers.size(), 3);
    }

    // The response head is byte-exact: reason phrase, length, close, type only with a body, Allow on 405.
    void responseBytes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QByteArray>("expected");
        // é takes two bytes in UTF-8, so this nine-character body has Content-Length 10: the
        // length counts bytes, not characters.
        QTest::newRow("200 with body and session")
            << 200 << QByteArray("{\"a\":\"é\"}") << "6375.1"
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n"
                          "Content-Type: application/json\r\nMcp-Session-Id: 6375.1\r\n\r\n{\"a\":\"é\"}");
        // With the body left unset no Content-Type is written; the session header likewise appears
        // only when a session is given.
        QTest::newRow("202 empty") << 202 << QByteArray() << ""
                                   << QByteArray(
                                          "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QTest::newRow("405 allow") << 405 << QByteArray() << ""
                                   << QByteArray("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n"
                                                 "Connection: close\r\nAllow: POST\r\n\r\n");
        QTest::newRow("401 says how to authenticate")
            << 401 << QByteArray("{}") << ""
            << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\nConnection: close\r\n"
                          "Content-Type: application/json\r\nWWW-Authenticate: Bearer\r\n\r\n{}");
        QTest::newRow("413") << 413 << QByteArray() << ""
                             << QByteArray("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n"
                                           "Connection: close\r\n\r\n");
        // A status without a known phrase gets the generic reason Error.
        QTest::newRow("unknown status") << 500 << QByteArray() << ""
                                        << QByteArray(
                                               "HTTP/1.1 500 Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    void responseBytes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, session);
        // Body and sessionId start unset and are filled only for rows that give them, so an empty
        // column means that header is left out.
        HTTPResponse response{status, {}, {}};
        if (!body.isEmpty())
            response.body = body;
        if (!session.isEmpty())
            response.sessionId = session;
        QTEST(response.bytes(), "expected");
    }
};

// Runs the fixture under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestHTTPRequest)
#include "TestHTTPRequest.moc"
