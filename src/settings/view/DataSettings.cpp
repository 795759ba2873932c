/*
 * Builds the Data settings page: an optional sync group, the Archive group with its cleanup period
 * and a link to the Archive, an optional import list, export and data-folder rows, a storage
 * footnote, and the entry to clear all data. refresh rereads the archive period, the sync state
 * and the store's counts; it runs on construction, when the archive-days or sync setting changes,
 * when the sync place changes and when the store's links change. Choosing a period stores it,
 * purges the archive and shows a notice. Exporting uses the services' save panel or one the page
 * makes on first need, and the clear button opens at most one ClearDataSheet, whose export choices
 * come back here.
 */
#include "settings/view/DataSettings.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "design/effects/Shapes.h"
#include "navigation/LibraryNav.h"
#include "settings/DataExport.h"
#include "settings/DataTexts.h"
#include "settings/FileManager.h"
#include "settings/view/ClearDataSheet.h"
#include "settings/view/DialogSavePanel.h"
#include "settings/view/SyncSettingsGroup.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "widgets/TokenLabel.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One key shared by the period writer and the changed-signal filter, so both refer to the same
// setting.
const QString kArchiveDays = QStringLiteral("archiveDays");

// A duotone icon in the accent colour.
class AccentIcon : public QWidget
{
public:
    AccentIcon(QString name, int size) : m_name(std::move(name)) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DuoIcon::shared().paint(painter, QRectF(rect()), m_name, Look(this).accent());
    }

private:
    QString m_name;
};

// "Clear all data…": danger-coloured text on a card with a faint danger edge, 32 high.
class ClearButton : public QAbstractButton
{
public:
    ClearButton()
    {
        setText(QStringLiteral("Clear all data…"));
        setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // 12 points of padding on each side of the text's advance, rounded up; the height is fixed
        // at 32.
        return {int(std::ceil(12 + QFontMetricsF(font()).horizontalAdvance(text()) + 12)), 32};
    }
    // The minimum equals the hint, so a layout never squeezes the button below its text width.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.fillPath(Shapes::rounded(QRectF(rect()), DS::Radius::control), look(DS::card));
        painter.setPen(QPen(look(DS::danger.withOpacity(0.3f)), 1));
        painter.setBrush(Qt::NoBrush);
        // The 1-point edge is stroked half a point inside the rect with a radius half a point
        // smaller, so the whole stroke lands inside the widget and follows the fill's corner.
        painter.drawPath(Shapes::rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::control - 0.5));
        painter.setFont(font());
        painter.setPen(look(DS::danger));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

