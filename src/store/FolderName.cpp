#include "store/FolderName.h"

#include <algorithm>

namespace FolderName {

QString normalized(const QString& name)
{
    // Below U+0300 no character decomposes or combines with its neighbour, so such a name is its own form C;
    // checking that spares an allocation for nearly every name.
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x300; });
    return plain ? name : name.normalized(QString::NormalizationForm_C);
}

QStringList normalized(const QStringList& names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names) {
        QString n = normalized(name);
        if (!out.contains(n))
            out.append(std::move(n));
    }
    return out;
}

} // namespace FolderName
