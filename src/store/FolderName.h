#pragma once

#include <QStringList>

// Folder names are compared and stored in Unicode normalisation form C, so that "Café" typed with a
// precomposed é and with e plus a combining accent is one folder. Every road by which a name enters (the
// folder editor, the library file, sync, imports, agents) passes it through here.
namespace FolderName {

QString normalized(const QString& name);
// Each name normalised; a name that becomes equal to an earlier one is dropped.
QStringList normalized(const QStringList& names);

// A map keyed by folder names with each key normalised; when two keys become one, the first keeps its entry.
template <typename Map> Map normalizedKeys(const Map& map)
{
    Map out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString key = normalized(it.key());
        if (!out.contains(key))
            out.insert(key, it.value());
    }
    return out;
}

} // namespace FolderName
