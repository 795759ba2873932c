/*
 * Builds the General settings page as two groups of rows stacked at the top of a column, each row
 * ending in a control. Every control writes its Defaults key as soon as the user changes it. A
 * single refresh() pulls the four watched keys back into the controls, at construction and
 * whenever Defaults reports one of them changed. The sound and presence pickers remember the value
 * they last showed, so a value arriving through refresh is displayed without counting as a new
 * choice.
 */
#include "settings/view/GeneralSettings.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "capture/CaptureController.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "motion/SoundPlayer.h"
#include "settings/LoginItem.h"
#include "settings/LoginSwitch.h"
#include "settings/view/ShortcutControl.h"
#include "store/ToastTexts.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr auto& kGeneralPane = DS::Style::settingsPane;

// Defaults keys written by the controls; only a change to one of these four runs refresh().
const QString kShowBubble = QStringLiteral("showBubble");
const QString kPluckSound = QStringLiteral("pluckSound");
const QString kOpenInSource = QStringLiteral("openInSource");
const QString kPresence = QStringLiteral("appPresence");
// Used both as the menu entries and, by refresh(), as the button's text for the current choice, so
// the two always read alike.
const QString kFromSource = QStringLiteral("The browser I saved from");
const QString kDefaultBrowser = QStringLiteral("My default browser");

// Shared by sizeHint and paintEvent so the measured width matches the drawn text.
QFont menuFont()
{
    return Fonts::rounded(DS::Type::callout, QFont::Medium);
}

