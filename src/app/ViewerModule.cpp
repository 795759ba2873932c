#include "app/ViewerModule.h"

#include "base/PluginModule.h"

const QString ViewerModule::kFileName = QStringLiteral("brambin-viewer.so");

std::unique_ptr<ViewerModule> ViewerModule::load(const QString& path, const Services& services, QString* error)
{
    auto* entry = loadPluginModule<ViewerModuleEntry>(path, QStringLiteral("viewer"), error);
    if (!entry)
        return nullptr;
    return entry->start(services);
}
