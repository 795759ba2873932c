/*
 * Builds the AI settings page from the shared services: the sorting group always, and the
 * assistants and abilities groups only when an endpoint server is given. Each refresh method reads
 * current state from the stored settings, the local model finder, the language model or the
 * server, and writes it into the widgets. Signal connections re-run the matching refresh. Widget
 * signals in turn write the stored settings, while mirrored values are set under signal blockers
 * so that showing a value never stores it. A repeating scheduler task redraws the agent list so
 * its elapsed times and connected states move on.
 */
#include "settings/view/AISettingsPage.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "filing/LocalModelFinder.h"
#include "mcp/MCPServer.h"
#include "settings/AISettings.h"
#include "settings/RecentAgents.h"
#include "settings/SortingStatus.h"
#include "store/Notice.h"
#include "widgets/TokenLabel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Sizes shared by the pane's custom widgets below.
constexpr auto& kPane = DS::Style::settingsPane;

// Stored settings keys this page writes and whose changed() signal it dispatches on.
const QString kAutoSort = QStringLiteral("autoSort");
const QString kAiSorting = QStringLiteral("aiSorting");
const QString kAiNewFolders = QStringLiteral("aiNewFolders");
const QString kMcpEnabled = QStringLiteral("mcpEnabled");
const QString kArchiveDays = QStringLiteral("archiveDays");

QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

// A row of controls for a settings row's right end, `spacing` apart.
QWidget* controls(int spacing, const QList<QWidget*>& widgets)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    // Zero margins, so the row's own padding alone sets the edge; each control is centred
    // vertically.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* widget : widgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    return box;
}

// A small circle whose colour is asked for at each paint.
class Dot : public QWidget
{
public:
    explicit Dot(std::function<QColor(const Look&)> color) : m_color(std::move(color))
    {
        setFixedSize(kPane.dot, kPane.dot);
    }
    // The function gets a Look of this widget on every call, so a change of appearance shows at
    // the next paint; statusDot() reads the same value.
    QColor color() const { return m_color(Look(this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::function<QColor(const Look&)> m_color;
};

// The picker's face: the chosen agent's name and an up-down caret on a field-coloured box, 28 high.
class PickerFace : public QAbstractButton
{
public:
    QSize sizeHint() const override
    {
        // Width is the left padding, the text's advance, the gap, the caret and the right padding,
        // rounded up; height is the fixed menu height. The face therefore grows with the name
        // shown.
        return {int(std::ceil(kPane.menuPadding + QFontMetricsF(font()).horizontalAdvance(text()) + kPane.menuCaretGap +
                              kPane.pickerCaret + kPane.menuPadding)),
                kPane.menuHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look(DS::field));
        painter.drawRoundedRect(QRectF(rect()), DS::Radius::barButton, DS::Radius::barButton);
        painter.setFont(font());
        painter.setPen(look(DS::ink));
        const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
        // The text box is one pixel wider than the measured advance, and the caret starts right
        // after the text, centred vertically.
        painter.drawText(QRectF(kPane.menuPadding, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        DuoIcon::shared().paint(painter,
                                QRectF(kPane.menuPadding + textWidth + kPane.menuCaretGap,
                                       (height() - kPane.pickerCaret) / 2.0, kPane.pickerCaret, kPane.pickerCaret),
                                QStringLiteral("caret-up-down-bold"), look(DS::muted));
    }
};

// The set-up section's frame: a one-point row line along the top.
class SetupSection : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only a one-pixel strip across the full width is painted; the rest shows what lies behind
        // it.
        painter.fillRect(QRectF(0, 0, width(), 1), Look(this)(DS::rowLine));
    }
};

// The set-up text: selectable, in the body colour resolved at each paint.
class SnippetText : public QLabel
{
public:
    SnippetText()
    {
        // Plain text, so a key or an address holding markup-like characters shows as typed.
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QColor color = Look(this)(DS::body);
        if (palette().color(QPalette::WindowText) != color) {
            // Only when the colour changed, so the repaint this asks for finds it unchanged.
            QPalette tinted = palette();
            tinted.setColor(QPalette::WindowText, color);
            setPalette(tinted);
        }
        QLabel::paintEvent(event);
    }
};

// The set-up text's box: the field colour behind the text, corners of radius 10.
class SnippetBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Look(this)(DS::field));
        painter.drawRoundedRect(QRectF(rect()), DS::Radius::menu, DS::Radius::menu);
    }
};

