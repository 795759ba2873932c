// The defaults file reader: what reads is written back and reads again to the same values, so a value
// keeps its type across a restart.
#include "FuzzInput.h"
#include "base/Defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QVariantMap> values = Defaults::decode(fuzzBytes(data, size));
    if (values)
        FUZZ_CHECK(Defaults::decode(Defaults::encode(*values)) == values);
    return 0;
}
