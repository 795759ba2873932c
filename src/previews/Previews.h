#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;
class Defaults;

// A small preview for every link address the library shows: whether a thumbnail exists, the page's
// description and when the address was last fetched. Thumbnails are JPEG files in the cache folder, named by
// the address's digest; the records live in previews.json in the data folder. Fetches are queued and at most
// three run at a time; every outcome, success or failure, is recorded, and an address without a thumbnail
// is tried again only after seven days.
//
// Addresses are keys exactly as the saved link holds them: two spellings of a page are two records.
// Used on the main thread only; the fetching itself happens elsewhere (Source).
class Previews : public QObject
{
    Q_OBJECT
public:
    struct Info
    {
        bool image = false;          // the latest fetch stored a thumbnail
        std::optional<QString> text; // the page's description
        QDateTime at;                // when the latest fetch finished
        bool operator==(const Info&) const = default;
    };
    using InfoMap = QHash<QString, Info>;

    // What one fetch brings back: thumbnail JPEG bytes and the description, each possibly missing.
    struct Outcome
    {
        std::optional<QByteArray> jpeg;
        std::optional<QString> text;
    };

    // Downloads previews and titles; PreviewFetch is the application's. Both call `done` once, later, on the
    // main thread, and never after `context` is gone.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual void fetch(const QString& address, QObject* context, std::function<void(Outcome)> done) = 0;
        virtual void title(const QString& address, QObject* context,
                           std::function<void(std::optional<QString>)> done) = 0;
    };

    static constexpr int kMaxRunning = 3;
    static constexpr qint64 kRetryAfterSeconds = 604'800; // seven days

    // Reads previews.json from `dataDir`, which is created only by the first write; a missing or damaged
    // index starts empty. Creates the thumbnail folder when missing.
    Previews(Source& source, const Defaults& defaults, const Clock& clock, const QString& dataDir,
             const QString& imageDir = defaultImageDir(), QObject* parent = nullptr);

    // $XDG_DATA_HOME/Brambin: the index stays here even when the library files are moved elsewhere.
    static QString defaultDataDir();
    // $XDG_CACHE_HOME/Brambin/previews
    static QString defaultImageDir();
    // The thumbnail file name of an address: the first 12 bytes of the SHA-256 of its UTF-8 text as 24
    // lower-case hexadecimal digits, then ".jpg".
    static QString imageFileName(const QString& address);

    // Asks for a preview of `address`; queues a fetch when previews are on, the address is an http(s) address
    // as written, it is not queued already, and it has no thumbnail and no record younger than seven days.
    void request(const QString& address);
    bool isLoading(const QString& address) const { return m_loading.contains(address); }
    const InfoMap& info() const { return m_info; }
    // The thumbnail file of `address` when its record says it has one.
    std::optional<QString> imageFile(const QString& address) const;
    // Forgets every record and deletes the index and the thumbnails. Fetches under way still record their
    // outcome when they finish.
    void clear();

    // The page title at `address`, for naming a link the user adds; nothing when it cannot be read.
    void title(const QString& address, QObject* context, std::function<void(std::optional<QString>)> done);

    QString indexPath() const { return m_indexPath; }
    QString imageDir() const { return m_imageDir; }

    // The index format: one JSON object, addresses to {"image", "text" (left out when none), "at" (seconds
    // since 2001-01-01 UTC)}. Decoding fails as a whole when any record lacks "image" or "at".
    static QByteArray encodeIndex(const InfoMap& info);
    static std::optional<InfoMap> decodeIndex(const QByteArray& bytes);

signals:
    void infoChanged();
    void loadingChanged();
    // A new thumbnail file was written for `address`: decoded copies of the old one are stale.
    void imageReplaced(const QString& address);
    void cleared();

private:
    void pump();
    void complete(const QString& address, const Outcome& outcome);
    void save() const;

    Source& m_source;
    const Defaults& m_defaults;
    const Clock& m_clock;
    QString m_indexPath;
    QString m_imageDir;
    InfoMap m_info;
    QStringList m_queue;
    QSet<QString> m_loading;
    int m_running = 0;
};
