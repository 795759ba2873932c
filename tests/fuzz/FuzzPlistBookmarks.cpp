// The property-list bookmark stores, binary and XML (Safari's and Orion's).
#include "FuzzInput.h"
#include "importexport/PlistBookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    PlistBookmarks::safari(bytes);
    PlistBookmarks::orion(bytes);
    return 0;
}