// The open-links menu's label: the choice and an up-down caret on a card-coloured rounded box, 28 high.
class OpenLinksButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    // Width is padding, text advance, gap, caret and padding again, rounded up: with padding 10,
    // gap 6 and caret 12, text 100.2 wide gives 138.2, so 139.
    QSize sizeHint() const override
    {
        return {int(std::ceil(kGeneralPane.menuPadding + QFontMetricsF(menuFont()).horizontalAdvance(text()) +
                              kGeneralPane.menuCaretGap + kGeneralPane.menuCaret + kGeneralPane.menuPadding)),
                kGeneralPane.menuHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        // Inset by half a pixel so the one-pixel border falls on pixel centres and is not clipped
        // at the widget's edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(look(DS::border), 1));
        painter.setBrush(look(DS::card));
        painter.drawRoundedRect(box, DS::Radius::barButton, DS::Radius::barButton);
        painter.setFont(menuFont());
        painter.setPen(look(DS::ink));
        painter.drawText(QRectF(kGeneralPane.menuPadding, 0, width() - kGeneralPane.menuPadding, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
        // The caret sits inside the right padding, vertically centred.
        DuoIcon::shared().paint(painter,
                                QRectF(width() - kGeneralPane.menuPadding - kGeneralPane.menuCaret,
                                       (height() - kGeneralPane.menuCaret) / 2.0, kGeneralPane.menuCaret,
                                       kGeneralPane.menuCaret),
                                QStringLiteral("caret-up-down-bold"), look(DS::muted));
    }
};

// Both pickers on the page share the pane's segment height.
DSSegmented* picker(QList<DSSegmented::Option> options, const QString& value, const ControlKit& kit)
{
    auto* control = new DSSegmented(std::move(options), value, kit);
    control->setItemHeight(kGeneralPane.segmentHeight);
    return control;
}

} // namespace

GeneralSettings::GeneralSettings(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    Defaults& defaults = m_services.defaults;
    const ControlKit& kit = m_services.kit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_plucking = new SettingsGroup(QStringLiteral("Plucking"));
    m_plucking->setObjectName(QStringLiteral("plucking"));
    auto* pluck = new SettingsRow(QStringLiteral("hand-grabbing-duotone"), TilePaint::Sky,
                                  QStringLiteral("Pluck this tab"), QStringLiteral("Saves the tab you're looking at"));
    // Without a capture controller the row has no trailing control and keeps its usual subtitle.
    if (m_services.capture) {
        m_shortcut = new ShortcutControl(*m_services.capture, m_services.notice, kit, m_services.scheduler);
        m_shortcut->setObjectName(QStringLiteral("shortcut"));
        pluck->setTrailing(m_shortcut);
        // Where Brambin cannot set the shortcut, the row says what the user does instead.
        CaptureController* capture = m_services.capture;
        // Taken before any advice is applied, so an empty advice restores the original subtitle.
        const QString usual = pluck->subtitle();
        auto advise = [pluck, capture, usual] {
            const QString advice = capture->shortcutAdvice();
            pluck->setSubtitle(advice.isEmpty() ? usual : advice);
        };
        connect(capture, &CaptureController::shortcutChanged, pluck, advise);
        connect(capture, &CaptureController::shortcutProblemChanged, pluck, advise);
        // Run once now so a problem present before the page opened is shown.
        advise();
    }
    m_plucking->addRow(pluck);
    auto* bubble = new SettingsRow(QStringLiteral("bell-ringing-duotone"), TilePaint::Mint,
                                   QStringLiteral("Show a little bubble"), QStringLiteral("Uses your tray icon"));
    bubble->setChip(ToastTexts::plucked(), [&defaults] { return Prefs::menuIconName(defaults); });
    m_bubble = new DSToggle(Prefs::showBubble(defaults), kit);
    m_bubble->setObjectName(QStringLiteral("bubbleToggle"));
    m_bubble->setAccessibleName(bubble->title());
    bubble->setTrailing(m_bubble);
    m_plucking->addRow(bubble);
    auto* sound = new SettingsRow(QStringLiteral("speaker-high-duotone"), TilePaint::Peach,
                                  QStringLiteral("Pluck sound"), QStringLiteral("A tiny cheer when a link lands"));
    // Seeded before the picker is made, so the selection guard below treats the initial value as
    // already shown.
    m_soundShown = Prefs::pluckSound(defaults);
    m_sound = picker({{"off", "Off"}, {"plip", "Plip"}, {"pop", "Pop"}, {"reel", "Reel"}}, m_soundShown, kit);
    m_sound->setObjectName(QStringLiteral("soundPicker"));
    sound->setTrailing(m_sound);
    m_plucking->addRow(sound);
    column->addWidget(m_plucking);

    m_everyday = new SettingsGroup(QStringLiteral("Everyday"));
    m_everyday->setObjectName(QStringLiteral("everyday"));
    m_presenceRow =
        new SettingsRow(QStringLiteral("desktop-duotone"), TilePaint::Sky, QStringLiteral("Show Brambin in"));
    m_presenceRow->setObjectName(QStringLiteral("presenceRow"));
    m_presenceShown = Prefs::presence(defaults);
    // The stored values are menubar, both and dock; refresh() compares against dock to show the
    // taskbar hint.
    m_presence = picker({{"menubar", "Tray"}, {"both", "Taskbar & tray"}, {"dock", "Taskbar"}}, m_presenceShown, kit);
    m_presence->setObjectName(QStringLiteral("presencePicker"));
    m_presenceRow->setTrailing(m_presence);
    m_everyday->addRow(m_presenceRow);
    auto* login = new SettingsRow(QStringLiteral("rocket-launch-duotone"), TilePaint::Butter,
                                  QStringLiteral("Open at login"), QStringLiteral("Ready before your first tab"));
    // Read from the desktop once, when the page is made; afterwards it follows the switch.
    m_login = new DSToggle(m_services.loginItem && m_services.loginItem->status() == LoginItem::Status::Enabled, kit);
    m_login->setObjectName(QStringLiteral("login"));
    m_login->setAccessibleName(login->title());
    login->setTrailing(m_login);
    m_everyday->addRow(login);
    auto* links =
        new SettingsRow(QStringLiteral("app-window-duotone"), TilePaint::Rose, QStringLiteral("Open links in"),
                        QStringLiteral("Where saved links go when you click them"));
    m_openLinks = new OpenLinksButton;
    m_openLinks->setObjectName(QStringLiteral("openLinks"));
    m_openLinks->setCursor(Qt::PointingHandCursor);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("openLinksMenu"));
    // The actions only write the key; the button's label changes when Defaults reports
    // kOpenInSource changed and refresh() runs.
    m_menu->addAction(kFromSource, this, [&defaults] { defaults.setValue(kOpenInSource, true); });
    m_menu->addAction(kDefaultBrowser, this, [&defaults] { defaults.setValue(kOpenInSource, false); });
    connect(m_openLinks, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_openLinks->mapToGlobal(QPoint(0, m_openLinks->height()))); });
    links->setTrailing(m_openLinks);
    m_everyday->addRow(links);
    column->addWidget(m_everyday);
    column->addStretch(1);

    connect(m_bubble, &QAbstractButton::toggled, this, [&defaults](bool on) { defaults.setValue(kShowBubble, on); });
    // refresh() updates m_soundShown before setting the selection, so if that emits
    // selectionChanged the guard drops it; only a new user choice saves the key and plays its
    // sound once.
    connect(m_sound, &DSSegmented::selectionChanged, this, [this](const QString& value) {
        if (value == m_soundShown)
            return;
        m_soundShown = value;
        m_services.defaults.setValue(kPluckSound, value);
        m_services.sounds.play(SoundPlayer::named(value));
    });
    connect(m_presence, &DSSegmented::selectionChanged, this, [this](const QString& value) {
        if (value == m_presenceShown)
            return;
        m_presenceShown = value;
        m_services.defaults.setValue(kPresence, value);
        // Applies the new presence through the optional callback, then refreshes so the row's
        // taskbar hint follows the choice.
        if (m_services.updateTaskbarPresence)
            m_services.updateTaskbarPresence();
        refresh();
    });
    connect(m_login, &QAbstractButton::toggled, this, [this](bool requested) {
        // The toggle shows the state LoginSwitch::change returns, not the request; with no
        // LoginItem it is false. If a request to turn on comes back false, the toggle is set off
        // with signals blocked, so this slot does not run again.
        bool on = false;
        if (m_services.loginItem)
            on = LoginSwitch::change(*m_services.loginItem, m_services.notice, requested);
        if (on != m_login->isOn()) {
            const QSignalBlocker quiet(m_login);
            m_login->setOn(on);
        }
    });
    // Changes to any other key leave the page untouched.
    connect(&defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == kShowBubble || key == kPluckSound || key == kOpenInSource || key == kPresence)
            refresh();
    });
    refresh();
}

void GeneralSettings::refresh()
{
    const Defaults& defaults = m_services.defaults;
    // Touched only when it differs, and with signals blocked, so showing an outside change does
    // not write the key back through the toggled slot.
    if (m_bubble->isOn() != Prefs::showBubble(defaults)) {
        const QSignalBlocker quiet(m_bubble);
        m_bubble->setOn(Prefs::showBubble(defaults));
    }
    // A change made elsewhere is shown, and is not a choice here: it plays and applies nothing.
    m_soundShown = Prefs::pluckSound(defaults);
    m_sound->setSelection(m_soundShown);
    m_presenceShown = Prefs::presence(defaults);
    m_presence->setSelection(m_presenceShown);
    // Only the taskbar-only choice shows the platform's taskbar hint; the others clear the
    // subtitle.
    m_presenceRow->setSubtitle(m_presenceShown == QLatin1String("dock") ? m_services.sentences.taskbarHint : QString());
    m_openLinks->setText(Prefs::openInSource(defaults) ? kFromSource : kDefaultBrowser);
    // The button's size hint depends on its text width, so the layout must ask again after the
    // label changes.
    m_openLinks->updateGeometry();
}
