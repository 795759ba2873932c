#pragma once

#include "mcp/MCPToolbox.h"

#include <QPointer>

class LinkStore;

// The tools agents use on the library. Holds the store weakly: once it has gone, calls are refused.
class MCPTools final : public MCPToolbox
{
public:
    void setStore(LinkStore* store);

    QJsonArray catalogue() override { return {}; }
    bool hasLibrary() const override { return !m_store.isNull(); }
    QString call(const QString& name, const QJsonObject& arguments) override;

private:
    QPointer<LinkStore> m_store;
};
