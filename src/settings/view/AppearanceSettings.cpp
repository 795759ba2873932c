/*
 * Builds the Appearance page's three settings groups and keeps every control in step with the
 * stored settings. A table of Readings says how each segmented picker's key reads from Defaults:
 * as stored text with a default, or as a Boolean shown as one of two option values. Pickers and
 * toggles write to Defaults as soon as the user changes them, and are kept in hashes by key so
 * that refresh, connected to Defaults::changed, can set the matching control from the new stored
 * value without writing it back. The theme is applied only from refresh, so only when its stored
 * value changes.
 */
#include "settings/view/AppearanceSettings.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "capture/Toast.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "settings/AccentPicker.h"
#include "settings/view/AccentSwatches.h"
#include "store/ToastTexts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// How a setting reads as a picker's value: a text as stored (its value when absent), or a Boolean shown as
// one of two values.
struct Reading
{
    // The value used when the key is absent; for a Boolean setting it is also compared with
    // whenTrue to decide the default state.
    QString absent;
    QString whenTrue; // set for a Boolean setting
    QString whenFalse;

    // Whether a setting is Boolean is taken from whenTrue alone, so a text setting must leave
    // whenTrue empty.
    bool boolean() const { return !whenTrue.isEmpty(); }
    QString read(const Defaults& defaults, const QString& key) const
    {
        if (!boolean())
            return defaults.stringValue(key).value_or(absent);
        // A stored Boolean wins; otherwise the default is on exactly when absent equals whenTrue.
        // For example, foldersAsGrid with nothing stored: "grid" == "grid", so it reads "grid";
        // compactRows with nothing stored: "comfortable" != "compact", so it reads "comfortable".
        // A stored value that is not a Boolean is treated like an absent one.
        const bool on = defaults.holdsBool(key) ? defaults.boolValue(key) : absent == whenTrue;
        return on ? whenTrue : whenFalse;
    }
    // The inverse of read: a Boolean setting stores true only for the whenTrue option (compactRows
    // stores "compact" as true and "comfortable" as false); a text setting stores the option value
    // as a string.
    QVariant stored(const QString& value) const { return boolean() ? QVariant(value == whenTrue) : QVariant(value); }
};

// Built once, on first call, as a function-local static and shared by every picker and by refresh;
// keys not in the table yield a default-constructed Reading, which reads as a text setting with an
// empty default.
const QHash<QString, Reading>& readings()
{
    static const QHash<QString, Reading> table{
        {QStringLiteral("theme"), {QStringLiteral("system"), {}, {}}},
        {QStringLiteral("menuIcon"), {QStringLiteral("hand"), {}, {}}},
        {QStringLiteral("toastStyle"), {QStringLiteral("liquid"), {}, {}}},
        {QStringLiteral("foldersAsGrid"), {QStringLiteral("grid"), QStringLiteral("grid"), QStringLiteral("list")}},
        {QStringLiteral("compactRows"),
         {QStringLiteral("comfortable"), QStringLiteral("compact"), QStringLiteral("comfortable")}},
    };
    return table;
}

// On unless stored as the Boolean false.
bool switchOn(const Defaults& defaults, const QString& key)
{
    return !defaults.holdsBool(key) || defaults.boolValue(key);
}

} // namespace