DataSettings::DataSettings(const SettingsServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    const ControlKit& kit = m_services.kit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The sync group appears only when both a sync status and an engine are provided; the
    // connection is passed as it is and may be null.
    if (m_services.syncStatus && m_services.syncEngine)
        column->addWidget(new SyncSettingsGroup(m_services.defaults, *m_services.syncStatus, *m_services.syncEngine,
                                                kit, m_services.syncConnection));

    m_archive = new SettingsGroup(QStringLiteral("Archive"));
    auto* period = new SettingsRow(QStringLiteral("clock-countdown-duotone"), TilePaint::Lavender,
                                   QStringLiteral("Clean up the Archive"),
                                   QStringLiteral("Archived links are deleted for good after this long"));
    // The options are day counts as strings, and the initial selection is the stored period turned
    // into the same form.
    m_period = new DSSegmented({{"30", "30 days"}, {"60", "60 days"}, {"90", "90 days"}},
                               QString::number(Prefs::archiveDays(m_services.defaults)), kit);
    m_period->setObjectName(QStringLiteral("periodPicker"));
    m_period->setItemHeight(24);
    period->setTrailing(m_period);
    m_archive->addRow(period);
    m_archiveRow =
        new SettingsRow(QStringLiteral("archive-duotone"), TilePaint::Butter, QStringLiteral("In the Archive now"));
    m_archiveRow->setObjectName(QStringLiteral("archiveRow"));
    m_openArchive =
        new PlainButton(QStringLiteral("Open Archive"), {.icon = QStringLiteral("arrow-bend-up-right-duotone"),
                                                         .iconSize = 14,
                                                         .spacing = 5,
                                                         .fontSize = DS::Type::callout,
                                                         .iconAfter = true});
    m_openArchive->setObjectName(QStringLiteral("openArchiveButton"));
    m_archiveRow->setTrailing(m_openArchive);
    m_archive->addRow(m_archiveRow);
    column->addWidget(m_archive);

    // Both the factory and the widget it returns are optional; nothing is added when either is
    // missing.
    if (m_services.makeImportList)
        if (QWidget* list = m_services.makeImportList(this))
            column->addWidget(list);

    m_data = new SettingsGroup(QStringLiteral("Your data"));
    m_exportRow = new SettingsRow(QStringLiteral("export-duotone"), TilePaint::Mint, QStringLiteral("Export my links"));
    m_exportRow->setObjectName(QStringLiteral("exportRow"));
    // The format picker starts on JSON each time the page is built; it is not read from or written
    // to the settings.
    m_format = new DSSegmented({{"json", "JSON"}, {"csv", "CSV"}, {"html", "HTML bookmarks"}}, "json", kit);
    m_format->setObjectName(QStringLiteral("formatPicker"));
    m_format->setItemHeight(24);
    m_export = new DSButton(QStringLiteral("Export…"), QStringLiteral("export-duotone"), true, false, kit);
    m_export->setObjectName(QStringLiteral("exportButton"));
    auto* exportControls = new QWidget;
    auto* exportLine = new QHBoxLayout(exportControls);
    exportLine->setContentsMargins(0, 0, 0, 0);
    exportLine->setSpacing(DS::Space::inset);
    exportLine->addWidget(m_format, 0, Qt::AlignVCenter);
    exportLine->addWidget(m_export, 0, Qt::AlignVCenter);
    m_exportRow->setTrailing(exportControls);
    m_data->addRow(m_exportRow);
    // With no store the path is empty, and the folder row is still worded from the absolute
    // directory that QFileInfo gives for it.
    const QString linksPath = m_services.store ? m_services.store->linksPath() : QString();
    m_folderRow = new SettingsRow(QStringLiteral("folder-open-duotone"), TilePaint::Sky, QStringLiteral("Data folder"),
                                  DataTexts::folderText(QFileInfo(linksPath).absolutePath(), QDir::homePath()));
    m_folderRow->setObjectName(QStringLiteral("folderRow"));
    m_showFolder =
        new DSButton(m_services.sentences.showInFiles, QStringLiteral("folder-open-duotone"), false, false, kit);
    m_showFolder->setObjectName(QStringLiteral("showFolderButton"));
    m_folderRow->setTrailing(m_showFolder);
    m_data->addRow(m_folderRow);
    column->addWidget(m_data);

    auto* footnote = new QWidget;
    auto* footnoteLine = new QHBoxLayout(footnote);
    footnoteLine->setContentsMargins(DS::Space::labelGap, 0, DS::Space::labelGap, 0);
    footnoteLine->setSpacing(DS::Space::controlGap);
    footnoteLine->addWidget(new AccentIcon(QStringLiteral("hard-drives-duotone"), 16), 0, Qt::AlignVCenter);
    m_footnote =
        new TokenLabel(DataTexts::footnote(syncing()), Fonts::rounded(DS::Type::callout, QFont::Normal), DS::muted);
    m_footnote->setObjectName(QStringLiteral("dataFootnote"));
    m_footnote->setWordWrap(true);
    footnoteLine->addWidget(m_footnote, 1, Qt::AlignVCenter);
    column->addWidget(footnote);
    column->addSpacing(DS::Space::sheetPadding);

    m_fresh = new SettingsGroup(QStringLiteral("Start fresh"));
    auto* clearRow = new SettingsRow(
        QStringLiteral("arrow-counter-clockwise-duotone"), TilePaint::Peach, QStringLiteral("Clear all data"),
        QStringLiteral("Removes every link, folder and everything Brambin's AI has learned about how you sort."));
    m_clear = new ClearButton;
    m_clear->setObjectName(QStringLiteral("clearDataButton"));
    clearRow->setTrailing(m_clear);
    m_fresh->addRow(clearRow);
    column->addWidget(m_fresh);
    column->addStretch(1);

    connect(m_period, &DSSegmented::selectionChanged, this, &DataSettings::periodChosen);
    connect(m_openArchive, &QAbstractButton::clicked, this,
            [this] { m_services.nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Archive)); });
    connect(m_export, &QAbstractButton::clicked, this, &DataSettings::exportLinks);
    // The links path is captured once, at construction; the button does nothing when there is no
    // file manager or no path.
    connect(m_showFolder, &QAbstractButton::clicked, this, [this, linksPath] {
        if (m_services.files && !linksPath.isEmpty())
            m_services.files->showItem(linksPath);
    });
    connect(m_clear, &QAbstractButton::clicked, this, &DataSettings::openSheet);
    // Only the archive-days and sync settings affect this page, so other keys are ignored rather
    // than re-running refresh.
    connect(&m_services.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == kArchiveDays || key == QLatin1String(SyncEngine::kSettingKey))
            refresh();
    });
    // A place chosen for sync makes it carry the links, or no longer.
    if (m_services.syncConnection)
        connect(m_services.syncConnection, &SyncConnection::placeChanged, this, &DataSettings::refresh);
    if (m_services.store)
        connect(m_services.store, &LinkStore::linksChanged, this, &DataSettings::refresh);
    refresh();
}

