#pragma once

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// What the folder sheet is opened for: a new folder (no original name), possibly with links to move into it
// once it exists, or the folder named `original`. Every value made gets a fresh id, so asking for an equal
// sheet again still opens a new one.
struct FolderEdit
{
    QUuid id;
    std::optional<QString> original;
    QSet<QUuid> moving;

    static FolderEdit make(std::optional<QString> original = std::nullopt, QSet<QUuid> moving = {});

    friend bool operator==(const FolderEdit&, const FolderEdit&) = default;
};