// The AccentPicker is made in the initialiser list with the page as its Qt parent, so it exists
// before the swatches below are built on it.
AppearanceSettings::AppearanceSettings(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_accent(new AccentPicker(services.defaults, services.kit.motion, services.scheduler, this))
{
    Defaults& defaults = m_services.defaults;
    const ControlKit& kit = m_services.kit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Groups are recorded in m_groups in the order they are added, which is the order groups()
    // hands them back.
    const auto addGroup = [&](const QString& title) {
        auto* group = new SettingsGroup(title);
        column->addWidget(group);
        m_groups.append(group);
        return group;
    };
    const auto addRow = [&](SettingsGroup* group, const char* icon, TilePaint paint, const QString& title,
                            const QString& subtitle, QWidget* control) {
        auto* row = new SettingsRow(QString::fromLatin1(icon), paint, title, subtitle);
        row->setTrailing(control);
        group->addRow(row);
        return row;
    };
    // The initial selection comes from the setting's Reading, so an absent key shows its default
    // option. The handler reads the store again and writes only when the chosen value differs from
    // what it reads, so selecting the value already stored causes no write.
    const auto addPicker = [&](const QString& key, QList<DSSegmented::Option> options,
                               const QHash<QString, QString>& icons = {}) {
        const Reading& reading = readings()[key];
        auto* control = new DSSegmented(std::move(options), reading.read(defaults, key), kit);
        control->setItemHeight(24);
        control->setIcons(icons);
        connect(control, &DSSegmented::selectionChanged, this, [this, key](const QString& value) {
            const Reading& r = readings()[key];
            if (value != r.read(m_services.defaults, key))
                m_services.defaults.setValue(key, r.stored(value));
        });
        m_pickers.insert(key, control);
        return control;
    };
    // The switch starts from switchOn, so a setting never stored shows as on; every toggle writes
    // the new Boolean with no comparison, which is why refresh blocks this signal while it moves
    // the switch itself.
    const auto addToggle = [&](const QString& key, const QString& name) {
        auto* control = new DSToggle(switchOn(defaults, key), kit);
        control->setAccessibleName(name);
        connect(control, &QAbstractButton::toggled, this,
                [this, key](bool on) { m_services.defaults.setValue(key, on); });
        m_toggles.insert(key, control);
        return control;
    };

    SettingsGroup* look = addGroup(QStringLiteral("Look"));
    addRow(look, "circle-half-duotone", TilePaint::Sky, QStringLiteral("Theme"),
           QStringLiteral("System follows your desktop's light and dark setting"),
           addPicker(QStringLiteral("theme"), {{"light", "Light"}, {"dark", "Dark"}, {"system", "System"}},
                     {{"light", "sun-duotone"}, {"dark", "moon-duotone"}, {"system", "desktop-duotone"}}));
    m_swatches = new AccentSwatches(*m_accent, kit);
    m_swatches->setObjectName(QStringLiteral("swatches"));
    addRow(look, "palette-duotone", TilePaint::Rose, QStringLiteral("Accent colour"),
           QStringLiteral("Buttons, selections and the toggle you just flipped"), m_swatches);
    addRow(look, "app-window-duotone", TilePaint::Sky, QStringLiteral("Tray icon"),
           QStringLiteral("What sits next to your clock"),
           addPicker(QStringLiteral("menuIcon"), {{"hand", "Hand"}, {"fish", "Fish"}, {"bookmark", "Bookmark"}},
                     {{"hand", "hand-grabbing-duotone"},
                      {"fish", "fish-simple-duotone"},
                      {"bookmark", "bookmark-simple-duotone"}}));

    SettingsGroup* motion = addGroup(QStringLiteral("Motion"));
    addRow(motion, "sparkle-duotone", TilePaint::Lavender, QStringLiteral("Animations"),
           m_services.sentences.animationsDetail,
           addToggle(QStringLiteral("animations"), QStringLiteral("Animations")));
    // A container for two controls in one row's trailing slot: the style picker and the Preview
    // button beside it, separated by the inset spacing.
    auto* bubble = new QWidget;
    auto* bubbleRow = new QHBoxLayout(bubble);
    bubbleRow->setContentsMargins(0, 0, 0, 0);
    bubbleRow->setSpacing(DS::Space::inset);
    bubbleRow->addWidget(
        addPicker(QStringLiteral("toastStyle"), {{"liquid", "Liquid notch"}, {"classic", "Classic card"}}));
    m_preview = new DSButton(QStringLiteral("Preview"), {}, false, false, kit);
    m_preview->setObjectName(QStringLiteral("previewButton"));
    bubbleRow->addWidget(m_preview);
    addRow(motion, "hand-grabbing-duotone", TilePaint::Sky, QStringLiteral("Pluck bubble"),
           QStringLiteral("How “%1” appears").arg(ToastTexts::plucked()), bubble);
    // Preview reads menuIcon straight from Defaults, with the same "hand" default as the readings
    // table, so the sample toast shows the tray icon currently chosen; the empty callable passed
    // last does nothing.
    connect(m_preview, &QAbstractButton::clicked, this, [this] {
        const QString icon =
            m_services.defaults.stringValue(QStringLiteral("menuIcon")).value_or(QStringLiteral("hand"));
        m_services.toast.show(
            {Prefs::iconName(icon), ToastTexts::plucked(), QStringLiteral("This is how it looks"), [] {}});
    });

    SettingsGroup* library = addGroup(QStringLiteral("Library"));
    addRow(library, "folders-duotone", TilePaint::Lavender, QStringLiteral("Show folders as"),
           QStringLiteral("How All folders opens"),
           addPicker(QStringLiteral("foldersAsGrid"), {{"grid", "Grid"}, {"list", "List"}},
                     {{"grid", "squares-four-duotone"}, {"list", "list-bullets-duotone"}}));
    addRow(library, "rows-duotone", TilePaint::Mint, QStringLiteral("Row size"),
           QStringLiteral("Compact fits about a third more links"),
           addPicker(QStringLiteral("compactRows"), {{"comfortable", "Comfortable"}, {"compact", "Compact"}}));
    addRow(library, "image-duotone", TilePaint::Sky, QStringLiteral("Link previews"),
           QStringLiteral("Each page's preview image and summary, fetched from its site"),
           addToggle(QStringLiteral("linkPreviews"), QStringLiteral("Link previews")));
    addRow(library, "eye-duotone", TilePaint::Peach, QStringLiteral("Show site icons"),
           QStringLiteral("Fetched from each site; off keeps the list quieter"),
           addToggle(QStringLiteral("showSiteIcons"), QStringLiteral("Show site icons")));
    addRow(library, "eye-closed-duotone", TilePaint::Butter, QStringLiteral("Highlight unread links"),
           QStringLiteral("Links you haven't opened stay bold, like unread mail"),
           addToggle(QStringLiteral("showUnreadDots"), QStringLiteral("Highlight unread links")));
    // The stretch takes up spare height so the groups stay packed at the top.
    column->addStretch(1);

    // Connected only after every control exists, so refresh finds each key's control in m_pickers
    // or m_toggles.
    connect(&defaults, &Defaults::changed, this, &AppearanceSettings::refresh);
}

// Runs with the key of each changed setting, including keys this page does not show; both hash
// lookups return null for those.
void AppearanceSettings::refresh(const QString& key)
{
    const Defaults& defaults = m_services.defaults;
    // Applied on every later change of the stored theme, never merely because the page was shown.
    if (key == QLatin1String("theme"))
        Prefs::applyTheme(defaults, m_services.theme);
    // The picker is set from the same Reading used to build it, so a Boolean change elsewhere
    // shows as the matching option.
    if (DSSegmented* control = m_pickers.value(key))
        control->setSelection(readings()[key].read(defaults, key));
    // The switch is moved only when it disagrees with the store, and under a QSignalBlocker so its
    // toggled handler does not write the same value back into Defaults.
    if (DSToggle* control = m_toggles.value(key); control && control->isOn() != switchOn(defaults, key)) {
        const QSignalBlocker quiet(control);
        control->setOn(switchOn(defaults, key));
    }
}
