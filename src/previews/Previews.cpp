/*
 * Keeps the preview records and drives the fetches. request filters and queues addresses, and pump
 * starts fetches through the Source while fewer than kMaxRunning are running. complete stores the
 * thumbnail, records the outcome, saves the whole index and pumps again. m_loading holds the
 * addresses that are queued or running, and m_queue holds those not yet started. m_running counts
 * the started fetches, and only complete lowers it. The index is read once, in the constructor,
 * and rewritten in full after each completion.
 */
#include "previews/Previews.h"

#include "base/Clock.h"
#include "base/Prefs.h"
#include "base/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace {

// The index counts time from the start of 2001, as the earlier product's files did.
const QDateTime kReferenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
// Far beyond any real record, and small enough to count in milliseconds without overflow.
constexpr double kMaxSeconds = 1e12;

} // namespace

Previews::Previews(Source& source, const Defaults& defaults, const Clock& clock, const QString& dataDir,
                   const QString& imageDir, QObject* parent)
    : QObject(parent), m_source(source), m_defaults(defaults), m_clock(clock),
      m_indexPath(QDir(dataDir).filePath(QStringLiteral("previews.json"))), m_imageDir(imageDir)
{
    // The data folder is left alone until the index is first written: before the takeover of the earlier
    // product has run, a folder made here would stop it.
    QDir().mkpath(m_imageDir);
    QFile file(m_indexPath);
    // A file that cannot be opened or decoded leaves m_info empty, and nothing is written back
    // until the next fetch completes.
    if (file.open(QIODevice::ReadOnly)) {
        if (auto decoded = decodeIndex(file.readAll()))
            m_info = std::move(*decoded);
    }
}

QString Previews::defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brambin");
}

QString Previews::defaultImageDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Brambin/previews");
}

QString Previews::imageFileName(const QString& address)
{
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(12).toHex()) + QStringLiteral(".jpg");
}

void Previews::request(const QString& address)
{
    if (!Prefs::linkPreviews(m_defaults))
        return;
    // StrictMode makes the parser reject addresses that the tolerant mode would repair.
    const QUrl url(address, QUrl::StrictMode);
    // The scheme as written: the URL parser would lower-case "HTTPS".
    if (!url.isValid() || url.scheme().isEmpty() || !address.startsWith(QLatin1String("http")))
        return;
    if (m_loading.contains(address))
        return;
    const auto record = m_info.constFind(address);
    // A record with a thumbnail is never fetched again. One without waits until it is at least
    // kRetryAfterSeconds old: fetched six days ago, its at is later than now minus seven days, so
    // it is skipped. At exactly seven days it is fetched.
    if (record != m_info.cend() && (record->image || record->at > m_clock.now().addSecs(-kRetryAfterSeconds)))
        return;
    m_loading.insert(address);
    emit loadingChanged();
    m_queue.append(address);
    pump();
}

void Previews::pump()
{
    // With three fetches running, a fourth address waits in m_queue until complete frees a slot.
    while (!m_queue.isEmpty() && m_running < kMaxRunning) {
        const QString address = m_queue.takeFirst();
        ++m_running;
        // The Previews object is the context, so no outcome arrives once it is destroyed. The
        // address is captured by value because its queue entry is already gone.
        m_source.fetch(address, this, [this, address](const Outcome& outcome) { complete(address, outcome); });
    }
}

void Previews::complete(const QString& address, const Outcome& outcome)
{
    // A thumbnail counts only once it is safely on disk; otherwise the address may be tried again later.
    bool stored = false;
    if (outcome.jpeg) {
        const QString path = QDir(m_imageDir).filePath(imageFileName(address));
        stored = SafeFile::write(path, *outcome.jpeg);
        if (stored)
            emit imageReplaced(address);
    }
    // Failures are recorded too, with the finish time, which starts the wait that request checks.
    m_info.insert(address, Info{stored, outcome.text, m_clock.now()});
    emit infoChanged();
    m_loading.remove(address);
    emit loadingChanged();
    // The running count drops before pump, so the freed slot is used at once.
    --m_running;
    save();
    pump();
}

std::optional<QString> Previews::imageFile(const QString& address) const
{
    const auto record = m_info.constFind(address);
    if (record == m_info.cend() || !record->image)
        return std::nullopt;
    return QDir(m_imageDir).filePath(imageFileName(address));
}

void Previews::clear()
{
    m_info.clear();
    emit infoChanged();
    // m_loading and m_running are left as they are, so the fetches still running keep their slots.
    emit cleared();
    QFile::remove(m_indexPath);
    QDir(m_imageDir).removeRecursively();
    // The folder is made again after the recursive removal so that later thumbnails have somewhere
    // to be written.
    QDir().mkpath(m_imageDir);
}

void Previews::title(const QString& address, QObject* context, std::function<void(std::optional<QString>)> done)
{
    m_source.title(address, context, std::move(done));
}

void Previews::save() const
{
    SafeFile::write(m_indexPath, encodeIndex(m_info));
}

QByteArray Previews::encodeIndex(const InfoMap& info)
{
    QJsonObject root;
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        // at is written as fractional seconds from kReferenceDate, which keeps milliseconds: 90
        // 500 ms after the reference gives 90.5.
        QJsonObject record{{QStringLiteral("image"), it->image},
                           {QStringLiteral("at"), double(kReferenceDate.msecsTo(it->at)) / 1000.0}};
        if (it->text)
            record.insert(QStringLiteral("text"), *it->text);
        root.insert(it.key(), record);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<Previews::InfoMap> Previews::decodeIndex(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Any parse error, or a top level that is not an object, rejects the whole file.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    InfoMap info;
    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (!it->isObject())
            return std::nullopt;
        const QJsonObject record = it->toObject();
        const QJsonValue image = record.value(QStringLiteral("image"));
        const QJsonValue at = record.value(QStringLiteral("at"));
        const QJsonValue text = record.value(QStringLiteral("text"));
        // One malformed record rejects the whole index, so the constructor starts empty. A text
        // that is absent or null both mean no text.
        if (!image.isBool() || !at.isDouble() || !(text.isUndefined() || text.isNull() || text.isString()))
            return std::nullopt;
        const double seconds = at.toDouble();
        // The bound keeps seconds * 1000 within 1e15, far inside qint64, and isfinite turns away
        // NaN and infinities.
        if (!std::isfinite(seconds) || std::abs(seconds) > kMaxSeconds)
            return std::nullopt;
        const QDateTime when = kReferenceDate.addMSecs(qint64(seconds * 1000.0));
        info.insert(it.key(),
                    Info{image.toBool(), text.isString() ? std::optional(text.toString()) : std::nullopt, when});
    }
    return info;
}