// The icon name is read as Latin-1 and the title as UTF-8.
SettingsRow* abilityRow(const char* icon, TilePaint paint, const char* title, const QString& subtitle)
{
    return new SettingsRow(QString::fromLatin1(icon), paint, QString::fromUtf8(title), subtitle);
}

QString archiveAbility(const Defaults& defaults)
{
    // Reads the stored archive days through Prefs; it runs again when that key changes.
    return QStringLiteral("Deleted after %1 days unless you restore it").arg(Prefs::archiveDays(defaults));
}

} // namespace

// Twenty-four copies of one character, whatever the real key's length, so the hidden form does not
// show how long the key is.
const QString AISettingsPage::kHiddenKey = QString(24, QChar(0x2022));

// m_client starts on the first listed client. The builders run before any refresh, because each
// refresh uses the widgets they create, and refreshEndpoint() also uses m_abilities.
AISettingsPage::AISettingsPage(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_client(AISettings::clients().constFirst().id)
{
    // Zero margins and spacing: the groups carry their own.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildSorting(column);
    if (m_services.agents) {
        buildAssistants(column);
        buildAbilities(column);
    }
    // The stretch keeps the groups at the top when the page is taller than they are.
    column->addStretch(1);

    // Keys not listed are ignored; the archive key is acted on only when the abilities group was
    // built.
    connect(&m_services.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == kAutoSort || key == kAiSorting || key == kAiNewFolders)
            refreshSorting();
        else if (key == kMcpEnabled)
            refreshEndpoint();
        else if (key == kArchiveDays && m_archiveAbility)
            m_archiveAbility->setSubtitle(archiveAbility(m_services.defaults));
    });
    refreshSorting();
    refreshModel();
    // What runs on this computer now: a server may have started since the last look.
    if (m_services.localModels)
        m_services.localModels->look();
    if (m_services.agents) {
        MCPServer* server = m_services.agents;
        connect(server, &MCPServer::runningChanged, this, &AISettingsPage::refreshEndpoint);
        connect(server, &MCPServer::problemChanged, this, &AISettingsPage::refreshEndpoint);
        connect(server, &MCPServer::tokenChanged, this, &AISettingsPage::refreshKey);
        connect(server, &MCPServer::clientsChanged, this, &AISettingsPage::redrawAgents);
        // The repeating task captures this; its handle is kept so the destructor can cancel it.
        m_redraw = m_services.scheduler.every(kAgentsRedraw, [this] { redrawAgents(); });
        // Filled once now, as no server signal has fired for this page yet.
        refreshEndpoint();
        refreshKey();
        redrawAgents();
    }
}

AISettingsPage::~AISettingsPage()
{
    // Cancelled so the scheduler never calls redrawAgents() on a destroyed page.
    if (m_redraw)
        m_services.scheduler.cancel(m_redraw);
}

