#pragma once

#include <QDateTime>
#include <QString>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

// Optional values that take less room than std::optional, which adds a flag and its padding to the value (32
// bytes for a QString of 24, 16 for a QDateTime or a qint64).
//
// PackedOptional keeps the optional in the value's own bytes: one value of the type stands for "absent", so the
// optional is no bigger than the value. It reads and writes as std::optional does. `Rule` says which value means
// absent and how a value given is kept:
//   static T absent();                 the value that stands for "absent"
//   static bool holds(const T&);       false only for the absent value
//   static T kept(T value);            what a present `value` is kept as: never the absent value
template <typename T, typename Rule> class PackedOptional
{
    // What converts to a value, as std::optional takes it: anything T is made from but the optionals themselves.
    template <typename U>
    static constexpr bool Value =
        std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, PackedOptional> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>;

public:
    using value_type = T;

    PackedOptional() noexcept(noexcept(Rule::absent())) : m_value(Rule::absent()) {}
    PackedOptional(std::nullopt_t) noexcept(noexcept(Rule::absent())) : m_value(Rule::absent()) {}
    template <typename U = T>
    requires Value<U> PackedOptional(U&& value) : m_value(Rule::kept(T(std::forward<U>(value)))) {}
    PackedOptional(const std::optional<T>& other) : m_value(other ? Rule::kept(*other) : Rule::absent()) {}
    PackedOptional(std::optional<T>&& other) : m_value(other ? Rule::kept(std::move(*other)) : Rule::absent()) {}

    PackedOptional& operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }
    template <typename U = T>
    requires Value<U> PackedOptional& operator=(U&& value)
    {
        m_value = Rule::kept(T(std::forward<U>(value)));
        return *this;
    }
    PackedOptional& operator=(const std::optional<T>& other)
    {
        m_value = other ? Rule::kept(*other) : Rule::absent();
        return *this;
    }
    PackedOptional& operator=(std::optional<T>&& other)
    {
        m_value = other ? Rule::kept(std::move(*other)) : Rule::absent();
        return *this;
    }

    operator std::optional<T>() const&
    {
        if (!has_value())
            return std::nullopt;
        return m_value;
    }
    operator std::optional<T>() &&
    {
        if (!has_value())
            return std::nullopt;
        return std::move(m_value);
    }

    bool has_value() const noexcept { return Rule::holds(m_value); }
    explicit operator bool() const noexcept { return has_value(); }

    // A change through these that leaves the value absent (a text cleared to null) leaves the field absent.
    const T& operator*() const noexcept { return m_value; }
    T& operator*() noexcept { return m_value; }
    const T* operator->() const noexcept { return &m_value; }
    T* operator->() noexcept { return &m_value; }
    const T& value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }
    template <typename U> T value_or(U&& fallback) const
    {
        return has_value() ? m_value : T(std::forward<U>(fallback));
    }

    void reset() { m_value = Rule::absent(); }
    template <typename... Args> const T& emplace(Args&&... args)
    {
        m_value = Rule::kept(T(std::forward<Args>(args)...));
        return m_value;
    }

    friend bool operator==(const PackedOptional& a, const PackedOptional& b)
    {
        const bool has = a.has_value();
        return has == b.has_value() && (!has || a.m_value == b.m_value);
    }
    friend bool operator==(const PackedOptional& a, std::nullopt_t) { return !a.has_value(); }
    template <typename U>
    requires(!std::is_same_v<U, PackedOptional> && !std::is_same_v<U, std::nullopt_t> &&
             !std::is_same_v<U, std::optional<T>>) friend bool
    operator==(const PackedOptional& a, const U& value)
    {
        return a.has_value() && a.m_value == value;
    }
    friend bool operator==(const PackedOptional& a, const std::optional<T>& b)
    {
        const bool has = a.has_value();
        return has == b.has_value() && (!has || a.m_value == *b);
    }

private:
    T m_value;
};

