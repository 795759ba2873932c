// The JSON bookmark stores of the Chromium family (Chromium's "Bookmarks", Ardia's cache, Arc's sidebar).
#include "FuzzInput.h"
#include "importexport/JsonBookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    JsonBookmarks::chromium(bytes);
    JsonBookmarks::ardia(bytes);
    JsonBookmarks::arc(bytes);
    JsonBookmarks::chromiumDate(fuzzText(data, size));
    return 0;
}
