#pragma once

#include "store/McpHost.h"

#include <QList>

// Remembers the stores handed to the agent server.
class RecordingMcpHost final : public McpHost
{
public:
    void attach(LinkStore* store) override { attached.append(store); }

    QList<LinkStore*> attached;
};
