#pragma once

#include <QPluginLoader>
#include <QString>

// The entry object of the module at `path`, a Qt plugin built beside the program, or none with the reason in
// `error`; `what` names the module in that reason. The module stays loaded for the rest of the run.
template <typename Entry> Entry* loadPluginModule(const QString& path, const QString& what, QString* error)
{
    QPluginLoader loader(path);
    // Every symbol is bound now: a module that does not fit this program fails here, not on some later call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto* entry = qobject_cast<Entry*>(loader.instance());
    if (!entry && error)
        *error = loader.isLoaded() ? QStringLiteral("%1 is not Brambin's %2").arg(path, what) : loader.errorString();
    return entry;
}
