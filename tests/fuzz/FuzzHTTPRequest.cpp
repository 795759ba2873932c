// The agent listener's request reader on whatever a local process sends. Beyond not crashing: a request once
// complete stays the same request when more bytes arrive, since bytes after the body are ignored; the
// connection's reader, fed the bytes in two pieces, reads the same request as reading them whole, and refuses
// exactly the heads that can be read two ways.
#include "FuzzInput.h"
#include "mcp/HTTPRequest.h"
#include "mcp/HTTPRequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<HTTPRequest> request = HTTPRequest::parse(bytes);
    HTTPRequest::contentLength(fuzzText(data, size));

    HTTPRequestReader reader;
    const qsizetype half = bytes.size() / 2;
    HTTPRequestReader::State state = reader.feed(QByteArrayView(bytes).first(half));
    if (state == HTTPRequestReader::State::Reading)
        state = reader.feed(QByteArrayView(bytes).sliced(half));
    FUZZ_CHECK((state == HTTPRequestReader::State::Complete) == request.has_value());
    if (state == HTTPRequestReader::State::Refused) {
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        const auto head = HTTPRequest::parseHead(QByteArrayView(bytes).first(headEnd));
        FUZZ_CHECK(head && (head->ambiguous || head->chunked));
    }
    if (!request)
        return 0;
    FUZZ_CHECK(reader.request()->method == request->method && reader.request()->headers == request->headers &&
               reader.request()->body == request->body);
    FUZZ_CHECK(request->body.size() <= HTTPRequest::kMaxBytes);
    const std::optional<HTTPRequest> longer = HTTPRequest::parse(bytes + "\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    FUZZ_CHECK(longer && longer->method == request->method && longer->path == request->path &&
               longer->headers == request->headers && longer->body == request->body);
    return 0;
}
