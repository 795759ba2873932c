#include "store/LibraryFiles.h"

#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace {

// Decodes the file at `path` with `decode`. Missing: nothing. Present but unreadable: nothing, and
// `unreadable` is set.
template <typename Decode>
auto readFile(const QString& path, bool& unreadable, Decode decode) -> decltype(decode(QByteArrayView()))
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    unreadable = true;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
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
    return readFile(m_linksPath, m_linksUnreadable, [pieces](QByteArrayView bytes) {
        QList<QByteArrayView> ranges;
        std::optional<QList<SavedLink>> links = LibraryCodec::decodeLinks(bytes, pieces ? &ranges : nullptr);
        if (!links || !pieces || ranges.isEmpty())
            return links;
        // One copy of the file (it is mapped only while being read); the links' bytes are slices of it.
        pieces->file = bytes.toByteArray();
        pieces->links.clear();
        pieces->links.reserve(ranges.size());
        for (const QByteArrayView range : std::as_const(ranges)) {
            pieces->links.append(
                range.isEmpty()
                    ? QByteArray()
                    : QByteArray::fromRawData(pieces->file.constData() + (range.data() - bytes.data()), range.size()));
        }
        return links;
    });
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
