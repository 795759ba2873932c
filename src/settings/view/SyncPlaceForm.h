#pragma once

#include "design/controls/ControlKit.h"

#include <QWidget>

class DSButton;
class QComboBox;
class QLabel;
class QLineEdit;
class SyncConnection;

// Where sync keeps the links: a WebDAV folder (address, user, app password) or a folder a sync tool copies.
// "Use this place" hands the place to the connection, which keeps the password in the desktop's keyring and
// switches sync on; what is wrong with the entry shows under it. The password field is never filled back in.
class SyncPlaceForm : public QWidget
{
    Q_OBJECT
public:
    SyncPlaceForm(SyncConnection& connection, const ControlKit& kit, QWidget* parent = nullptr);

private:
    void showKind();
    void use();
    void chooseFolder();

    SyncConnection& m_connection;
    QComboBox* m_kind;
    QWidget* m_webdav;
    QWidget* m_folderRow;
    QLineEdit* m_address;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_folder;
    DSButton* m_use;
    QLabel* m_message;
};
