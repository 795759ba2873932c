// What sync receives from the cloud: link and settings payloads, the stored system fields of a record and the
// sync state file. Whatever reads also reads back the same after being written.
#include "FuzzInput.h"
#include "sync/SyncCodec.h"
#include "sync/SyncMeta.h"
#include "sync/SyncRecord.h"
#include "sync/SyncedSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    if (const std::optional<SavedLink> link = SyncCodec::linkFromPayload(bytes))
        FUZZ_CHECK(SyncCodec::linkFromPayload(SyncCodec::linkPayload(*link)) == link);
    if (const std::optional<SyncedSettings> settings = SyncedSettings::fromPayload(bytes))
        FUZZ_CHECK(SyncedSettings::fromPayload(settings->toPayload()) == settings);
    if (const std::optional<SyncRecord> record = SyncRecord::fromSystemFields(bytes))
        FUZZ_CHECK(SyncRecord::fromSystemFields(record->encodeSystemFields()) == record);
    if (const std::optional<SyncMeta> meta = SyncMeta::fromJson(bytes))
        FUZZ_CHECK(SyncMeta::fromJson(meta->toJson()) == meta);
    return 0;
}
