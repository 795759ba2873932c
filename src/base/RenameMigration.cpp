#include "base/RenameMigration.h"

#include "base/Defaults.h"

#include <QDebug>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace RenameMigration {

namespace {

constexpr auto kMigrated = "migratedFromMarrow";

// One rename of the whole folder. A rename cannot cross file systems, so there the folder is copied and the
// original removed only once the copy is complete; a partial copy is removed again so that nothing half
// taken over is left for the store to read.
std::error_code moveFolder(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error != std::errc::cross_device_link)
        return error;
    std::error_code copyError;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copyError);
    if (copyError) {
        std::error_code ignored;
        fs::remove_all(to, ignored);
        return copyError;
    }
    std::error_code removeError;
    fs::remove_all(from, removeError);
    return {}; // the data is in place; a leftover earlier folder is harmless
}

// Anything that cannot be ruled out counts as present, so an existing Brambin folder is never overwritten.
bool isPresent(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

} // namespace

Locations Locations::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {Defaults::domainPath(QStringLiteral("com.orvane.marrow")), data + QStringLiteral("/Marrow"),
            data + QStringLiteral("/Brambin")};
}

void run(Defaults& defaults, const Locations& locations)
{
    if (defaults.boolValue(QString::fromLatin1(kMigrated)))
        return;

    const Defaults earlier(locations.earlierDefaults);
    const QVariantMap values = earlier.all();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!defaults.contains(it.key()))
            defaults.setValue(it.key(), it.value());
    }

    const fs::path from = locations.earlierFolder.toStdString();
    const fs::path to = locations.folder.toStdString();
    if (isPresent(from) && !isPresent(to)) {
        if (const std::error_code error = moveFolder(from, to)) {
            // Not recorded as done: the next start tries again, and the copied settings stay as they are.
            qWarning().noquote() << QStringLiteral("Brambin: could not move Marrow data: ") +
                                        QString::fromStdString(error.message());
            return;
        }
    }

    defaults.setValue(QString::fromLatin1(kMigrated), true);
}

} // namespace RenameMigration
