#pragma once

#include <QList>
#include <QString>

// The agent applications a user can connect to the library, and the set-up text each one needs: the local
// endpoint's address and the access key in the form that application reads (a command line, a JSON block or a
// TOML table). Pure and stateless; the settings page and the setup window both build their texts here.
class AISettings
{
public:
    struct Client
    {
        QString id;   // what snippet() and hint() understand
        QString name; // shown in the picker
    };

    // The six agent applications, in the order the picker shows them.
    static const QList<Client>& clients();

    // The set-up text for `id` with `key` inserted unchanged after "Bearer ". Ids compare exactly (case
    // matters); an id not listed gets the Claude Code command line. Lines are joined by single line feeds and
    // the text never ends with one.
    static QString snippet(const QString& id, const QString& key);

    // The sentence shown under the set-up text for `id`; an id not listed gets the Claude Code hint.
    static QString hint(const QString& id);
};
