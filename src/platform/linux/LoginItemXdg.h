#pragma once

#include "settings/LoginItem.h"

// The login item of freedesktop.org desktops: a desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart/brambin.desktop) that starts the running program. It is enabled unless the file
// is missing or says Hidden=true; there is nothing to approve on these desktops.
class LoginItemXdg final : public LoginItem
{
public:
    // `program` is the absolute path of the program to start; `configHome` the folder that holds autostart
    // (the XDG config home when empty).
    explicit LoginItemXdg(QString program, QString configHome = {});

    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;
    Status status() const override;
    QString approvalHint() const override;

    QString filePath() const { return m_path; }
    // The entry written for a program.
    static QByteArray entry(const QString& program);
    // The Exec value that starts `program` with no arguments: quoted and escaped as the desktop entry
    // format asks (quoting, "%" doubled, then the string escapes), so spaces, quotes, "$" and "%" survive.
    static QString execValue(const QString& program);

private:
    // The entry's path as a person types it, with the home folder as "~".
    QString shownPath() const;

    QString m_program;
    QString m_path;
};
