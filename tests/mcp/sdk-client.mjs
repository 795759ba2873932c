// Drives the agent endpoint with the official MCP TypeScript SDK over its Streamable HTTP transport, the way
// agent applications connect: bearer key in the request headers, initialize, the initialized notification,
// the optional GET stream (refused), ping, tools/list, close; and a wrong key refused with 401.
//
// Usage: node sdk-client.mjs <test server executable>

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

let sdk;
try {
    sdk = {
        ...(await import("@modelcontextprotocol/sdk/client/index.js")),
        ...(await import("@modelcontextprotocol/sdk/client/streamableHttp.js")),
    };
} catch (error) {
    console.error(`The MCP SDK is not installed (${error.message}). Run scripts/setup, which runs npm ci.`);
    process.exit(1);
}

const serverPath = process.argv[2];
assert.ok(serverPath, "usage: node sdk-client.mjs <test server executable>");
const key = randomBytes(32).toString("hex");
let server;
let endpoint;
let dataDir;

before(async () => {
    server = spawn(serverPath, [key], { stdio: ["pipe", "pipe", "inherit"] });
    const started = new Promise((resolve, reject) => {
        server.once("spawn", resolve);
        server.once("error", reject);
    });
    await started;
    const lines = createInterface({ input: server.stdout });
    const info = {};
    for await (const line of lines) {
        const [name, value] = line.split(" ", 2);
        info[name] = value;
        if (info.port && info.data) break;
    }
    assert.ok(info.port, "the test server did not report its port");
    endpoint = new URL(`http://127.0.0.1:${info.port}/mcp`);
    dataDir = info.data;
});

after(() => {
    // Closing its input ends the server.
    server?.stdin.end();
});

// A fetch that records the method and status of every exchange, so the test can see what went over the wire.
function recordingFetch(log) {
    return async (url, init) => {
        const response = await fetch(url, init);
        log.push(`${init?.method ?? "GET"} ${response.status}`);
        return response;
    };
}

function connectWith(bearer, log) {
    const transport = new sdk.StreamableHTTPClientTransport(endpoint, {
        requestInit: { headers: { Authorization: `Bearer ${bearer}` } },
        fetch: recordingFetch(log),
    });
    const client = new sdk.Client({ name: "claude-code", version: "1.0.0" });
    return { client, transport };
}

test("an agent connects, pings, lists the tools and closes", async () => {
    const log = [];
    const { client, transport } = connectWith(key, log);
    await client.connect(transport);

    assert.equal(client.getServerVersion()?.name, "brambin");
    assert.equal(client.getServerVersion()?.title, "Brambin");
    assert.match(client.getInstructions() ?? "", /^Brambin is the user's saved-links library/);
    assert.equal(transport.protocolVersion, "2025-06-18");
    // The session id carries the agent's name, "Claude Code", in hexadecimal.
    assert.match(transport.sessionId ?? "", /^436c6175646520436f6465\.[0-9a-f-]{36}$/);
    assert.deepEqual(client.getServerCapabilities()?.tools, { listChanged: false });

    assert.deepEqual(await client.ping(), {});
    const { tools } = await client.listTools();
    assert.deepEqual(
        tools.map((tool) => tool.name),
        ["search_links", "list_folders", "list_pinned", "save_link", "move_link", "archive_link", "set_note"],
    );

    await client.close();
    // initialize, the initialized notification, the refused GET stream, ping, tools/list.
    assert.ok(log.includes("POST 202"), log.join(", "));
    assert.ok(log.includes("GET 405"), log.join(", "));
    assert.equal(log.filter((entry) => entry === "POST 200").length, 3, log.join(", "));
});

test("a wrong key is refused with 401", async () => {
    const log = [];
    const { client, transport } = connectWith("0".repeat(64), log);
    await assert.rejects(client.connect(transport), { code: 401, message: /Missing or wrong access key/ });
    assert.deepEqual(log, ["POST 401"]);
});

test("tools answer through the SDK, and refusals come back as tool errors", async () => {
    const { client, transport } = connectWith(key, []);
    await client.connect(transport);

    const search = await client.callTool({ name: "search_links", arguments: { query: "anything" } });
    assert.equal(search.isError, undefined);
    assert.deepEqual(JSON.parse(search.content[0].text), { count: 0, links: [] });
    const folders = await client.callTool({ name: "list_folders", arguments: {} });
    assert.deepEqual(JSON.parse(folders.content[0].text), [{ name: "Reading", links: 0, unread: 0 }]);

    const refused = await client.callTool({ name: "archive_link", arguments: { id: "not-an-id" } });
    assert.equal(refused.isError, true);
    assert.equal(refused.content[0].text, "No link with that id. Use search_links to find ids.");
    await client.close();
});

test("saving, moving, noting and archiving change the library file", async () => {
    const { client, transport } = connectWith(key, []);
    await client.connect(transport);
    const call = async (name, args) => {
        const result = await client.callTool({ name, arguments: args });
        assert.notEqual(result.isError, true, result.content[0].text);
        return result.content[0].text;
    };
    const stored = () => JSON.parse(readFileSync(join(dataDir, "links.json"), "utf8"));

    const saved = JSON.parse(await call("save_link", { url: "https://sdk.example/page", title: "SDK page" }));
    assert.equal(saved.folder, "Inbox (being sorted)");
    assert.equal(stored()[0].url, "https://sdk.example/page");

    const moved = JSON.parse(await call("move_link", { id: saved.id.toLowerCase(), folder: "Reading" }));
    assert.equal(moved.folder, "Reading");
    assert.equal(stored()[0].folder, "Reading");

    await call("set_note", { id: saved.id, note: "from the SDK" });
    assert.equal(stored()[0].note, "from the SDK");

    const archived = await call("archive_link", { id: saved.id });
    assert.match(archived, /^Moved \u201cSDK page\u201d to the Archive\. It's deleted for good after 60 days unless restored\.$/);
    assert.ok(stored()[0].archivedAt);

    const again = JSON.parse(await call("save_link", { url: "https://sdk.example/page", title: "Other" }));
    assert.equal(again.id, saved.id);
    assert.equal(again.title, "SDK page");
    assert.equal(stored()[0].archivedAt, undefined);
    await client.close();
});