namespace PackedRules {

// Absent is the null string; a present text, empty included, is never null.
struct Text
{
    static QString absent() noexcept { return QString(); }
    static bool holds(const QString& text) noexcept { return !text.isNull(); }
    static QString kept(QString text)
    {
        // An empty text that is not null, with nothing allocated.
        if (text.isNull())
            return QString(QLatin1StringView(""));
        return text;
    }
};

// Absent is the invalid date; every date stored is valid (the readers refuse any other), so an invalid date
// given is no date.
struct Date
{
    static QDateTime absent() noexcept { return QDateTime(); }
    static bool holds(const QDateTime& date) noexcept { return date.isValid(); }
    static QDateTime kept(QDateTime date) { return date; }
};

} // namespace PackedRules

using OptionalText = PackedOptional<QString, PackedRules::Text>;
using OptionalDate = PackedOptional<QDateTime, PackedRules::Date>;

static_assert(sizeof(OptionalText) == sizeof(QString));
static_assert(sizeof(OptionalDate) == sizeof(QDateTime));

Q_DECLARE_TYPEINFO(OptionalText, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(OptionalDate, Q_RELOCATABLE_TYPE);

// An optional 64-bit integer in nine bytes aligned to one, so that it can sit in the padding beside other small
// fields: every value is a possible one, so presence takes a byte of its own. Read by value.
class OptionalInteger
{
public:
    using value_type = qint64;

    OptionalInteger() noexcept = default;
    OptionalInteger(std::nullopt_t) noexcept {}
    OptionalInteger(qint64 value) noexcept { set(value); }
    OptionalInteger(const std::optional<qint64>& other) noexcept
    {
        if (other)
            set(*other);
    }

    OptionalInteger& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }
    OptionalInteger& operator=(qint64 value) noexcept
    {
        set(value);
        return *this;
    }
    OptionalInteger& operator=(const std::optional<qint64>& other) noexcept
    {
        if (other)
            set(*other);
        else
            reset();
        return *this;
    }

    operator std::optional<qint64>() const noexcept
    {
        if (!m_present)
            return std::nullopt;
        return get();
    }

    bool has_value() const noexcept { return m_present; }
    explicit operator bool() const noexcept { return m_present; }
    qint64 operator*() const noexcept { return get(); }
    qint64 value() const
    {
        if (!m_present)
            throw std::bad_optional_access();
        return get();
    }
    qint64 value_or(qint64 fallback) const noexcept { return m_present ? get() : fallback; }
    void reset() noexcept
    {
        std::memset(m_bytes, 0, sizeof m_bytes);
        m_present = false;
    }
    qint64 emplace(qint64 value) noexcept
    {
        set(value);
        return value;
    }

    friend bool operator==(const OptionalInteger& a, const OptionalInteger& b) noexcept
    {
        return a.m_present == b.m_present && (!a.m_present || a.get() == b.get());
    }
    friend bool operator==(const OptionalInteger& a, std::nullopt_t) noexcept { return !a.m_present; }
    friend bool operator==(const OptionalInteger& a, qint64 value) noexcept { return a.m_present && a.get() == value; }
    friend bool operator==(const OptionalInteger& a, const std::optional<qint64>& b) noexcept
    {
        return a.m_present == b.has_value() && (!a.m_present || a.get() == *b);
    }

private:
    qint64 get() const noexcept
    {
        qint64 value;
        std::memcpy(&value, m_bytes, sizeof value);
        return value;
    }
    void set(qint64 value) noexcept
    {
        std::memcpy(m_bytes, &value, sizeof value);
        m_present = true;
    }

    unsigned char m_bytes[sizeof(qint64)] = {};
    bool m_present = false;
};

static_assert(sizeof(OptionalInteger) == 9 && alignof(OptionalInteger) == 1);
Q_DECLARE_TYPEINFO(OptionalInteger, Q_PRIMITIVE_TYPE);