void AISettingsPage::buildSorting(QVBoxLayout* column)
{
    Defaults& defaults = m_services.defaults;
    const ControlKit& kit = m_services.kit;
    // Four rows at most: auto-sort, sort by, model (only with a finder) and new folders;
    // refreshSorting() sets which of them show.
    m_sorting = new SettingsGroup(QStringLiteral("Sorting"),
                                  QStringLiteral("AI can make mistakes. Move a link and Brambin learns."));
    m_sorting->setObjectName(QStringLiteral("sorting"));
    m_autoSortRow =
        new SettingsRow(QStringLiteral("tray-duotone"), TilePaint::Sky, QStringLiteral("Auto-sort new links"));
    // Each control starts from the stored value; refreshSorting() follows later changes of the
    // store.
    m_autoSort = new DSToggle(Prefs::autoSort(defaults), kit);
    m_autoSort->setObjectName(QStringLiteral("autoSortToggle"));
    m_autoSort->setAccessibleName(m_autoSortRow->title());
    m_autoSortRow->setTrailing(m_autoSort);
    m_sorting->addRow(m_autoSortRow);

    m_sortByRow = new SettingsRow(QStringLiteral("magic-wand-duotone"), TilePaint::Lavender, QStringLiteral("Sort by"));
    // "ai" and "site" are the segment values; the stored setting is a boolean that is true only
    // for "ai".
    m_sortBy = new DSSegmented({{"ai", "On-device model"}, {"site", "Website"}},
                               Prefs::aiSorting(defaults) ? "ai" : "site", kit);
    m_sortBy->setObjectName(QStringLiteral("sortBy"));
    m_sortBy->setItemHeight(kPane.segmentHeight);
    m_sortByRow->setTrailing(m_sortBy);
    m_sorting->addRow(m_sortByRow);

    // The model row and its menu exist only with a finder. refreshModel() returns early without
    // one, so a null m_modelMenu is never used.
    if (LocalModelFinder* finder = m_services.localModels) {
        m_modelRow = new SettingsRow(QStringLiteral("brain-duotone"), TilePaint::Peach, QStringLiteral("Model"));
        m_modelRow->setObjectName(QStringLiteral("modelRow"));
        m_modelPicker = new PickerFace;
        m_modelPicker->setObjectName(QStringLiteral("modelPicker"));
        m_modelPicker->setFont(systemFont(DS::Type::callout, QFont::DemiBold));
        m_modelPicker->setCursor(Qt::PointingHandCursor);
        m_modelPicker->setAccessibleName(m_modelRow->title());
        // The menu is parented to the page and lives as long as it; refreshModel() rebuilds its
        // actions.
        m_modelMenu = new QMenu(this);
        m_modelMenu->setObjectName(QStringLiteral("modelMenu"));
        m_modelMenu->setAccessibleName(m_modelRow->title());
        connect(m_modelPicker, &QAbstractButton::clicked, this, [this] {
            // Opens below the face, its left edge aligned with the face's.
            m_modelMenu->popup(m_modelPicker->mapToGlobal(QPoint(0, m_modelPicker->height())));
            // The choice opens on the model in use, as a list to choose from does: the keyboard goes on from
            // there, and a screen reader hears the menu open with it.
            const QList<QAction*> models = m_modelMenu->actions();
            const auto chosen = std::find_if(models.begin(), models.end(), [](QAction* a) { return a->isChecked(); });
            if (chosen != models.end())
                m_modelMenu->setActiveAction(*chosen);
        });
        m_modelRow->setTrailing(m_modelPicker);
        m_sorting->addRow(m_modelRow);
        // A new list of models can change availability, so both the model row and the sorting rows
        // are redone.
        connect(finder, &LocalModelFinder::changed, this, [this] {
            refreshModel();
            refreshSorting();
        });
    }

    m_newFoldersRow =
        new SettingsRow(QStringLiteral("folder-plus-duotone"), TilePaint::Mint, QStringLiteral("Create new folders"));
    m_newFolders = new DSToggle(Prefs::aiNewFolders(defaults), kit);
    m_newFolders->setObjectName(QStringLiteral("newFoldersToggle"));
    m_newFolders->setAccessibleName(m_newFoldersRow->title());
    m_newFoldersRow->setTrailing(m_newFolders);
    m_sorting->addRow(m_newFoldersRow);
    column->addWidget(m_sorting);

    // When Defaults::changed reports the write, refreshSorting() finds the control already
    // matching and sets nothing.
    connect(m_autoSort, &QAbstractButton::toggled, this, [&defaults](bool on) { defaults.setValue(kAutoSort, on); });
    connect(m_sortBy, &DSSegmented::selectionChanged, this,
            [&defaults](const QString& value) { defaults.setValue(kAiSorting, value == QLatin1String("ai")); });
    // Without a model "Website" shows chosen whatever is stored: a click on it still makes it the choice.
    connect(m_sortBy->item(QStringLiteral("site")), &QAbstractButton::clicked, this,
            [&defaults] { defaults.setValue(kAiSorting, false); });
    connect(m_newFolders, &QAbstractButton::toggled, this,
            [&defaults](bool on) { defaults.setValue(kAiNewFolders, on); });
}

