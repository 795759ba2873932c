#pragma once

#include <QObject>

// What the capture road needs of the first-run setup: whether its shortcut step is waiting for a press, and
// where to report that press instead of capturing. Main thread only.
class OnboardingGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool listeningForShortcut() const = 0;
    // Records that the shortcut was tried and confirms it to the user.
    virtual void shortcutPressed() = 0;

signals:
    // Emitted on every change of listeningForShortcut(); the store then decides again whether the
    // shortcut is registered.
    void listeningForShortcutChanged();
};
