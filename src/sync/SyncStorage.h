#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// Why the user's storage did not do what was asked, with the one-line reason the status line shows.
struct StorageError
{
    enum class Kind
    {
        Unreachable,  // no answer: offline, server down, name not found, certificate refused
        Unauthorized, // the server refused the user name or password
        Full,         // no room left (WebDAV's 507, a full disk)
        Missing,      // the address or folder the user gave does not exist
        Exists,       // a file created only if absent was there already
        Changed,      // a file removed only in the version read had changed
        Other
    };
    Kind kind = Kind::Other;
    QString reason; // shown to the user as it stands

    static StorageError make(Kind kind, QString reason) { return {kind, std::move(reason)}; }
};

// One file of the sync folder and the tag of its version (an ETag, or size and time for a plain file).
struct StorageFile
{
    QString name;
    QString tag;
};

// The folder on the user's storage that holds the sync files, as a few blocking calls. One instance is used
// by one worker thread only, never by the GUI thread. Names are plain file names inside the folder.
class SyncStorage
{
public:
    template <typename T> using Result = std::variant<T, StorageError>;
    struct Listing
    {
        bool folderExists = false; // false: the place the user chose exists but holds no sync folder yet
        QList<StorageFile> files;
        // The folder's own tag when the storage gives one that changes with what the folder holds, else empty.
        QString version;
    };

    virtual ~SyncStorage() = default;

    // Where the files are, for the log and for telling one storage from another ("https://host/path/Brambin/").
    virtual QString location() const = 0;
    // The files of the sync folder. Missing when the place the user chose is not there at all.
    virtual Result<Listing> list() = 0;
    // The same, making the sync folder when it is not there yet (then listed as there, and empty): for a check
    // that is about to write into it anyway.
    virtual Result<Listing> listOrMake()
    {
        auto listing = list();
        if (auto* folder = std::get_if<Listing>(&listing); folder && !folder->folderExists) {
            if (auto failure = makeFolder())
                return *failure;
            folder->folderExists = true;
        }
        return listing;
    }
    // The folder's tag as the listing gives it, asked for alone (one small request); empty when the storage
    // gives none, or no folder is there.
    virtual Result<QString> version() { return QString(); }
    virtual Result<QByteArray> read(const QString& name) = 0;
    // Writes a new file whole, made of `pieces` in order (a file of megabytes need not be joined in memory
    // first); Exists when the name is taken, never replacing anything. Answers the new tag, or an empty one when
    // the storage did not say.
    virtual Result<QString> create(const QString& name, const QByteArrayList& pieces) = 0;
    // Removes the file only while it is still the version `tag`; a file that is gone already counts as removed.
    virtual std::optional<StorageError> remove(const QString& name, const QString& tag) = 0;
    // Makes the sync folder inside the place the user chose; one that exists already is fine.
    virtual std::optional<StorageError> makeFolder() = 0;
};