void AISettingsPage::buildAssistants(QVBoxLayout* column)
{
    const ControlKit& kit = m_services.kit;
    // The endpoint switch, status, agent list, access key and set-up section, in that order;
    // refreshEndpoint() hides all but the switch while it is off.
    m_assistants = new SettingsGroup(QStringLiteral("AI assistants (MCP)"));
    m_assistants->setObjectName(QStringLiteral("assistants"));

    auto* endpointRow = new SettingsRow(
        QStringLiteral("plug-duotone"), TilePaint::Mint, QStringLiteral("Let AI assistants use Brambin"),
        QStringLiteral("Claude, Codex, Gemini, Cursor and other MCP apps can search, save and organise your links."));
    m_endpoint = new DSToggle(Prefs::mcpEnabled(m_services.defaults), kit);
    m_endpoint->setObjectName(QStringLiteral("endpointToggle"));
    m_endpoint->setAccessibleName(endpointRow->title());
    endpointRow->setTrailing(m_endpoint);
    m_assistants->addRow(endpointRow);
    // The toggle calls the server directly; refreshEndpoint() later mirrors the stored mcpEnabled
    // value back into it.
    connect(m_endpoint, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.agents->setEnabled(on);
        m_services.notice.show(
            QStringLiteral("plug-duotone"),
            on ? QStringLiteral("AI assistants can now use Brambin") : QStringLiteral("AI assistants are off"), {});
    });

    // Title and subtitle stay empty until refreshEndpoint() fills them.
    m_status = new SettingsRow(QStringLiteral("app-window-duotone"), TilePaint::Sky, QString());
    m_status->setObjectName(QStringLiteral("statusRow"));
    // The dot shows the agent colour while the server runs and the danger colour otherwise, read
    // again at each paint.
    m_dot = new Dot(
        [this](const Look& look) { return m_services.agents->isRunning() ? look(DS::agentDot) : look(DS::danger); });
    m_status->setTrailing(
        controls(DS::Space::controlGap,
                 {m_dot, new CopyButton(MCPServer::endpoint(), m_services.notice, QStringLiteral("Copy URL"))}));
    m_assistants->addRow(m_status);

    m_agents = new QWidget;
    m_agents->setObjectName(QStringLiteral("agents"));
    m_agentsLayout = new QVBoxLayout(m_agents);
    m_agentsLayout->setContentsMargins(0, 0, 0, 0);
    m_agentsLayout->setSpacing(0);
    // An empty block that redrawAgents() fills with one row per agent.
    m_assistants->addBlock(m_agents);

    m_key = new SettingsRow(QStringLiteral("key-duotone"), TilePaint::Butter, QStringLiteral("Access key"));
    m_key->setObjectName(QStringLiteral("keyRow"));
    m_showKey = new PlainButton(QStringLiteral("Show"), {});
    m_showKey->setObjectName(QStringLiteral("showKeyButton"));
    // Its copy text starts empty; refreshKey() sets it to the full key.
    m_copyKey = new CopyButton(QString(), m_services.notice);
    m_copyKey->setObjectName(QStringLiteral("copyKeyButton"));
    m_newKey = new PlainButton(QString(), {.icon = QStringLiteral("arrows-clockwise-duotone"),
                                           .iconSize = kPane.newKeyIcon,
                                           .spacing = 0,
                                           .fontSize = DS::Type::callout,
                                           .iconAfter = false});
    m_newKey->setObjectName(QStringLiteral("newKeyButton"));
    m_newKey->setToolTip(QStringLiteral("Make a new key (the old one stops working)"));
    m_newKey->setAccessibleName(m_newKey->toolTip());
    m_key->setTrailing(controls(DS::Space::titleGap, {m_showKey, m_copyKey, m_newKey}));
    m_assistants->addRow(m_key);
    connect(m_showKey, &QAbstractButton::clicked, this, [this] {
        // Only the page's own flag changes. refreshKey() then redraws the key row, the button
        // label and the set-up text from it.
        m_keyShown = !m_keyShown;
        refreshKey();
    });
    connect(m_newKey, &QAbstractButton::clicked, this, [this] {
        // The endpoint stores the new key itself and accepts only it from now on.
        m_services.agents->regenerateToken();
        m_services.notice.show(QStringLiteral("key-duotone"),
                               QStringLiteral("New key made. Update your assistants with it."), {});
    });

    // The set-up section: a heading with the client picker, the text box, then the hint and its
    // Copy button.
    m_setup = new SetupSection;
    auto* setup = new QVBoxLayout(m_setup);
    setup->setContentsMargins(DS::Space::sectionGap, DS::Space::titleGap, DS::Space::sectionGap, DS::Space::titleGap);
    setup->setSpacing(DS::Space::inset);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(DS::Space::controlGap);
    heading->addWidget(new TokenLabel(QStringLiteral("Connect an assistant"),
                                      systemFont(DS::Type::emphasis, QFont::DemiBold), DS::ink));
    heading->addStretch(1);
    m_picker = new PickerFace;
    m_picker->setObjectName(QStringLiteral("pickerButton"));
    m_picker->setFont(systemFont(DS::Type::callout, QFont::DemiBold));
    m_picker->setCursor(Qt::PointingHandCursor);
    m_pickerMenu = new QMenu(this);
    m_pickerMenu->setObjectName(QStringLiteral("pickerMenu"));
    // One action per client, each capturing its id by value, in clients() order.
    for (const AISettings::Client& client : AISettings::clients())
        m_pickerMenu->addAction(client.name, this, [this, id = client.id] { chooseClient(id); });
    connect(m_picker, &QAbstractButton::clicked, this,
            [this] { m_pickerMenu->popup(m_picker->mapToGlobal(QPoint(0, m_picker->height()))); });
    heading->addWidget(m_picker);
    setup->addLayout(heading);

    auto* box = new SnippetBox;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(DS::Space::padding, DS::Space::padding, DS::Space::padding, DS::Space::padding);
    // Monospaced, so the command lines and JSON blocks keep their indentation columns.
    m_snippet = new SnippetText;
    m_snippet->setObjectName(QStringLiteral("setupText"));
    m_snippet->setFont(Fonts::mono(DS::Type::footnote));
    boxLayout->addWidget(m_snippet);
    setup->addWidget(box);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(DS::Space::controlGap);
    m_hint = new TokenLabel(QString(), systemFont(DS::Type::label), DS::muted);
    m_hint->setObjectName(QStringLiteral("setupHint"));
    m_hint->setWordWrap(true);
    footer->addWidget(m_hint, 1);
    // Copies the full set-up text, real key included; refreshKey() sets it.
    m_copySnippet = new CopyButton(QString(), m_services.notice);
    m_copySnippet->setObjectName(QStringLiteral("copySnippetButton"));
    footer->addWidget(m_copySnippet, 0, Qt::AlignVCenter);
    setup->addLayout(footer);
    m_assistants->addBlock(m_setup);

    column->addWidget(m_assistants);
}

