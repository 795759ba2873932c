// The agent listener's request reader on whatever a local process sends. Beyond not crashing: a request
// once complete stays the same request when more bytes arrive, since bytes after the body are ignored.
#include "FuzzInput.h"
#include "mcp/HTTPRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<HTTPRequest> request = HTTPRequest::parse(bytes);
    HTTPRequest::contentLength(fuzzText(data, size));
    if (!request)
        return 0;
    FUZZ_CHECK(request->body.size() <= HTTPRequest::kMaxBytes);
    const std::optional<HTTPRequest> longer = HTTPRequest::parse(bytes + "\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    FUZZ_CHECK(longer && longer->method == request->method && longer->path == request->path &&
               longer->headers == request->headers && longer->body == request->body);
    return 0;
}
