/*
 * Builds the form for choosing where sync keeps the links, prefilled from the connection's current
 * place. The kind picker decides which rows show (showKind) and what use() gathers into a
 * SyncPlace. Both use() and a password reply for an online account end in apply(), which hands the
 * place and password to the connection, clears the password field and shows either the problem or
 * where the links are kept. m_placeUsed is the state apply() leaves for showPlaceUsed(), which
 * each status problem change also calls. Replies that arrive later hold a QPointer, so they do
 * nothing once the form is gone.
 */
#include "settings/view/SyncPlaceForm.h"

#include "design/ControlStyles.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSField.h"
#include "design/controls/DSSegmented.h"
#include "sync/OnlineAccounts.h"
#include "sync/SyncConnection.h"
#include "sync/SyncStatus.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The picker's selection keys; folderChosen() and the prefill compare the selection against these
// two strings.
const QString kWebDav = QStringLiteral("webdav");
const QString kFolder = QStringLiteral("folder");

// The field is made without a parent; the layout it is added to takes it.
DSField* placeField(const char* name, const QString& placeholder, const QString& accessible)
{
    auto* field = new DSField(accessible, placeholder);
    field->setObjectName(QLatin1String(name));
    return field;
}

// The name of a form's row, which a screen reader finds as the label of what it names.
QLabel* rowLabel(const QString& text, QWidget* named)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DS::Style::field.label.font());
    label->setBuddy(named);
    // As high as the field, so the name stands level with the field's text.
    label->setMinimumHeight(int(DS::Style::field.height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

// Widgets made here without a parent (the accounts box, the folder row, the fields, the button and
// the message) become children when the layouts below take them.
SyncPlaceForm::SyncPlaceForm(SyncConnection& connection, SyncStatus& status, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_status(status), m_kit(kit), m_accounts(new QWidget),
      m_kind(new DSSegmented({{kWebDav, QStringLiteral("WebDAV folder")}, {kFolder, QStringLiteral("Synced folder")}},
                             kWebDav, kit)),
      m_fields(new QFormLayout), m_folderRow(new QWidget),
      m_address(placeField("syncAddress", QStringLiteral("https://cloud.example.com/remote.php/dav/files/you/"),
                           QStringLiteral("Address"))),
      m_user(placeField("syncUser", QString(), QStringLiteral("User"))),
      m_password(placeField("syncPassword", QString(), QStringLiteral("App password"))),
      m_folder(placeField("syncFolder", QStringLiteral("~/Sync"), QStringLiteral("Folder"))),
      m_use(new DSButton(QStringLiteral("Use this place"), QString(), false, false, kit)), m_message(new QLabel)
{
    setObjectName(QStringLiteral("syncPlace"));
    m_kind->setObjectName(QStringLiteral("syncPlaceKind"));
    m_kind->setAccessibleName(QStringLiteral("Where your links are kept"));
    m_kind->setHelps({{kWebDav, QStringLiteral("A WebDAV folder (Nextcloud, ownCloud…)")},
                      {kFolder, QStringLiteral("A folder your sync tool copies (Syncthing, Dropbox…)")}});
    m_password->setEchoMode(QLineEdit::Password);
    m_use->setObjectName(QStringLiteral("syncUsePlace"));
    m_message->setObjectName(QStringLiteral("syncPlaceMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(DS::Style::field.text.font());
    m_accounts->setObjectName(QStringLiteral("syncOnlineAccounts"));
    auto* accounts = new QVBoxLayout(m_accounts);
    accounts->setContentsMargins(0, 0, 0, 0);
    accounts->setSpacing(DS::Space::labelGap);
    // Hidden until offer() finds at least one account.
    m_accounts->hide();

    auto* folder = new QHBoxLayout(m_folderRow);
    folder->setContentsMargins(0, 0, 0, 0);
    folder->setSpacing(DS::Space::controlGap);
    auto* choose = new DSButton(QStringLiteral("Choose…"), QString(), false, false, kit);
    choose->setObjectName(QStringLiteral("syncChooseFolder"));
    // The folder field takes the spare width; "Choose…" keeps its own size.
    folder->addWidget(m_folder, 1);
    folder->addWidget(choose);

    // One form, so the names line up in one column; on a narrow page a row's field goes under its name.
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setHorizontalSpacing(DS::Space::inset);
    m_fields->setVerticalSpacing(DS::Space::controlGap);
    m_fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_fields->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // Labelled, not only named: a reader finds what the picker chooses through the label that points at it.
    m_fields->addRow(rowLabel(QStringLiteral("Where your links are kept"), m_kind), m_kind);
    m_fields->addRow(rowLabel(QStringLiteral("Address"), m_address), m_address);
    m_fields->addRow(rowLabel(QStringLiteral("User"), m_user), m_user);
    m_fields->addRow(rowLabel(QStringLiteral("App password"), m_password), m_password);
    // The label names the folder field, not the row, so a reader lands on the field; the row also
    // carries "Choose…".
    m_fields->addRow(rowLabel(QStringLiteral("Folder"), m_folder), m_folderRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DS::Space::sectionGap, DS::Space::inset, DS::Space::sectionGap, DS::Space::inset);
    layout->setSpacing(DS::Space::controlGap);
    layout->addWidget(m_accounts);
    layout->addLayout(m_fields);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(DS::Space::inset);
    actions->addWidget(m_message, 1);
    actions->addWidget(m_use);
    layout->addLayout(actions);

    // Only the place's text is prefilled; the password field stays empty.
    const SyncPlace place = m_connection.place();
    m_kind->setSelection(place.kind == SyncPlace::Kind::Folder ? kFolder : kWebDav);
    m_address->setText(place.address.toString());
    m_user->setText(place.user);
    m_folder->setText(place.folder);
    // Called directly because the selection signal is connected only after the prefill, so the
    // setSelection above does not reach showKind.
    showKind();

    connect(m_kind, &DSSegmented::selectionChanged, this, &SyncPlaceForm::showKind);
    connect(m_use, &QAbstractButton::clicked, this, &SyncPlaceForm::use);
    connect(&m_status, &SyncStatus::problemChanged, this, &SyncPlaceForm::showPlaceUsed);
    connect(choose, &QAbstractButton::clicked, this, &SyncPlaceForm::chooseFolder);

    // Only where the connection offers online accounts. The reply may come after the form is
    // destroyed, which is why it goes through a QPointer.
    if (OnlineAccounts* online = m_connection.onlineAccounts()) {
        QPointer<SyncPlaceForm> self(this);
        online->find([self](const QList<OnlineAccount>& found) {
            if (self)
                self->offer(found);
        });
    }
}

// Adds one button per account found, each capturing its account by value. An empty list leaves the
// box hidden.
void SyncPlaceForm::offer(const QList<OnlineAccount>& accounts)
{
    for (const OnlineAccount& account : accounts) {
        auto* button = new DSButton(QStringLiteral("Use your %1 account %2").arg(account.provider, account.name),
                                    QString(), false, false, m_kit);
        button->setObjectName(QStringLiteral("syncOnlineAccount"));
        connect(button, &QAbstractButton::clicked, this, [this, account] { useAccount(account); });
        m_accounts->layout()->addWidget(button);
    }
    m_accounts->setVisible(!accounts.isEmpty());
}

void SyncPlaceForm::useAccount(const OnlineAccount& account)
{
    // The message is set after the selection, so that a showKind triggered by the change, which
    // clears the message, cannot wipe it.
    m_kind->setSelection(kWebDav);
    m_address->setText(account.address.toString());
    m_user->setText(account.user);
    m_message->setText(QStringLiteral("Asking Online Accounts for the password…"));
    // Built now and captured by value, so the reply does not need the account. The folder stays
    // empty, since a WebDAV place has none.
    const SyncPlace place{SyncPlace::Kind::WebDav, account.address, account.user, {}};
    QPointer<SyncPlaceForm> self(this);
    m_connection.onlineAccounts()->password(account, [self, place](std::optional<QString> password) {
        if (!self)
            return;
        // Without a password nothing is applied; focus goes to the field so the user can type one.
        if (!password) {
            self->m_message->setText(
                QStringLiteral("Online Accounts didn't give Brambin the password: enter an app password."));
            self->m_password->setFocus();
            return;
        }
        self->apply(place, *password);
    });
}

bool SyncPlaceForm::folderChosen() const
{
    return m_kind->selection() == kFolder;
}

// Rows of the other kind are hidden, not removed, so their text is still there on switching back.
// A message about the earlier entry is cleared.
void SyncPlaceForm::showKind()
{
    const bool folder = folderChosen();
    // The casts give the initializer list a single element type.
    for (QWidget* field :
         {static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_password)})
        m_fields->setRowVisible(field, !folder);
    m_fields->setRowVisible(m_folderRow, folder);
    m_message->clear();
}

// The dialog opens at the current folder text. A cancelled dialog returns an empty string, which
// leaves the field as it was.
void SyncPlaceForm::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choose the folder your sync tool copies"), m_folder->text());
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

// Only the chosen kind's fields go into the place; the others keep their defaults. Address, user
// and folder are trimmed; the password is passed as typed, even for a folder place.
void SyncPlaceForm::use()
{
    SyncPlace place;
    if (folderChosen()) {
        place.kind = SyncPlace::Kind::Folder;
        place.folder = m_folder->text().trimmed();
    } else {
        place.kind = SyncPlace::Kind::WebDav;
        place.address = QUrl(m_address->text().trimmed());
        place.user = m_user->text().trimmed();
    }
    apply(place, m_password->text());
}

// The connection answers at once with an optional problem. Later it calls back with whether the
// password was kept; false shows the keyring problem, even over a "keeps your links" line.
void SyncPlaceForm::apply(const SyncPlace& place, const QString& password)
{
    QPointer<SyncPlaceForm> self(this);
    const auto problem = m_connection.apply(place, password, [self](bool kept) {
        if (self && !kept)
            self->m_message->setText(SyncConnection::keyringProblem());
    });
    // Cleared whether or not the place was taken, so a password never lingers in the field.
    m_password->clear();
    // A refused place empties m_placeUsed, so later status changes do not write over the problem
    // message.
    m_placeUsed = problem ? QString() : place.location();
    if (problem)
        m_message->setText(*problem);
    else
        showPlaceUsed();
}

// Does nothing until a place has been used here, or after the last apply failed.
void SyncPlaceForm::showPlaceUsed()
{
    if (m_placeUsed.isEmpty())
        return;
    // Where the links are kept is said only while they are: a check that failed there says why instead, until
    // one succeeds.
    m_message->setText(m_status.problem().value_or(QStringLiteral("Brambin keeps your links in %1").arg(m_placeUsed)));
}
