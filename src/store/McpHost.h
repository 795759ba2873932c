#pragma once

class LinkStore;

// The loopback server for AI agents, as the store sees it: the store hands itself over once at creation;
// the server keeps a weak reference and starts listening when agents are switched on.
class McpHost
{
public:
    virtual ~McpHost() = default;
    virtual void attach(LinkStore* store) = 0;
};
