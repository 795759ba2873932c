#include "viewing/FileRuleListStore.h"

#include "previews/Background.h"
#include "store/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

namespace {

// A fast 64-bit checksum: it guards against cut-short and damaged files, not against tampering (the cache
// is the user's own).
quint64 checksum(QByteArrayView bytes)
{
    quint64 hash = 0x9e3779b97f4a7c15ull ^ quint64(bytes.size());
    const char* data = bytes.data();
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ (word * 0xbf58476d1ce4e5b9ull)) * 0x94d049bb133111ebull;
        hash ^= hash >> 31;
    }
    for (; i < bytes.size(); ++i)
        hash = (hash ^ uchar(data[i])) * 0x100000001b3ull;
    return hash ^ (hash >> 29);
}

// Answers later, as the store promises, even when the answer is known at once.
template <typename Done, typename Value> void answerLater(QObject* context, Done done, Value value)
{
    QTimer::singleShot(0, context,
                       [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
}

} // namespace

FileRuleListStore::FileRuleListStore(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}

QString FileRuleListStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Brambin/contentrules");
}

QString FileRuleListStore::pathOf(const QString& identifier) const
{
    if (identifier.isEmpty() || identifier.startsWith(QLatin1Char('.')) || identifier.contains(QLatin1Char('/')) ||
        identifier.contains(QLatin1Char('\\')) || identifier.contains(QChar(0)))
        return {};
    return m_folder + QLatin1Char('/') + identifier;
}

QByteArray FileRuleListStore::encode(const ContentRuleList& list)
{
    QByteArray bytes = list.toBytes();
    const quint64 sum = checksum(bytes);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof(sum));
    return bytes;
}

RuleListHandle FileRuleListStore::decode(QByteArray file)
{
    if (file.size() < qsizetype(sizeof(quint64)))
        return nullptr;
    const qsizetype body = file.size() - qsizetype(sizeof(quint64));
    quint64 stored;
    std::memcpy(&stored, file.constData() + body, sizeof(stored));
    if (stored != checksum(QByteArrayView(file).first(body)))
        return nullptr;
    // Dropping the checksum keeps the bytes where they are: the list is read in place.
    file.chop(sizeof(quint64));
    auto list = ContentRuleList::fromBytes(std::move(file));
    return list ? std::make_shared<const ContentRuleList>(std::move(*list)) : nullptr;
}

void FileRuleListStore::lookUp(const QString& identifier, std::function<void(RuleListHandle)> done)
{
    const QString path = pathOf(identifier);
    if (path.isEmpty())
        return answerLater(this, std::move(done), RuleListHandle());
    runInBackground(
        this,
        [path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : RuleListHandle();
        },
        std::move(done));
}

void FileRuleListStore::compile(const QString& identifier, QByteArray listText,
                                std::function<void(RuleListHandle)> done)
{
    const QString path = pathOf(identifier);
    if (path.isEmpty())
        return answerLater(this, std::move(done), RuleListHandle());
    runInBackground(
        this,
        [path, listText = std::move(listText)] {
            auto list = std::make_shared<const ContentRuleList>(ContentRuleList::compile(listText));
            // A list that cannot be stored is still used for this run; the next run compiles again.
            SafeFile::write(path, encode(*list));
            return RuleListHandle(std::move(list));
        },
        std::move(done));
}

void FileRuleListStore::identifiers(std::function<void(QStringList)> done)
{
    answerLater(this, std::move(done), QDir(m_folder).entryList(QDir::Files, QDir::Name));
}

void FileRuleListStore::remove(const QString& identifier, std::function<void(bool removed)> done)
{
    const QString path = pathOf(identifier);
    answerLater(this, std::move(done), !path.isEmpty() && QFile::remove(path));
}