void AISettingsPage::buildAbilities(QVBoxLayout* column)
{
    m_abilities = new SettingsGroup(QStringLiteral("What your assistant can do"));
    m_abilities->setObjectName(QStringLiteral("abilities"));
    // Fixed rows; only the archive row's subtitle changes later, so only that row is kept in a
    // member.
    m_abilities->addRow(abilityRow("magnifying-glass-duotone", TilePaint::Sky, "Search your links",
                                   QStringLiteral("By words in the title, address or note")));
    m_abilities->addRow(abilityRow("folders-duotone", TilePaint::Lavender, "List folders",
                                   QStringLiteral("With link and unread counts")));
    m_abilities->addRow(abilityRow("push-pin-duotone", TilePaint::Peach, "List pinned links",
                                   QStringLiteral("Your favorites, in their order")));
    m_abilities->addRow(abilityRow("hand-grabbing-duotone", TilePaint::Mint, "Save a link",
                                   QStringLiteral("Brambin sorts it into a folder, unless one is given")));
    m_abilities->addRow(abilityRow("arrow-bend-up-right-duotone", TilePaint::Peach, "Move a link",
                                   QStringLiteral("Into any of your folders")));
    m_archiveAbility =
        abilityRow("archive-duotone", TilePaint::Butter, "Archive a link", archiveAbility(m_services.defaults));
    m_abilities->addRow(m_archiveAbility);
    m_abilities->addRow(abilityRow("pencil-simple-duotone", TilePaint::Rose, "Add a note",
                                   QStringLiteral("Replaces the note on a link")));
    column->addWidget(m_abilities);
}

