/*
 * Holds the seven folder settings, each read from the defaults once at construction and normalised
 * to form C wherever it holds folder names. Every setter normalises its value and hands it to one
 * assign template. assign compares the values, notifies through the matching signal, writes the
 * value back under its key and touches the settings clock. replace applies only the settings that
 * differ, clear empties all seven, and note and sortChoices derive what filing reads.
 */
#include "store/FolderSettings.h"

#include "base/Defaults.h"
#include "store/FolderName.h"
#include "store/SettingsClock.h"

#include <QSet>

// Order matters: sortChoices offers the built-ins in this order before any custom folder.
const QStringList FolderSettings::builtIns = {
    QStringLiteral("Dev"),      QStringLiteral("Design"),  QStringLiteral("AI"),
    QStringLiteral("Business"), QStringLiteral("News"),    QStringLiteral("Video"),
    QStringLiteral("Shopping"), QStringLiteral("Reading"), QStringLiteral("Other")};

// Keyed by built-in name, so a renamed folder finds its note through folderRenames.
const FolderSettings::NameMap FolderSettings::builtInNotes = {
    {QStringLiteral("Dev"),
     QStringLiteral("programming, code repositories, developer docs, APIs, tools for engineers")},
    {QStringLiteral("Design"),
     QStringLiteral("UI and UX, visual design, typography, icons, inspiration, Figma, design systems")},
    {QStringLiteral("AI"),
     QStringLiteral("artificial intelligence, machine learning, language models, prompts, AI products")},
    {QStringLiteral("Business"), QStringLiteral("startups, marketing, finance, pricing, management, careers")},
    {QStringLiteral("News"), QStringLiteral("current events and news articles")},
    {QStringLiteral("Video"), QStringLiteral("videos, talks and courses to watch")},
    {QStringLiteral("Shopping"), QStringLiteral("products to buy, stores, deals")},
    {QStringLiteral("Reading"), QStringLiteral("long articles, essays and blog posts to read later")},
    {QStringLiteral("Other"), QStringLiteral("anything that clearly fits none of the other folders")},
};

namespace {

// One defaults key per setting, used both to read the setting at construction and to write it in
// assign.
constexpr auto kCustomFolders = "customFolders";
constexpr auto kFolderRenames = "folderRenames";
constexpr auto kDeletedBuiltIns = "deletedBuiltIns";
constexpr auto kFolderNotes = "folderNotes";
constexpr auto kSiteMoves = "siteMoves";
constexpr auto kImportedFolders = "importedFolders";
constexpr auto kAvoidFolders = "avoidFolders";

QStringList readNames(const Defaults& defaults, const char* key)
{
    // A missing value, or one that stringListValue cannot read as a list, gives an empty list.
    return defaults.stringListValue(QString::fromLatin1(key)).value_or(QStringList());
}

// A map is taken only when every value has the expected shape; one bad value empties the whole map.
template <typename Map, typename ReadValue> Map readMap(const Defaults& defaults, const char* key, ReadValue readValue)
{
    const QVariant stored = defaults.value(QString::fromLatin1(key));
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    Map out;
    const QVariantMap map = stored.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const auto value = readValue(it.value());
        if (!value)
            return {};
        // Keys are taken as stored; the constructor normalises them only for folderNotes, whose
        // keys are folder names.
        out.insert(it.key(), *value);
    }
    return out;
}

// Folder names in form C, wherever they stand in a setting.
FolderSettings::NameMap namedValues(FolderSettings::NameMap map)
{
    // Only the values are folder names here; folderRenames keys are built-in names and stay as
    // they are.
    for (QString& value : map)
        value = FolderName::normalized(value);
    return map;
}

FolderSettings::NameListMap namedLists(FolderSettings::NameListMap map)
{
    // Each list is normalised and loses names that become equal to an earlier one; the keys, site
    // keys or import sources, stay as they are.
    for (QStringList& names : map)
        names = FolderName::normalized(names);
    return map;
}

