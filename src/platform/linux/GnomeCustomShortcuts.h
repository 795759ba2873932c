#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// GNOME's custom keyboard shortcuts (the media-keys plugin's "custom-keybindings" in GSettings): each one a
// name, a command and a binding at a path of its own, the list of paths naming those in use. Brambin adds its
// pluck command there when the user asks, on desktops that give applications no shortcuts of their own.
class GnomeCustomShortcuts final
{
public:
    // Whether GNOME's settings schema for them is installed.
    static bool available();

    // The binding of the custom shortcut in use that runs `command` ("<Control>d"); none while none does.
    std::optional<QString> bindingFor(const QString& command) const;
    // Adds a custom shortcut named `name` running `command` on `binding` at the first free path, or gives the one
    // that runs the command already this name and binding. False when GNOME's settings cannot be written.
    bool bind(const QString& name, const QString& command, const QString& binding);

    // A trigger as the XDG shortcuts standard writes it ("CTRL+SHIFT+d") in GNOME's form ("<Control><Shift>d");
    // empty for an empty trigger or an unknown modifier.
    static QString bindingFromTrigger(const QString& trigger);
    // A binding's keys under this desktop's names ("<Control><Shift>d" gives Ctrl, Shift, D); empty for an
    // empty binding.
    static QStringList keysOfBinding(const QString& binding);
};