void AISettingsPage::refreshSorting()
{
    const Defaults& defaults = m_services.defaults;
    const bool autoSort = Prefs::autoSort(defaults);
    const bool aiSorting = Prefs::aiSorting(defaults);
    const bool newFolders = Prefs::aiNewFolders(defaults);
    // Values changed elsewhere are shown, and are not a choice here.
    for (auto [toggle, on] : {std::pair{m_autoSort, autoSort}, std::pair{m_newFolders, newFolders}}) {
        // The blocker stops toggled from firing, which would otherwise call setValue() again for
        // the same key.
        if (toggle->isOn() != on) {
            const QSignalBlocker quiet(toggle);
            toggle->setOn(on);
        }
    }
    // Without a model the links are sorted by their site, whatever was chosen: the page says what happens, and
    // the choice stands for when a model answers again.
    const bool modelUp = m_services.model && m_services.model->isAvailable();
    const bool byModel = aiSorting && modelUp;
    {
        const QSignalBlocker quiet(m_sortBy);
        m_sortBy->setSelection(byModel ? "ai" : "site");
    }
    // With the "ai" segment disabled, it can be clicked only while a model answers.
    if (QAbstractButton* model = m_sortBy->item(QStringLiteral("ai")))
        model->setEnabled(modelUp);
    m_autoSortRow->setSubtitle(autoSort ? QString() : QStringLiteral("Links wait in Inbox for you"));
    // Sort by shows only while auto-sort is on; new folders and the footer show only while the
    // model sorts.
    m_sortByRow->setVisible(autoSort);
    m_sortByRow->setSubtitle(SortingStatus::text(aiSorting, m_services.model, m_services.sentences.turnOnModel));
    m_newFoldersRow->setVisible(autoSort && byModel);
    m_newFoldersRow->setSubtitle(
        newFolders ? QStringLiteral("When none of your folders fits")
                   : QStringLiteral("Off: Brambin only uses your folders. Links that fit none wait in Inbox"));
    m_sorting->setFooterShown(autoSort && byModel);
}

void AISettingsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While shown, the page marks itself as waiting on the finder, keyed by this pointer;
    // hideEvent() withdraws the same mark.
    if (m_services.localModels)
        m_services.localModels->setWaiting(this, true);
}

void AISettingsPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_services.localModels)
        m_services.localModels->setWaiting(this, false);
}

void AISettingsPage::refreshModel()
{
    const LocalModelFinder* finder = m_services.localModels;
    if (!finder)
        return;
    const QStringList models = finder->models();
    // The picker names a model only while one is available, and it is hidden otherwise;
    // updateGeometry() lets the row pick up the new width.
    const QString chosen = m_services.model && m_services.model->isAvailable() ? m_services.model->name() : QString();
    // An open menu is left as it is: the finder looks again within seconds while the page shows.
    if (!m_modelMenu->isVisible()) {
        m_modelMenu->clear();
        for (const QString& model : models) {
            // Each action captures its model name by value and hands it to the finder when chosen;
            // the check mark sits on the chosen model.
            QAction* action =
                m_modelMenu->addAction(model, this, [this, model] { m_services.localModels->choose(model); });
            action->setCheckable(true);
            action->setChecked(model == chosen);
        }
    }
    m_modelPicker->setText(chosen);
    m_modelPicker->setVisible(!chosen.isEmpty());
    m_modelPicker->updateGeometry();

    QString found;
    // Subtitle precedence: the finder's refusal, then the servers found, then looking (or not
    // looked yet), then none found.
    if (const auto refused = finder->refused()) {
        found = *refused;
    } else if (!finder->found().isEmpty()) {
        QStringList servers;
        // Each server is described, with a suffix when it has no model yet, and all are joined by
        // a middle dot.
        for (const LocalModelFinder::Found& server : finder->found())
            servers << LocalModelFinder::describe(server.server) +
                           (server.models.isEmpty() ? QStringLiteral(", with no model yet") : QString());
        found = servers.join(QStringLiteral(" · "));
    } else if (finder->looking() || !finder->looked()) {
        found = QStringLiteral("Looking on this computer…");
    } else {
        found = QStringLiteral("None running. Brambin uses Ollama, llama-server or LM Studio on this computer; "
                               "nothing is downloaded and nothing leaves the computer.");
    }
    m_modelRow->setSubtitle(found);
}

void AISettingsPage::refreshEndpoint()
{
    if (!m_services.agents)
        return;
    const MCPServer& server = *m_services.agents;
    const bool enabled = Prefs::mcpEnabled(m_services.defaults);
    // Mirrored under a blocker, so showing the stored value neither calls setEnabled() nor raises
    // the notice again.
    if (m_endpoint->isOn() != enabled) {
        const QSignalBlocker quiet(m_endpoint);
        m_endpoint->setOn(enabled);
    }
    // Every part below the switch, and the abilities group, follow the stored switch.
    for (QWidget* part : {static_cast<QWidget*>(m_status), m_agents, static_cast<QWidget*>(m_key), m_setup})
        part->setVisible(enabled);
    m_abilities->setVisible(enabled);

    const std::optional<QString> problem = server.problem();
    // Running wins over a problem; a problem without running reads "Not running"; neither reads
    // "Starting…".
    m_status->setTitle(server.isRunning() ? QStringLiteral("Running")
                       : problem          ? QStringLiteral("Not running")
                                          : QStringLiteral("Starting…"));
    // The problem sentence replaces the endpoint's address only while the server is not running.
    m_status->setSubtitle(problem && !server.isRunning() ? *problem : MCPServer::endpoint());
    // Repaints the dot, whose colour is read again from isRunning().
    m_dot->update();
}

