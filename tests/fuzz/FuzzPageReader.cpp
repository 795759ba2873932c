// What a saved page's HTML goes through: the page reader's digest (its meta scanner, headings and text
// cleaner) and the preview reader's meta tags and title.
#include "FuzzInput.h"
#include "base/Graphemes.h"
#include "capture/PageReader.h"
#include "previews/PreviewFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = fuzzText(data, size);
    if (const std::optional<QString> digest = PageReader::digest(html))
        FUZZ_CHECK(!digest->isEmpty() && Graphemes::count(*digest) <= 1400);
    PageReader::text(html);
    PreviewFetch::parse(html, QUrl(QStringLiteral("https://example.com/dir/page.html")));
    return 0;
}
