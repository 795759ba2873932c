#pragma once

#include <QObject>
#include <functional>

class QDialog;
class UpdateState;
struct AppcastItem;

// Shows what an update check has to tell in a small dialog: a release found (its display version, notes and
// a button that opens the release's page, offered only for an https page), that the running version is the
// newest, or why a check the user asked for failed. Nothing is downloaded or installed here.
class UpdatePrompts : public QObject
{
    Q_OBJECT
public:
    // Puts a finished dialog on screen; tests answer it instead. By default it is shown without blocking and
    // deletes itself when closed.
    using Present = std::function<void(QDialog*)>;
    // Opens an address in the desktop's browser.
    using Open = std::function<void(const QUrl&)>;

    UpdatePrompts(UpdateState& updates, const QString& appVersion, Present present = {}, Open open = {},
                  QObject* parent = nullptr);

    QDialog* releaseDialog(const AppcastItem& item) const;
    QDialog* upToDateDialog() const;
    QDialog* failureDialog(const QString& reason) const;

private:
    QString m_appVersion;
    Present m_present;
    Open m_open;
};
