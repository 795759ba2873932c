/*
 * Builds the import settings group from an ImportSourcesState and builds it again each time the
 * state signals that its sources changed. The state is first asked to load when the widget is
 * first shown, and again on each return of the application to the active state after that, so the
 * build in the constructor shows whatever the state holds before any load. Each source row gets
 * one button: for a source with a problem it asks for access or reloads, otherwise it opens that
 * source's import sheet. A last row reads a chosen bookmarks file and opens its sheet or shows a
 * notice. At most one sheet is open at a time.
 */
#include "importexport/view/ImportSourcesList.h"

#include "design/ControlStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "importexport/view/ImportSheet.h"
#include "store/Notice.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

const QString kBookmarkIcon = QStringLiteral("bookmark-simple-duotone");
const QString kDownloadIcon = QStringLiteral("download-simple-duotone");

} // namespace

ImportSourcesList::ImportSourcesList(const Services& services, const QString& title, QWidget* parent)
    : QWidget(parent), m_services(services), m_title(title), m_state(services.findSources)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Every change the state reports replaces the whole group, so rows never go stale after a
    // load.
    connect(&m_state, &ImportSourcesState::sourcesChanged, this, &ImportSourcesList::rebuild);
    // Access granted elsewhere shows when the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Before the first show nothing loads here; that first load belongs to showEvent, so a
        // hidden list does no work.
        if (state == Qt::ApplicationActive && m_shown)
            m_state.load();
    });
    // Built once now so that group() is never null once the constructor returns.
    rebuild();
}

void ImportSourcesList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads; later shows rely on the activation handler to load again.
    if (m_shown)
        return;
    m_shown = true;
    m_state.load();
}

void ImportSourcesList::rebuild()
{
    const ControlKit& kit = m_services.kit;
    auto* group = new SettingsGroup(m_title, QString::fromUtf8(ImportSourcesState::kFooter));
    // While the state is still looking, a status row stands above whatever sources it already has.
    if (m_state.looking()) {
        group->addRow(new SettingsRow(kBookmarkIcon, TilePaint::Sky, QString::fromUtf8(ImportSourcesState::kLooking)));
    }
    for (const BookmarkSource& source : m_state.sources()) {
        const ImportSourcesState::Row texts = ImportSourcesState::row(source);
        auto* row = new SettingsRow(kBookmarkIcon, TilePaint::Sky, texts.title, texts.subtitle);
        // Without appIcon, or when it answers a null icon, the row keeps its sky tile.
        if (m_services.appIcon) {
            const QIcon icon = m_services.appIcon(source.id);
            if (!icon.isNull())
                row->setImage(
                    icon.pixmap(QSize(int(DS::Style::settingsRow.badge), int(DS::Style::settingsRow.badge)), 2.0)
                        .toImage());
        }
        // A button for a source with a problem has no download glyph; it asks for access rather
        // than importing.
        auto* button = new DSButton(texts.button, source.problem ? QString() : kDownloadIcon, false, false, kit);
        button->setObjectName(QStringLiteral("sourceButton"));
        button->setAccessibleDescription(texts.title);
        if (source.problem) {
            // The source is captured by value, so the handler keeps its own copy after a later
            // rebuild.
            connect(button, &QAbstractButton::clicked, this, [this, source] {
                if (m_services.allowAccess)
                    m_services.allowAccess(source);
                else
                    m_state.load();
            });
        } else {
            // A source that cannot be imported still shows its row, but with its button disabled.
            button->setEnabled(texts.importable);
            connect(button, &QAbstractButton::clicked, this, [this, source] { openSheet(source); });
        }
        row->setTrailing(button);
        group->addRow(row);
    }
    auto* file = new SettingsRow(kDownloadIcon, TilePaint::Butter, QString::fromUtf8(ImportSourcesState::kFileTitle),
                                 QString::fromUtf8(ImportSourcesState::kFileSubtitle));
    m_fileButton = new DSButton(QString::fromUtf8(ImportSourcesState::kChooseFile),
                                QStringLiteral("folder-open-duotone"), false, false, kit);
    m_fileButton->setObjectName(QStringLiteral("fileButton"));
    connect(m_fileButton, &QAbstractButton::clicked, this, &ImportSourcesList::chooseFile);
    file->setTrailing(m_fileButton);
    group->addRow(file);

    // The new group takes the old one's place in one step, so the list never shows half a group.
    if (m_group) {
        layout()->replaceWidget(m_group, group);
        m_group->deleteLater();
        // Hidden at once because deleteLater only deletes once control returns to the event loop.
        m_group->hide();
    } else {
        layout()->addWidget(group);
    }
    m_group = group;
}

void ImportSourcesList::openSheet(const BookmarkSource& source)
{
    // A second request while a sheet is open is dropped; the sheet pointer empties itself once the
    // sheet is deleted.
    if (m_sheet)
        return;
    // The bookmarks file source never gets an application icon.
    const QIcon icon =
        m_services.appIcon && source.id != BookmarkSource::kFileId ? m_services.appIcon(source.id) : QIcon();
    m_sheet = new ImportSheet(m_services.store, m_services.notice, source, icon, m_services.kit, this);
    // Deleted on close, which clears m_sheet and lets the next request open a sheet.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void ImportSourcesList::chooseFile()
{
    // An injected chooser replaces the desktop dialog, which offers only .html and .htm files from
    // the home folder.
    const QString path =
        m_services.chooseFile
            ? m_services.chooseFile(this)
            : QFileDialog::getOpenFileName(this, QString::fromUtf8(ImportSourcesState::kFileMessage), QDir::homePath(),
                                           QStringLiteral("HTML files (*.html *.htm)"));
    // An empty path means nothing was chosen.
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be read is let go without a word.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // A read that fails part way is also dropped without a notice.
    if (file.error() != QFileDevice::NoError)
        return;
    // readFile either yields a source to open or a notice explaining why there is none.
    const ImportSourcesState::FileOutcome outcome = ImportSourcesState::readFile(bytes, path);
    if (outcome.source)
        openSheet(*outcome.source);
    else
        m_services.notice.show(QStringLiteral("warning-circle-duotone"), outcome.notice, {});
}
