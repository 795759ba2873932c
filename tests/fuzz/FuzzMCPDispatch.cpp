// The JSON-RPC dispatch and the agent tools on the same small library, opened afresh for each input. The input is a
// whole HTTP request when it reads as one, else the body of a POST to /mcp; either way it carries the right access key
// unless it brings its own, so the fuzzer gets past the key check and into the methods and tools. A session id it
// brings must never pass for one the dispatcher handed out.
#include "FuzzInput.h"
#include "mcp/HTTPRequest.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "support/StoreHarness.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    HTTPRequest request = HTTPRequest::parse(bytes).value_or(
        HTTPRequest{QStringLiteral("POST"),
                    QStringLiteral("/mcp"),
                    {{QStringLiteral("content-type"), QStringLiteral("application/json")}},
                    bytes});
    const QString key(64, u'7');
    if (!request.headers.contains(QStringLiteral("authorization")))
        request.headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + key);

    // One harness for the run (its folder and services are costly to make); each input gets clean defaults
    // and a store opened afresh on the same two-link library, rewritten since the last input changed it.
    static StoreHarness harness;
    static const QList<SavedLink> links = [] {
        SavedLink pinned = StoreHarness::link(QStringLiteral("pinned"), QStringLiteral("Dev"));
        pinned.id = QUuid(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
        pinned.pin = 1;
        pinned.note = QStringLiteral("a note");
        SavedLink archived = StoreHarness::link(QStringLiteral("archived"), QStringLiteral("Inbox"));
        archived.id = QUuid(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));
        archived.archivedAt = archived.savedAt;
        return QList<SavedLink>{pinned, archived};
    }();
    harness.writeLinks(links);
    QFile::remove(harness.dir.file(QStringLiteral("sync-state.json")));
    for (const QString& name : harness.defaults.keys())
        harness.defaults.remove(name);
    harness.defaults.setValue(QStringLiteral("mcpToken"), key);
    MCPTools tools(harness.defaults);
    tools.setStore(&harness.open());
    MCPDispatcher dispatcher(harness.defaults, harness.clock, tools);
    dispatcher.respondWithSession(request);
    // A session id the input brings was never handed out: it may name any agent, but cannot be taken for one.
    const auto session = request.headers.constFind(QStringLiteral("mcp-session-id"));
    FUZZ_CHECK(session == request.headers.constEnd() || !MCPDispatcher::isIssuedSession(*session));
    return 0;
}
