#include "viewing/FileRuleListStore.h"

#include "base/SafeFile.h"
#include "previews/Background.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

FileRuleListStore::FileRuleListStore(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder))
{
    m_compiler.setMaxThreadCount(1);
}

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

namespace {

// Whether the last eight bytes are the checksum of the rest.
bool checksumHolds(const char* data, qsizetype size)
{
    if (size < qsizetype(sizeof(quint64)))
        return false;
    const qsizetype body = size - qsizetype(sizeof(quint64));
    quint64 stored;
    std::memcpy(&stored, data + body, sizeof(stored));
    return stored == checksum(QByteArrayView(data, body));
}

RuleListHandle shared(std::optional<ContentRuleList> list)
{
    return list ? std::make_shared<const ContentRuleList>(std::move(*list)) : nullptr;
}

} // namespace

RuleListHandle FileRuleListStore::decode(QByteArray file)
{
    if (!checksumHolds(file.constData(), file.size()))
        return nullptr;
    // Dropping the checksum keeps the bytes where they are: the list is read in place.
    file.chop(sizeof(quint64));
    return shared(ContentRuleList::fromBytes(std::move(file)));
}

RuleListHandle FileRuleListStore::read(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info
    {};
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        // Populated at once: one call instead of a page fault for every page read afterwards.
        mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return nullptr;
    const size_t size = size_t(info.st_size);
    std::shared_ptr<const void> owner(mapped, [size](const void* data) { munmap(const_cast<void*>(data), size); });
    const char* data = static_cast<const char*>(mapped);
    if (!checksumHolds(data, qsizetype(size)))
        return nullptr;
    return shared(
        ContentRuleList::fromBytes(QByteArray::fromRawData(data, qsizetype(size - sizeof(quint64))), std::move(owner)));
}

void FileRuleListStore::lookUp(const QString& identifier, std::function<void(RuleListHandle)> done)
{
    const QString path = pathOf(identifier);
    if (path.isEmpty())
        return answerLater(this, std::move(done), RuleListHandle());
    runInBackground(
        this, [path] { return read(path); }, std::move(done));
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
            // A tenth of the weight of the threads at normal priority, yet not idle: it still moves on when every
            // processor is busy.
            setpriority(PRIO_PROCESS, pid_t(gettid()), 10);
            auto list = std::make_shared<const ContentRuleList>(ContentRuleList::compile(listText));
            // A list that cannot be stored is still used for this run; the next run compiles again.
            SafeFile::write(path, encode(*list));
            // The compile's working memory, tens of megabytes of this thread's heap, goes back to the system
            // rather than staying with the thread for the rest of the run.
            malloc_trim(0);
            return RuleListHandle(std::move(list));
        },
        std::move(done), m_compiler);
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
