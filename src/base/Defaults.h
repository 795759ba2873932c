#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// Typed user defaults: one JSON object per domain, one member per key. Values keep their type across
// processes: a Boolean is `bool`, an integer `qint64`, a double `double`, a text `QString`, a list
// `QVariantList`, a map `QVariantMap` and a date `QDateTime` (stored as {"$date": "..."}). Only a key's whole
// value can be a date: inside a list or map a date is stored as its text, and {"$date": ...} there is an
// ordinary map. A key's whole value that is a map looking like a tag is stored as {"$map": {...}}. A JSON
// number without a fraction reads back as an integer.
//
// With a file path every change is written at once, atomically and with mode 0600 (under a WriteAside, off
// this thread; the destructor waits for those writes). A file that exists but
// cannot be read as a JSON object reads as empty and is renamed aside before the first write, never
// overwritten. Without a path the defaults live in memory only (tests, previews).
class Defaults : public QObject
{
    Q_OBJECT
public:
    explicit Defaults(QString filePath = {}, QObject* parent = nullptr);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/brambin/<domain>.json, e.g. domainPath("com.orvane.brambin").
    static QString domainPath(const QString& domain);
    static constexpr auto kDomain = "com.orvane.brambin";

    QString filePath() const { return m_path; }
    // When the file was found unreadable on creation: renames it aside now unless a write already did, and
    // answers where it is kept (its own place when it could not be moved). Nothing when it was read or missing.
    std::optional<QString> setAsideUnreadable();

    // The stored object, or an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }
    QVariantMap all() const { return m_values; }

    // Stores a value of one of the supported types; an invalid QVariant removes the key. Setting the value
    // the key already holds writes nothing and notifies nobody.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // While one exists, changes are kept in memory and the file is written once, when the last one ends: a
    // burst of settings (an import making a thousand folders) costs one durable write.
    class WriteHold
    {
    public:
        explicit WriteHold(Defaults& defaults) : m_defaults(defaults) { ++m_defaults.m_holds; }
        ~WriteHold();
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        Defaults& m_defaults;
    };

    // While one exists, changes are kept in memory; when the last one ends they are written off this thread, on a
    // thread of the defaults' own: for a change made often on the way of a user's action (a folder learned for a
    // site at each move), so that the file's write is not the action's. Changes that come while a write is under
    // way are written together once it is done. A write on this thread (any change made outside a WriteAside)
    // first waits for the one under way, so the file always ends with the newest values.
    class WriteAside
    {
    public:
        explicit WriteAside(Defaults& defaults) : m_defaults(defaults) { ++m_defaults.m_asides; }
        ~WriteAside();
        WriteAside(const WriteAside&) = delete;
        WriteAside& operator=(const WriteAside&) = delete;

    private:
        Defaults& m_defaults;
    };
    // Waits until every change is in the file (or its write failed).
    void flush();

    // The standard readings of a stored object, as the platform's defaults give them.
    // Boolean: false when absent; a non-zero number is true; a text is true when, after leading blanks, an
    // optional sign and leading zeros, it starts with Y, y, T, t or a digit 1-9 ("YES", "true", "1").
    bool boolValue(const QString& key) const;
    // Integer: the number (a double truncated), or the leading integer of a text; 0 otherwise.
    qint64 integerValue(const QString& key) const;
    // Text: a stored text, or a number written as text; nothing for other types or when absent.
    std::optional<QString> stringValue(const QString& key) const;
    // A list whose elements are all texts; nothing otherwise.
    std::optional<QStringList> stringListValue(const QString& key) const { return stringList(value(key)); }
    // The same reading of any stored object, e.g. a value inside a stored map.
    static std::optional<QStringList> stringList(const QVariant& stored);

    // True when the stored object is of that exact type.
    bool holdsBool(const QString& key) const;
    bool holdsInteger(const QString& key) const;

    static bool textIsTrue(const QString& text);

    // Encoding used by the file, exposed for tools and tests.
    static QByteArray encode(const QVariantMap& values);
    static std::optional<QVariantMap> decode(const QByteArray& bytes);

signals:
    void changed(const QString& key);

private:
    struct AsideWriter;

    void load();
    // Writes the values now, or off this thread (`aside`); held back while a hold or a WriteAside lasts.
    void write(bool aside = false);

    QString m_path;
    QVariantMap m_values;
    bool m_unreadable = false;      // the file is unreadable and still in its place
    bool m_foundUnreadable = false; // it was on creation
    QString m_keptAs;               // where it was renamed aside
    int m_holds = 0;
    bool m_heldWrite = false; // a change waits for the last hold to end
    int m_asides = 0;
    bool m_asideWrite = false; // a change waits for the last WriteAside to end
    std::unique_ptr<AsideWriter> m_aside;
};
