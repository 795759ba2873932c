#pragma once

#include "design/controls/ControlKit.h"

#include <QWidget>

struct OnlineAccount;
struct SyncPlace;
class DSButton;
class DSField;
class DSSegmented;
class QFormLayout;
class QLabel;
class SyncConnection;
class SyncStatus;

// Where sync keeps the links: a WebDAV folder (address, user, app password) or a folder a sync tool copies, chosen
// with the design's picker and entered in its fields.
// "Use this place" hands the place to the connection, which keeps the password in the desktop's keyring and
// switches sync on; what is wrong with the entry shows under it, and once a place is used, where the links are
// kept, or, while sync cannot work there, why. The password field is never filled back in.
// A Nextcloud or ownCloud account the desktop's Online Accounts knows is offered above the fields: one click
// fills them, asks the desktop for the account's password and uses the place.
class SyncPlaceForm : public QWidget
{
    Q_OBJECT
public:
    SyncPlaceForm(SyncConnection& connection, SyncStatus& status, const ControlKit& kit, QWidget* parent = nullptr);

private:
    bool folderChosen() const;
    void showKind();
    void use();
    void apply(const SyncPlace& place, const QString& password);
    void chooseFolder();
    void offer(const QList<OnlineAccount>& accounts);
    void useAccount(const OnlineAccount& account);
    void showPlaceUsed();

    SyncConnection& m_connection;
    SyncStatus& m_status;
    QString m_placeUsed; // where the last place used here keeps the links; empty: none used yet
    ControlKit m_kit;    // a copy: the kit handed in may be gone when the accounts arrive
    QWidget* m_accounts;
    DSSegmented* m_kind;
    QFormLayout* m_fields;
    QWidget* m_folderRow;
    DSField* m_address;
    DSField* m_user;
    DSField* m_password;
    DSField* m_folder;
    DSButton* m_use;
    QLabel* m_message;
};
