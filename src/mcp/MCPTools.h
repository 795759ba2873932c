#pragma once

#include "mcp/MCPToolbox.h"

// The tools agents use on the library.
class MCPTools final : public MCPToolbox
{
public:
    QJsonArray catalogue() override { return {}; }
    bool hasLibrary() const override { return false; }
    QString call(const QString& name, const QJsonObject& arguments) override;
};
