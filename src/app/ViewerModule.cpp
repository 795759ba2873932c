#include "app/ViewerModule.h"

#include <QPluginLoader>

const QString ViewerModule::kFileName = QStringLiteral("brambin-viewer.so");

std::unique_ptr<ViewerModule> ViewerModule::load(const QString& path, const Services& services, QString* error)
{
    QPluginLoader loader(path);
    // Every symbol is bound now: a module that does not fit this program fails here, not on some later call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto* entry = qobject_cast<ViewerModuleEntry*>(loader.instance());
    if (!entry) {
        if (error)
            *error = loader.isLoaded() ? QStringLiteral("%1 is not Brambin's viewer").arg(path) : loader.errorString();
        return nullptr;
    }
    return entry->start(services);
}
