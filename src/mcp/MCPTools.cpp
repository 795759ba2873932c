#include "mcp/MCPTools.h"

#include "store/AppError.h"
#include "store/LinkStore.h"

void MCPTools::setStore(LinkStore* store)
{
    m_store = store;
}

QString MCPTools::call(const QString& name, const QJsonObject&)
{
    throw AppError(QStringLiteral("Unknown tool: ") + name);
}
