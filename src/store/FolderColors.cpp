/*
 * Maps the seven colours to their stored names, gives each folder a standard colour, and keeps the
 * user's picks in the defaults under one key. Picks are read once at construction and keyed by the
 * form-C folder name. Each change copies the map, edits the copy and hands it to assign, which
 * notifies only on a real difference but always writes the whole map and touches the settings
 * clock.
 */
#include "store/FolderColors.h"

#include "base/Defaults.h"
#include "store/FolderName.h"
#include "store/SettingsClock.h"

namespace {

struct ColorName
{
    FolderColor color;
    const char* name;
};

constexpr ColorName kNames[] = {
    {FolderColor::Blue, "blue"},   {FolderColor::Lavender, "lavender"}, {FolderColor::Rose, "rose"},
    {FolderColor::Mint, "mint"},   {FolderColor::Peach, "peach"},       {FolderColor::Butter, "butter"},
    {FolderColor::Slate, "slate"},
};

struct StandardColor
{
    const char* folder;
    FolderColor color;
};

// Every other name, "Business", "Shopping" and "Inbox" included, is butter.
constexpr StandardColor kStandard[] = {
    {"Dev", FolderColor::Blue},    {"News", FolderColor::Blue},    {"AI", FolderColor::Lavender},
    {"Design", FolderColor::Rose}, {"Reading", FolderColor::Mint}, {"Video", FolderColor::Peach},
    {"Other", FolderColor::Slate},
};

// Any value that is not text empties the whole result, while text that names no colour is kept.
// When two keys share a form-C name, the first in key order keeps its pick.
FolderColors::Picks readPicks(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    FolderColors::Picks picks;
    const QVariantMap map = stored.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
        picks.insert(it.key(), it.value().toString());
    }
    return FolderName::normalizedKeys(picks);
}

} // namespace

QString FolderColors::name(FolderColor color)
{
    for (const ColorName& row : kNames) {
        if (row.color == color)
            return QString::fromLatin1(row.name);
    }
    // Every enumerator has a row in kNames, so the loop returns for any valid colour.
    Q_UNREACHABLE();
}

std::optional<FolderColor> FolderColors::fromName(const QString& name)
{
    for (const ColorName& row : kNames) {
        if (name == QLatin1String(row.name))
            return row.color;
    }
    return std::nullopt;
}

FolderColor FolderColors::standard(const QString& folder)
{
    for (const StandardColor& row : kStandard) {
        if (folder == QLatin1String(row.folder))
            return row.color;
    }
    return FolderColor::Butter;
}

FolderColors::FolderColors(Defaults& defaults, SettingsClock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock),
      m_picked(readPicks(defaults.value(QString::fromLatin1(kKey))))
{}

FolderColor FolderColors::color(const QString& folder) const
{
    const auto it = m_picked.constFind(FolderName::normalized(folder));
    if (it != m_picked.cend()) {
        // A stored name that matches no colour falls back to the standard colour.
        if (const auto picked = fromName(it.value()))
            return *picked;
    }
    return standard(folder);
}

void FolderColors::set(FolderColor color, const QString& folder)
{
    Picks picks = m_picked;
    picks.insert(FolderName::normalized(folder), name(color));
    assign(std::move(picks));
}

void FolderColors::set(const QList<std::pair<QString, FolderColor>>& colors)
{
    Picks picks = m_picked;
    for (const auto& [folder, color] : colors)
        picks.insert(FolderName::normalized(folder), name(color));
    assign(std::move(picks));
}

// When both names normalise to the same key, forget drops the pick that set just made, so the
// folder shows its standard colour again.
void FolderColors::rename(const QString& from, const QString& to)
{
    set(color(from), to);
    forget(from);
}

void FolderColors::forget(const QString& folder)
{
    Picks picks = m_picked;
    picks.remove(FolderName::normalized(folder));
    assign(std::move(picks));
}

void FolderColors::replaceAll(const Picks& picks)
{
    // Normalising before the comparison means picks that differ only in the form of their keys
    // cause no write and no clock touch.
    Picks normalized = FolderName::normalizedKeys(picks);
    if (normalized == m_picked)
        return;
    assign(std::move(normalized));
}

void FolderColors::reset()
{
    assign({});
}

void FolderColors::assign(Picks picks)
{
    const bool changed = picks != m_picked;
    m_picked = std::move(picks);
    // The signal goes out before the write, so a slot reading the defaults directly still sees the
    // old map.
    if (changed)
        emit pickedChanged();
    QVariantMap stored;
    for (auto it = m_picked.cbegin(); it != m_picked.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_defaults.setValue(QString::fromLatin1(kKey), stored);
    m_clock.touch();
}
