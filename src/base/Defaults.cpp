/*
 * Keeps typed settings in a map in memory and mirrors the map into a JSON file. Each new value is
 * first passed through the file's own encoding and back, so what is compared and stored is what a
 * later reader will get. After that it is stored, written and announced with changed(). write()
 * holds back while a WriteHold or WriteAside lives, tries once more to move an unreadable file
 * aside, and then either writes on the calling thread or hands a copy of the map to AsideWriter's
 * single-thread pool. A write on the calling thread first cancels and waits for any aside write.
 */
#include "base/Defaults.h"

#include "base/IsoDate.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr auto kDateKey = "$date";
constexpr auto kMapKey = "$map";

// A map of one text under "$date" (a folder named so), or of one object under "$map", would read back as
// something else; such a key's whole value is written inside {"$map": ...}.
bool looksTagged(const QVariantMap& map)
{
    // Only a map with exactly one member can be mistaken for a tag.
    if (map.size() != 1)
        return false;
    const QString key = map.firstKey();
    const QVariant value = map.first();
    // For example, a whole value {"$date": "x"} is written as {"$map": {"$date": "x"}}, so it
    // reads back as that map.
    return (key == QLatin1String(kDateKey) && value.typeId() == QMetaType::QString) ||
           (key == QLatin1String(kMapKey) && value.typeId() == QMetaType::QVariantMap);
}

// Only a key's whole value can be a date: a map inside a value is the user's own (folder names as keys)
// and may hold any name, "$date" included, so there a date is kept as its text.
QJsonValue toJson(const QVariant& value, bool whole = true)
{
    // Types not listed here become JSON null, which reads back as an invalid QVariant, so setValue
    // ignores them.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    // A string list is written as an array and reads back as a QVariantList of texts, not a
    // QStringList.
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString& s : value.toStringList())
            array.append(s);
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& v : value.toList())
            array.append(toJson(v, false));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value(), false));
        // The members are converted before the tag check, so the wrapper holds an object that is
        // already converted.
        if (whole && looksTagged(map))
            return QJsonObject{{kMapKey, object}};
        return object;
    }
    case QMetaType::QDateTime:
        // A nested date is plain text in the file and reads back as a QString.
        if (!whole)
            return IsoDate::write(value.toDateTime());
        return QJsonObject{{kDateKey, IsoDate::write(value.toDateTime())}};
    default:
        return QJsonValue::Null;
    }
}

QVariant fromJson(const QJsonValue& value, bool whole = true)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        double integral;
        // A whole number below this bound reads back as qint64, so 3.0 becomes 3 while 2.5 stays a
        // double.
        if (std::modf(d, &integral) == 0.0 && std::fabs(d) < 9.007199254740992e15)
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& v : value.toArray())
            list.append(fromJson(v, false));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // A "$date" object whose text IsoDate cannot read falls through and reads as an ordinary
        // one-member map.
        if (whole && object.size() == 1 && object.contains(kDateKey) && object.value(kDateKey).isString()) {
            if (auto date = IsoDate::read(object.value(kDateKey).toString()))
                return *date;
        }
        // The wrapped object is read with whole=false, so {"$map": {"$date": "x"}} gives back a
        // map whose "$date" member is the text "x".
        if (whole && object.size() == 1 && object.value(kMapKey).isObject())
            return fromJson(object.value(kMapKey), false);
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value(), false));
        return map;
    }
    default:
        // JSON null gives an invalid QVariant, which decode() and setValue() both drop.
        return {};
    }
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A value as the file would give it back, so that equal-value checks see what a reader will see.
QVariant normalised(const QVariant& value)
{
    // For example, an Int 5 comes back as a LongLong 5 and a Float as a Double, so the check in
    // setValue compares like with like.
    return fromJson(toJson(value));
}

} // namespace

// The writes handed off this thread: the values to write next, taken by one task at a time on a pool of one
// thread, so that two writes never run at once and the last values handed over are the last written.
struct Defaults::AsideWriter
{
    QString path;
    QThreadPool pool;
    std::mutex mutex;
    std::condition_variable idle;
    // Each hand() overwrites this, so only the newest snapshot is written and the ones in between
    // are skipped.
    std::optional<QVariantMap> next; // under the mutex
    bool writing = false;            // under the mutex: a task is under way

    explicit AsideWriter(QString filePath) : path(std::move(filePath)) { pool.setMaxThreadCount(1); }
    // Waits for the pool so that run() never touches members after they are gone.
    ~AsideWriter() { pool.waitForDone(); }

    void hand(QVariantMap values)
    {
        std::unique_lock lock(mutex);
        next = std::move(values);
        // A running task picks up `next` in its loop, so no second task is started and at most one
        // ever runs.
        if (writing)
            return;
        writing = true;
        lock.unlock();
        pool.start([this] { run(); });
    }
    // On the pool's thread: writes what was handed over until nothing new is.
    void run()
    {
        std::unique_lock lock(mutex);
        while (next) {
            // The snapshot is taken and cleared under the lock, and the write runs without it, so
            // hand() can queue newer values during a slow write.
            const QVariantMap values = *std::exchange(next, std::nullopt);
            lock.unlock();
            SafeFile::write(path, Defaults::encode(values));
            lock.lock();
        }
        // The flag is cleared in the same lock hold that found `next` empty, so a later hand()
        // sees it false and starts a new task, and no values are left unwritten.
        writing = false;
        idle.notify_all();
    }
    // Drops what was not begun, which the caller writes itself, and waits for the write under way.
    void cancelAndWait()
    {
        std::unique_lock lock(mutex);
        // The values waiting here are dropped because the caller's own write carries the same
        // values or newer ones.
        next.reset();
        // Waiting for the write under way keeps it from landing after the caller's write.
        idle.wait(lock, [this] { return !writing; });
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return !writing; });
    }
};

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), m_path(std::move(filePath))
{
    // An empty path keeps the defaults in memory only: nothing is loaded and write() returns at
    // once.
    if (!m_path.isEmpty())
        load();
}

