/*
 * Reads and writes GNOME's custom keyboard shortcuts through GSettings, where one key of the
 * media-keys schema lists the paths in use and each path holds an entry with a name, a command and
 * a binding. Lookups walk the listed paths to find the entry that runs a given command. Binding
 * reuses that entry or picks the first free customN path, writes the three fields in one batch,
 * adds a new path to the list and syncs. The static helpers turn an XDG trigger into GNOME's
 * binding form and a binding into display key names. Each GSettings object is held in a unique_ptr
 * that unrefs it.
 */
#include "platform/linux/GnomeCustomShortcuts.h"

#include <QStringList>
#include <memory>
#include <vector>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr auto kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr auto kListKey = "custom-keybindings";
constexpr auto kEntrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// Where GNOME's own settings panel puts the shortcuts it adds: customN under this folder.
constexpr auto kEntryFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// Every public entry point calls this (through available) before any g_settings_new, because GLib
// treats a schema that is not installed as a fatal error.
bool schemaInstalled(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE also searches the parent sources, so schemas installed system-wide are found as well.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

QStringList paths(GSettings* list)
{
    QStringList found;
    // GLib returns a newly allocated, null-terminated array that g_strfreev frees below; the loop
    // also stops on a null array.
    gchar** values = g_settings_get_strv(list, kListKey);
    for (gchar** value = values; value && *value; ++value)
        found.append(QString::fromUtf8(*value));
    g_strfreev(values);
    return found;
}

Settings entry(const QString& path)
{
    // The temporary QByteArray lives until the end of the full expression, so the pointer stays
    // valid for the call.
    return Settings(g_settings_new_with_path(kEntrySchema, path.toUtf8().constData()));
}

QString text(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    const QString result = QString::fromUtf8(value);
    g_free(value);
    return result;
}

// The path in use whose entry runs `command`; empty when none does.
QString pathRunning(GSettings* list, const QString& command)
{
    for (const QString& path : paths(list)) {
        // GSettings accepts only paths that end in a slash, so any other entry in the list is
        // skipped rather than opened.
        if (path.endsWith(QLatin1Char('/')) && text(entry(path).get(), "command") == command)
            return path;
    }
    return {};
}

} // namespace

bool GnomeCustomShortcuts::available()
{
    return schemaInstalled(kListSchema) && schemaInstalled(kEntrySchema);
}

std::optional<QString> GnomeCustomShortcuts::bindingFor(const QString& command) const
{
    if (!available())
        return std::nullopt;
    const Settings list(g_settings_new(kListSchema));
    const QString path = pathRunning(list.get(), command);
    if (path.isEmpty())
        return std::nullopt;
    const QString binding = text(entry(path).get(), "binding");
    // An entry that runs the command but has an empty binding counts as no shortcut.
    if (binding.isEmpty())
        return std::nullopt;
    return binding;
}

bool GnomeCustomShortcuts::bind(const QString& name, const QString& command, const QString& binding)
{
    if (!available() || command.isEmpty() || binding.isEmpty())
        return false;
    const Settings list(g_settings_new(kListSchema));
    QStringList inUse = paths(list.get());
    QString path = pathRunning(list.get(), command);
    if (path.isEmpty()) {
        // The first customN no entry in use has, as GNOME's own panel picks it.
        for (int n = 0; path.isEmpty(); ++n) {
            const QString candidate = QLatin1String(kEntryFolder) + QStringLiteral("custom%1/").arg(n);
            if (!inUse.contains(candidate))
                path = candidate;
        }
    }
    const Settings added = entry(path);
    // Both keys are checked before anything is written.
    if (!g_settings_is_writable(added.get(), "binding") || !g_settings_is_writable(list.get(), kListKey))
        return false;
    // In delay mode the three writes are held back, and apply commits them together.
    g_settings_delay(added.get());
    g_settings_set_string(added.get(), "name", name.toUtf8().constData());
    g_settings_set_string(added.get(), "command", command.toUtf8().constData());
    g_settings_set_string(added.get(), "binding", binding.toUtf8().constData());
    g_settings_apply(added.get());
    // A reused path is already listed, so only a new path is appended.
    if (!inUse.contains(path)) {
        inUse.append(path);
        // The UTF-8 copies are stored first and their pointers taken in a second loop, so no
        // reallocation can invalidate them. The trailing nullptr ends the array as
        // g_settings_set_strv requires.
        std::vector<QByteArray> bytes;
        std::vector<const gchar*> values;
        for (const QString& each : inUse)
            bytes.push_back(each.toUtf8());
        for (const QByteArray& each : bytes)
            values.push_back(each.constData());
        values.push_back(nullptr);
        if (!g_settings_set_strv(list.get(), kListKey, values.data()))
            return false;
    }
    // Written through to the desktop's settings store before the answer.
    g_settings_sync();
    return true;
}

QStringList GnomeCustomShortcuts::keysOfBinding(const QString& binding)
{
    // Both <Control> and <Primary> show as Ctrl, and matching ignores case.
    static const std::pair<QLatin1String, QLatin1String> kModifiers[] = {
        {QLatin1String("<Control>"), QLatin1String("Ctrl")}, {QLatin1String("<Primary>"), QLatin1String("Ctrl")},
        {QLatin1String("<Alt>"), QLatin1String("Alt")},      {QLatin1String("<Shift>"), QLatin1String("Shift")},
        {QLatin1String("<Super>"), QLatin1String("Super")},
    };
    QStringList keys;
    QString rest = binding;
    // For example, "<Control><Shift>d" yields Ctrl and Shift, then the remaining "d" becomes "D".
    // An unknown modifier such as "<Hyper>" keeps its bare name, and a '<' with no '>' stops the
    // scan, leaving the rest as the key.
    while (rest.startsWith(QLatin1Char('<'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('>'));
        if (end < 0)
            break;
        const QString modifier = rest.left(end + 1);
        QString name = modifier.mid(1, modifier.size() - 2);
        for (const auto& [written, shown] : kModifiers)
            if (modifier.compare(written, Qt::CaseInsensitive) == 0)
                name = shown;
        keys << name;
        rest = rest.mid(end + 1);
    }
    if (!rest.isEmpty())
        keys << (rest.size() == 1 ? rest.toUpper() : rest);
    // A binding of only modifiers, such as "<Control>", leaves nothing for the key and gives an
    // empty list.
    return rest.isEmpty() ? QStringList() : keys;
}

QString GnomeCustomShortcuts::bindingFromTrigger(const QString& trigger)
{
    // For example, "CTRL+SHIFT+d" splits into CTRL, SHIFT and d and gives "<Control><Shift>d". An
    // empty trigger or a trailing '+' leaves an empty last part and gives empty. Modifier names
    // match only in upper case.
    const QStringList parts = trigger.split(QLatin1Char('+'));
    if (trigger.isEmpty() || parts.last().isEmpty())
        return {};
    QString binding;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& modifier = parts.at(i);
        if (modifier == QLatin1String("CTRL"))
            binding += QStringLiteral("<Control>");
        else if (modifier == QLatin1String("ALT"))
            binding += QStringLiteral("<Alt>");
        else if (modifier == QLatin1String("SHIFT"))
            binding += QStringLiteral("<Shift>");
        else if (modifier == QLatin1String("LOGO"))
            binding += QStringLiteral("<Super>");
        else
            return {};
    }
    return binding + parts.last();
}