std::optional<QString> text(const QVariant& value)
{
    // Anything but a string is refused, which makes readMap drop the whole map.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The overload is chosen by the field's type in assign; maps become QVariantMaps keyed as in
// memory.
QVariant stored(const QStringList& value)
{
    return QVariant(value);
}

QVariant stored(const FolderSettings::NameMap& value)
{
    QVariantMap out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariant stored(const FolderSettings::NameListMap& value)
{
    QVariantMap out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace

FolderSettings::FolderSettings(Defaults& defaults, SettingsClock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock),
      m_customFolders(FolderName::normalized(readNames(defaults, kCustomFolders))),
      m_folderRenames(namedValues(readMap<NameMap>(defaults, kFolderRenames, text))),
      m_deletedBuiltIns(FolderName::normalized(readNames(defaults, kDeletedBuiltIns))),
      m_folderNotes(FolderName::normalizedKeys(readMap<NameMap>(defaults, kFolderNotes, text))),
      m_siteMoves(namedLists(readMap<NameListMap>(defaults, kSiteMoves, Defaults::stringList))),
      m_importedFolders(namedLists(readMap<NameListMap>(defaults, kImportedFolders, Defaults::stringList))),
      m_avoidFolders(FolderName::normalized(readNames(defaults, kAvoidFolders)))
{}

template <typename T>
void FolderSettings::assign(T& field, const T& value, const char* key, void (FolderSettings::*changed)())
{
    // Callers pass values already in form C, so a value that differs from the field only in
    // normalisation does not count as different.
    const bool different = field != value;
    field = value;
    // The signal fires before the write and the touch, so slots see the new field while the
    // defaults still hold the old value.
    if (different)
        emit(this->*changed)();
    m_defaults.setValue(QString::fromLatin1(key), stored(field));
    m_clock.touch();
}

void FolderSettings::setCustomFolders(const QStringList& value)
{
    assign(m_customFolders, FolderName::normalized(value), kCustomFolders, &FolderSettings::customFoldersChanged);
}

void FolderSettings::setFolderRenames(const NameMap& value)
{
    assign(m_folderRenames, namedValues(value), kFolderRenames, &FolderSettings::folderRenamesChanged);
}

void FolderSettings::setDeletedBuiltIns(const QStringList& value)
{
    assign(m_deletedBuiltIns, FolderName::normalized(value), kDeletedBuiltIns, &FolderSettings::deletedBuiltInsChanged);
}

void FolderSettings::setFolderNotes(const NameMap& value)
{
    assign(m_folderNotes, FolderName::normalizedKeys(value), kFolderNotes, &FolderSettings::folderNotesChanged);
}

void FolderSettings::setSiteMoves(const NameListMap& value)
{
    assign(m_siteMoves, namedLists(value), kSiteMoves, &FolderSettings::siteMovesChanged);
}

void FolderSettings::setImportedFolders(const NameListMap& value)
{
    assign(m_importedFolders, namedLists(value), kImportedFolders, &FolderSettings::importedFoldersChanged);
}

void FolderSettings::setAvoidFolders(const QStringList& value)
{
    assign(m_avoidFolders, FolderName::normalized(value), kAvoidFolders, &FolderSettings::avoidFoldersChanged);
}

FolderSetup FolderSettings::value() const
{
    return {m_customFolders, m_folderRenames,   m_deletedBuiltIns, m_folderNotes,
            m_siteMoves,     m_importedFolders, m_avoidFolders};
}

void FolderSettings::replace(const FolderSetup& value)
{
    // Each check compares the incoming value before normalisation with the stored form-C field. A
    // value that differs only in form is therefore assigned, written and touched, yet emits no
    // signal. Signals go out in the order of these checks.
    if (m_customFolders != value.customFolders)
        setCustomFolders(value.customFolders);
    if (m_folderRenames != value.folderRenames)
        setFolderRenames(value.folderRenames);
    if (m_deletedBuiltIns != value.deletedBuiltIns)
        setDeletedBuiltIns(value.deletedBuiltIns);
    if (m_folderNotes != value.folderNotes)
        setFolderNotes(value.folderNotes);
    if (m_siteMoves != value.siteMoves)
        setSiteMoves(value.siteMoves);
    if (m_importedFolders != value.importedFolders)
        setImportedFolders(value.importedFolders);
    if (m_avoidFolders != value.avoidFolders)
        setAvoidFolders(value.avoidFolders);
}

void FolderSettings::clear()
{
    // The setters are called without checks, so all seven are written and touched; only those that
    // held something emit.
    setCustomFolders({});
    setFolderRenames({});
    setDeletedBuiltIns({});
    setFolderNotes({});
    setSiteMoves({});
    setImportedFolders({});
    setAvoidFolders({});
}

QString FolderSettings::note(const QString& folder) const
{
    // The folder is looked up as given, so it has to be in form C to match the normalised keys.
    const auto written = m_folderNotes.constFind(folder);
    if (written != m_folderNotes.constEnd())
        return written.value();
    QString builtIn = folder;
    const NameMap& renames = m_folderRenames;
    // Takes the first built-in, in key order, whose user name is this folder; a name nobody
    // renamed to is taken as a built-in name itself.
    for (auto it = renames.begin(); it != renames.end(); ++it) {
        if (it.value() == folder) {
            builtIn = it.key();
            break;
        }
    }
    return FolderSettings::builtInNotes.value(builtIn);
}

QStringList FolderSettings::sortChoices() const
{
    QStringList choices;
    QSet<QString> seen; // with thousands of custom folders a search of the list for each would be quadratic
    const auto add = [&choices, &seen](const QString& name) {
        // One hash insert both tests and records the name: the set grows only for a name not seen
        // before.
        const qsizetype before = seen.size();
        seen.insert(name);
        if (seen.size() != before)
            choices.append(name);
    };
    // Example: Dev renamed to Code, Other deleted, and custom folders Code and Recipes gives Code,
    // Design, AI, Business, News, Video, Shopping, Reading, Recipes. The custom Code is dropped as
    // already seen.
    for (const QString& builtIn : FolderSettings::builtIns) {
        if (!m_deletedBuiltIns.contains(builtIn))
            add(m_folderRenames.value(builtIn, builtIn));
    }
    for (const QString& custom : m_customFolders)
        add(custom);
    return choices;
}
