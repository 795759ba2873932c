/*
 * Builds the confirmation sheet for one source and keeps its texts in step with ImportSheetState.
 * The constructor lays out the header (app icon, title, count line), the Keep/Inbox switch with
 * its explanation, an optional open-tabs toggle, and Cancel and Import. Every control change
 * writes into m_state and calls refresh, which recomputes the counts from the store and rewrites
 * the labels and the Import button. Library changes and changes to the autoSort key also call
 * refresh, and it runs once at the end of construction so the sheet opens with its texts filled
 * in.
 */
#include "importexport/view/ImportSheet.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "store/LinkStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr const auto& kImportSheet = DS::Style::importSheet;
// The values the mode switch reports; its change handler maps kInbox to Inbox mode and every other
// value to Keep.
const QString kKeep = QStringLiteral("keep");
const QString kInbox = QStringLiteral("inbox");

// The default font at a design size and weight.
QFont sized(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    Fonts::setSize(font, size);
    font.setWeight(weight);
    return font;
}

} // namespace

QLabel* ImportSheet::text(const QString& text, const QFont& font, const ColorPair& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a title read from a file that holds markup characters shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    // The colour pair is resolved through Look for the parent widget.
    palette.setColor(QPalette::WindowText, Look(parent)(color));
    label->setPalette(palette);
    return label;
}

ImportSheet::ImportSheet(LinkStore& store, Notice& notice, BookmarkSource source, const QIcon& appIcon,
                         const ControlKit& kit, QWidget* parent)
    : Sheet(parent), m_store(store), m_notice(notice), m_state(std::move(source)),
      m_cancel(new DSButton(QStringLiteral("Cancel"), QString(), false, false, kit, this)),
      m_import(new DSButton(QString(), QStringLiteral("download-simple-duotone"), true, false, kit, this))
{
    const BookmarkSource& s = m_state.source();
    setWindowTitle(m_state.title());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_import->setObjectName(QStringLiteral("importButton"));
    setFixedWidth(kWidth);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(DS::Space::padding);
    // No icon for a file source, or when the caller passes none.
    if (!appIcon.isNull() && s.id != BookmarkSource::kFileId) {
        auto* icon = new QLabel(this);
        // Drawn for sharp screens; a smaller one is scaled down.
        icon->setPixmap(appIcon.pixmap(QSize(kImportSheet.appIcon, kImportSheet.appIcon), 2.0));
        icon->setFixedSize(kImportSheet.appIcon, kImportSheet.appIcon);
        icon->setObjectName(QStringLiteral("appIcon"));
        header->addWidget(icon);
    }
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(DS::Space::hairline);
    titles->addWidget(text(m_state.title(), Fonts::rounded(DS::Type::title, QFont::Black), DS::ink, this));
    m_count = text(QString(), sized(DS::Type::callout), DS::muted, this);
    titles->addWidget(m_count);
    header->addLayout(titles, 1);

    // The Inbox option starts without a label. Because m_inboxLabel starts empty, the first
    // refresh with a non-empty label sets the options.
    m_mode = new DSSegmented({{kKeep, m_state.keepLabel()}, {kInbox, QString()}}, kKeep, kit, this);
    m_mode->setObjectName(QStringLiteral("modeSwitch"));
    m_mode->setItemHeight(24);
    m_explanation = text(QString(), sized(DS::Type::footnote), DS::muted, this);
    m_explanation->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(DS::Space::controlGap);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_import);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kImportSheet.padding, kImportSheet.padding, kImportSheet.padding, kImportSheet.padding);
    column->setSpacing(0);
    column->addLayout(header);
    column->addSpacing(DS::Space::margin);
    column->addWidget(text(QStringLiteral("Put them"), sized(DS::Type::label, QFont::DemiBold), DS::label, this));
    column->addSpacing(kImportSheet.choiceGap);
    column->addWidget(m_mode, 0, Qt::AlignLeft);
    column->addSpacing(DS::Space::itemGap);
    column->addWidget(m_explanation);
    // The toggle exists only for sources with tabs; m_tabs stays null otherwise.
    if (m_state.hasTabs()) {
        auto* tabs = new QHBoxLayout;
        tabs->setContentsMargins(0, 0, 0, 0);
        auto* lines = new QVBoxLayout;
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(DS::Space::hairline);
        const QString tabsTitle = QStringLiteral("Also import open tabs");
        lines->addWidget(text(tabsTitle, sized(DS::Type::body, QFont::DemiBold), DS::ink, this));
        lines->addWidget(text(m_state.tabsLine(), sized(DS::Type::footnote), DS::muted, this));
        m_tabs = new DSToggle(false, kit, this);
        m_tabs->setObjectName(QStringLiteral("tabsToggle"));
        m_tabs->setAccessibleName(tabsTitle);
        tabs->addLayout(lines, 1);
        tabs->addWidget(m_tabs, 0, Qt::AlignVCenter);
        column->addSpacing(DS::Space::groupGap);
        column->addLayout(tabs);
        // Each flip is stored in the state before refresh, so the counts include or drop the tabs
        // at once.
        connect(m_tabs, &QAbstractButton::toggled, this, [this](bool on) {
            m_state.setWithTabs(on);
            refresh();
        });
    }
    column->addSpacing(DS::Space::page);
    column->addLayout(buttons);

    connect(m_mode, &DSSegmented::selectionChanged, this, [this](const QString& value) {
        m_state.setMode(value == kInbox ? ImportSheetState::Mode::Inbox : ImportSheetState::Mode::Keep);
        refresh();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    connect(m_import, &QAbstractButton::clicked, this, &ImportSheet::runImport);
    // The counts follow the library, and the Inbox wording the sorting setting, while the sheet is open.
    connect(&m_store, &LinkStore::linksChanged, this, &ImportSheet::refresh);
    connect(&m_store.defaults(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("autoSort"))
            refresh();
    });
    // Fills the count line, labels and button before the sheet is first shown.
    refresh();
}

QString ImportSheet::countLine() const
{
    return m_count->text();
}

QString ImportSheet::explanation() const
{
    return m_explanation->text();
}

void ImportSheet::refresh()
{
    // Read on each refresh, since the setting can change while the sheet is open.
    const bool autoSort = Prefs::autoSort(m_store.defaults());
    const ImportSheetState::Counts counts = m_state.counts(m_store);
    m_count->setText(ImportSheetState::countLine(counts));
    const QString inbox = ImportSheetState::inboxLabel(autoSort);
    // setOptions is called only when the wording differs from last time, not on every count
    // change.
    if (inbox != m_inboxLabel) {
        m_inboxLabel = inbox;
        m_mode->setOptions({{kKeep, m_state.keepLabel()}, {kInbox, inbox}});
    }
    m_explanation->setText(m_state.explanation(autoSort));
    m_import->setText(ImportSheetState::importLabel(counts));
    // With nothing new to add, Import cannot be pressed.
    m_import->setEnabled(counts.fresh > 0);
    // The button's text width changes with the count, so its layout size is asked for again.
    m_import->updateGeometry();
}

void ImportSheet::runImport()
{
    // Counted again here, because runImport is public and can be called without the button, or
    // after the library has changed.
    if (m_state.counts(m_store).fresh == 0)
        return;
    m_state.run(m_store, m_notice);
    // The sheet closes as accepted only after the import has run and been reported.
    accept();
}

void ImportSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanel(painter, Look(this));
}