void AISettingsPage::refreshKey()
{
    if (!m_services.agents)
        return;
    const QString key = m_services.agents->token();
    // The hidden form shows unless Show was pressed; the copy button always holds the real key.
    m_key->setSubtitle(m_keyShown ? key : kHiddenKey);
    m_showKey->setText(m_keyShown ? QStringLiteral("Hide") : QStringLiteral("Show"));
    m_showKey->updateGeometry();
    m_copyKey->setCopyText(key);

    QString name;
    // Looks up the picker's name for m_client; an id not in the list leaves it empty.
    for (const AISettings::Client& client : AISettings::clients())
        if (client.id == m_client)
            name = client.name;
    m_picker->setText(name);
    // The picker face's width follows the client's name, so its geometry is updated too.
    m_picker->updateGeometry();
    // On screen the key shows as it does in the key row; Copy takes the text in full.
    m_snippet->setText(AISettings::snippet(m_client, m_keyShown ? key : kHiddenKey));
    m_copySnippet->setCopyText(AISettings::snippet(m_client, key));
    m_hint->setText(AISettings::hint(m_client));
}

void AISettingsPage::chooseClient(const QString& id)
{
    // Only the set-up texts depend on the client, and refreshKey() rebuilds them together with the
    // key row.
    m_client = id;
    refreshKey();
}

void AISettingsPage::redrawAgents()
{
    if (!m_services.agents)
        return;
    // Calling takeAt(0) until the layout is empty removes every item. Each layout item is deleted
    // at once, and its widget only hidden for now.
    while (QLayoutItem* item = m_agentsLayout->takeAt(0)) {
        // Later: the row's "Remove" may be the button whose click led here.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const QList<RecentAgents::Agent> agents =
        RecentAgents::list(m_services.agents->clients(), m_services.kit.clock.now());
    // With no agents, one placeholder row stands in, with no Remove button.
    if (agents.isEmpty()) {
        m_agentsLayout->addWidget(new SettingsRow(QStringLiteral("brain-duotone"), TilePaint::Lavender,
                                                  QStringLiteral("No agent connected yet"),
                                                  QStringLiteral("Set one up below, then ask it to search your "
                                                                 "Brambin links.")));
        return;
    }
    for (const RecentAgents::Agent& agent : agents) {
        auto* row =
            new SettingsRow(QStringLiteral("brain-duotone"), agent.connected ? TilePaint::Mint : TilePaint::Lavender,
                            agent.name, agent.subtitle);
        // Copied, so the dot's colour function holds a bool rather than a reference into the
        // loop's list.
        const bool connected = agent.connected;
        auto* dot = new Dot([connected](const Look& look) {
            return connected ? look(DS::agentDot) : look(DS::muted.withOpacity(0.5f));
        });
        // The state label shows in the agent colour when connected, muted otherwise.
        auto* state = new TokenLabel(connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"),
                                     systemFont(DS::Type::label, QFont::DemiBold), connected ? DS::agentOn : DS::muted);
        auto* remove = new PlainButton(
            QStringLiteral("Remove"),
            {.icon = {}, .iconSize = 14, .spacing = 5, .fontSize = DS::Type::label, .iconAfter = false});
        // The object name carries the agent's name, so each Remove button can be found by it.
        remove->setObjectName(QStringLiteral("remove:") + agent.name);
        remove->setToolTip(QStringLiteral("Remove from this list. It comes back if the agent uses Brambin again."));
        // The name is captured by value, since the list it comes from is gone once this method
        // returns.
        connect(remove, &QAbstractButton::clicked, this,
                [this, name = agent.name] { m_services.agents->forget(name); });
        // Trailing controls: the dot and the state label together at item spacing, then Remove at
        // padding distance.
        row->setTrailing(controls(DS::Space::padding, {controls(DS::Space::itemGap, {dot, state}), remove}));
        m_agentsLayout->addWidget(row);
    }
}

QColor AISettingsPage::statusDot() const
{
    // An invalid colour when no server was given and no dot was built.
    return m_dot ? static_cast<Dot*>(m_dot)->color() : QColor();
}
