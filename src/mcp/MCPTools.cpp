#include "mcp/MCPTools.h"

#include "store/AppError.h"

QString MCPTools::call(const QString& name, const QJsonObject&)
{
    throw AppError(QStringLiteral("Unknown tool: ") + name);
}