DataSettings::~DataSettings() = default;

bool DataSettings::syncing() const
{
    const SyncEngine* engine = m_services.syncEngine;
    // Syncing needs all three: an engine, an entitled one, and its setting stored as true.
    return engine && engine->entitled() && m_services.defaults.boolValue(QLatin1String(SyncEngine::kSettingKey));
}

void DataSettings::refresh()
{
    const qint64 days = Prefs::archiveDays(m_services.defaults);
    m_footnote->setText(DataTexts::footnote(syncing()));
    {
        // Blocked so that moving the picker to match the store does not run periodChosen, with its
        // write, purge and notice.
        const QSignalBlocker quiet(m_period);
        m_period->setSelection(QString::number(days));
    }
    // Without a store only the footnote and the period are updated; the archive and export rows
    // keep their current subtitles.
    if (!m_services.store)
        return;
    m_archiveRow->setSubtitle(DataTexts::archiveLine(m_services.store->archived(), days));
    m_exportRow->setSubtitle(DataTexts::exportLine(m_services.store->active().size()));
}

void DataSettings::periodChosen(const QString& value)
{
    const qint64 days = DataTexts::archiveDaysFrom(value);
    // Nothing happens when the chosen period is already stored, so re-selecting it neither purges
    // nor shows a notice.
    if (Prefs::archiveDays(m_services.defaults) == days)
        return;
    // The new period is stored before the purge is asked for.
    m_services.defaults.setValue(kArchiveDays, days);
    if (m_services.store)
        m_services.store->purgeOldArchive();
    m_services.notice.show(QStringLiteral("clock-countdown-duotone"),
                           QStringLiteral("Archived links now go after %1 days").arg(days), {});
}

// An injected panel always wins; otherwise a DialogSavePanel is made on first use, parented to the
// page, and kept for later exports.
SavePanel& DataSettings::savePanel()
{
    if (m_services.savePanel)
        return *m_services.savePanel;
    if (!m_ownPanel)
        m_ownPanel = std::make_unique<DialogSavePanel>(this);
    return *m_ownPanel;
}

void DataSettings::exportLinks()
{
    // Exports only the active links, in the format currently chosen in the picker.
    if (m_services.store)
        DataExport::run(m_services.store->active(), m_format->selection(), savePanel(), m_services.notice);
}

void DataSettings::exportFromSheet(const QString& format)
{
    // The picker is set to the sheet's choice, and the export itself is queued so it runs on a
    // later turn of the event loop, after the menu action and the sheet's reject have returned.
    m_format->setSelection(format);
    QMetaObject::invokeMethod(
        this,
        [this, format] {
            // Every link, archived ones too: an export made before clearing must not lose the Archive.
            if (m_services.store)
                DataExport::run(m_services.store->links(), format, savePanel(), m_services.notice);
        },
        Qt::QueuedConnection);
}

void DataSettings::openSheet()
{
    // Does nothing without a store, or while m_sheet still points at a sheet, so only one sheet
    // opens at a time.
    if (!m_services.store || m_sheet)
        return;
    m_sheet = new ClearDataSheet(
        *m_services.store, [this](const QString& format) { exportFromSheet(format); }, m_services.kit, this);
    // The sheet deletes itself when it closes, whether it was cleared, cancelled or closed for an
    // export.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}
