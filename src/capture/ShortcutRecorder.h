#pragma once

#include "capture/Shortcut.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class CaptureController;
class Notice;

// Records a new capture shortcut from the keyboard, for the settings page and the setup window. While it
// records, the old shortcut is paused so it cannot fire, and every key press goes to keyPressed() instead of
// the windows. Escape ends without an answer; a press without Ctrl, Super or Alt is refused with a notice
// and recording goes on; any other press is tried as the new shortcut and ends the recording. Main thread.
class ShortcutRecorder : public QObject
{
    Q_OBJECT
public:
    // A key press in the stored terms: the stored key code (none for a key without one), the stored
    // modifier mask and the key cap's label.
    struct Press
    {
        std::optional<quint32> code;
        quint32 modifiers = 0;
        QString label;

        // Whether this is a press of `shortcut`'s combination.
        bool is(const Shortcut& shortcut) const { return code == shortcut.code && modifiers == shortcut.modifiers; }
    };

    ShortcutRecorder(CaptureController& capture, Notice& notice, QObject* parent = nullptr);
    ~ShortcutRecorder() override;

    bool recording() const { return m_recording; }
    // Starts recording unless it already does; `done` receives whether the new combination took.
    void start(std::function<void(bool)> done);
    // Ends recording; with `resume` the old shortcut may fire again.
    void stop(bool resume = true);
    // A key press while recording; true when it was taken (always while recording).
    bool keyPressed(const Press& press);

    // A press from this desktop's keyboard: Ctrl stands for Command, Super for Control, Alt for Option.
    static Press fromKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
    // A key that only modifies others (Shift, Ctrl, Super, Alt and the locks): recording waits for the key it
    // comes with.
    static bool isModifierKey(int qtKey);
    // The stored code of Escape, which cancels.
    static constexpr quint32 kEscape = 53;

signals:
    void recordingChanged();

private:
    CaptureController& m_capture;
    Notice& m_notice;
    bool m_recording = false;
    std::function<void(bool)> m_done;
};
