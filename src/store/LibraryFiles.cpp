#include "store/LibraryFiles.h"

#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace {

// Decodes the file at `path` with `decode`. Missing: nothing. Present but unreadable: nothing, and
// `unreadable` is set.
template <typename Decode>
auto readFile(const QString& path, bool& unreadable, Decode decode, QByteArray* keep = nullptr)
    -> decltype(decode(QByteArrayView()))
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    unreadable = true;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // With `keep` the bytes are read into it, for a caller that holds on to them.
    if (keep) {
        *keep = file.readAll();
        auto result = decode(QByteArrayView(*keep));
        if (result)
            unreadable = false;
        return result;
    }
    // Mapping spares a copy of what can be a file of tens of megabytes; an empty file cannot be mapped.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray read = mapped ? QByteArray() : file.readAll();
    auto result = mapped ? decode(QByteArrayView(mapped, size)) : decode(QByteArrayView(read));
    if (result)
        unreadable = false;
    return result;
}

bool writeFile(const QString& path, bool& unreadable, const std::function<bool(QIODevice&)>& fill, QString& error)
{
    if (unreadable) {
        if (!SafeFile::moveAside(path)) {
            error = QStringLiteral("the unreadable file %1 could not be moved aside").arg(path);
            return false;
        }
        unreadable = false;
    }
    return SafeFile::write(path, fill, &error);
}

} // namespace

LibraryFiles::LibraryFiles(const QString& dataDir)
    : m_linksPath(QDir(dataDir).filePath(QStringLiteral("links.json"))),
      m_syncStatePath(QDir(dataDir).filePath(QStringLiteral("sync-state.json")))
{}

std::optional<QList<SavedLink>> LibraryFiles::readLinks(Pieces* pieces)
{
    if (!pieces)
        return readFile(m_linksPath, m_linksUnreadable,
                        [](QByteArrayView bytes) { return LibraryCodec::decodeLinks(bytes); });
    // The file is read into `pieces->file` and the links' bytes are slices of it.
    std::optional<QList<SavedLink>> links = readFile(
        m_linksPath, m_linksUnreadable,
        [pieces](QByteArrayView bytes) {
            QList<QByteArrayView> ranges;
            std::optional<QList<SavedLink>> read = LibraryCodec::decodeLinks(bytes, &ranges);
            pieces->links.clear();
            pieces->links.reserve(ranges.size());
            for (const QByteArrayView range : std::as_const(ranges))
                pieces->links.append(range.isEmpty() ? QByteArray()
                                                     : QByteArray::fromRawData(range.data(), range.size()));
            return read;
        },
        &pieces->file);
    if (!links || pieces->links.isEmpty())
        *pieces = {};
    return links;
}

std::optional<Tombstones> LibraryFiles::readTombstones()
{
    return readFile(m_syncStatePath, m_syncStateUnreadable, &LibraryCodec::decodeTombstones);
}

bool LibraryFiles::writeLinks(const QList<const QByteArray*>& encodedLinks)
{
    return writeFile(
        m_linksPath, m_linksUnreadable,
        [&](QIODevice& device) { return LibraryCodec::writeLinks(encodedLinks, device); }, m_lastError);
}

bool LibraryFiles::writeTombstones(const Tombstones& tombstones)
{
    const QByteArray bytes = LibraryCodec::encodeTombstones(tombstones);
    return writeFile(
        m_syncStatePath, m_syncStateUnreadable, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); },
        m_lastError);
}