Defaults::~Defaults()
{
    flush();
}

void Defaults::flush()
{
    if (m_aside)
        m_aside->wait();
}

QString Defaults::domainPath(const QString& domain)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, so with it unset and home at /home/u the path is
    // /home/u/.config/brambin/<domain>.json.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/brambin/") + domain + QStringLiteral(".json");
}

void Defaults::setValue(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const QVariant stored = normalised(value);
    // A value of an unsupported type normalises to invalid and is dropped with no write and no
    // signal.
    if (!stored.isValid())
        return;
    auto it = m_values.find(key);
    // QVariant's == may call values of different types equal, such as true and 1, so the type is
    // compared too and such a change still counts.
    if (it != m_values.end() && it.value() == stored && it.value().typeId() == stored.typeId())
        return;
    m_values.insert(key, stored);
    // The write comes before the signal, so a listener sees the change already written or queued.
    write();
    emit changed(key);
}

void Defaults::remove(const QString& key)
{
    // Removing a key that is not there writes nothing and sends no signal.
    if (m_values.remove(key) == 0)
        return;
    write();
    emit changed(key);
}

bool Defaults::textIsTrue(const QString& text)
{
    // For example, "  -007" skips the blanks, the sign and the zeros and reaches '7', so it is
    // true; "0" runs out and is false; "no" stops at 'n' and is false.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

bool Defaults::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0.0;
    if (v.typeId() == QMetaType::QString)
        return textIsTrue(v.toString());
    return false;
}

qint64 Defaults::integerValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isInteger(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; an infinity, a NaN or a value
        // beyond the bound gives 0.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
    }
    if (v.typeId() == QMetaType::QString) {
        // The leading integer of the text, as the platform's integer reading of a text does.
        const QString text = v.toString().trimmed();
        // For example, " -12abc" is trimmed to "-12abc" and read up to "-12", giving -12; "abc" or
        // a lone "-" leaves a text that does not parse, giving 0.
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == u'+' || text.at(end) == u'-'))
            ++end;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        bool ok = false;
        const qint64 n = text.left(end).toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::Bool)
        return QString::number(v.toBool() ? 1 : 0);
    if (isInteger(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringList(const QVariant& v)
{
    // Only a QVariantList is accepted, because stored values are normalised and a string list is
    // kept in that form; an empty list gives an empty QStringList.
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const QVariant& element : v.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

bool Defaults::holdsBool(const QString& key) const
{
    return value(key).typeId() == QMetaType::Bool;
}

bool Defaults::holdsInteger(const QString& key) const
{
    return isInteger(value(key));
}

QByteArray Defaults::encode(const QVariantMap& values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<QVariantMap> Defaults::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A top level that is an array, or JSON that does not parse, gives nothing, and load() then
    // marks the file unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QVariantMap values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            values.insert(it.key(), v);
    }
    return values;
}

void Defaults::load()
{
    QFile file(m_path);
    // A missing file counts as readable: the defaults start empty and the first write creates the
    // file.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // m_unreadable marks the file as still in its place, and m_foundUnreadable remembers the
        // finding for setAsideUnreadable.
        m_unreadable = m_foundUnreadable = true;
        return;
    }
    const auto values = decode(file.readAll());
    if (!values) {
        m_unreadable = m_foundUnreadable = true;
        return;
    }
    m_values = *values;
}

Defaults::WriteHold::~WriteHold()
{
    // Holds may nest; only the last one to end writes, and only if a change was held back.
    if (--m_defaults.m_holds == 0 && m_defaults.m_heldWrite) {
        m_defaults.m_heldWrite = false;
        m_defaults.write();
    }
}

Defaults::WriteAside::~WriteAside()
{
    if (--m_defaults.m_asides == 0 && m_defaults.m_asideWrite) {
        m_defaults.m_asideWrite = false;
        // This write goes through the aside writer; if a WriteHold is still alive, write() defers
        // it to that hold's end, which then writes on the calling thread.
        m_defaults.write(true);
    }
}

void Defaults::write(bool aside)
{
    if (m_path.isEmpty())
        return;
    if (m_holds > 0) {
        m_heldWrite = true;
        return;
    }
    if (!aside && m_asides > 0) {
        m_asideWrite = true;
        return;
    }
    // Keep what we could not read: the user may want it back.
    if (m_unreadable)
        setAsideUnreadable();
    // If the move failed, nothing is written, so the unreadable file is never overwritten; each
    // later write tries the move again.
    if (m_unreadable)
        return;
    if (aside) {
        // The writer and its thread are made on the first write aside.
        if (!m_aside)
            m_aside = std::make_unique<AsideWriter>(m_path);
        m_aside->hand(m_values);
        return;
    }
    // These values hold every change handed off before: that write is not needed, and must not land after this one.
    if (m_aside)
        m_aside->cancelAndWait();
    SafeFile::write(m_path, encode(m_values));
}

std::optional<QString> Defaults::setAsideUnreadable()
{
    // For a file that was read, or was missing, there is nothing to report.
    if (!m_foundUnreadable)
        return std::nullopt;
    if (m_unreadable) {
        // If the move fails the flag stays set, so later writes keep skipping, and the answer is
        // the file's own path.
        if (!SafeFile::moveAside(m_path, &m_keptAs))
            return m_path;
        m_unreadable = false;
    }
    return m_keptAs.isEmpty() ? m_path : m_keptAs;
}
