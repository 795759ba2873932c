#pragma once

#include "design/controls/ControlKit.h"

#include <QWidget>

class CaptureController;
class CopyButton;
class Keycap;
class Notice;
class PlainButton;
class QHBoxLayout;
class QLabel;
class Scheduler;
class ShortcutRecorder;

// The shortcut recorder's view, for the settings page and the setup window: the shortcut's key caps (or,
// while recording, "Press new keys…" on an accent capsule) followed by "Change" (or "Cancel"). While it
// records, every key press of the application goes to the recorder. Announces the outcome with a notice:
// "Pluck shortcut is now …" or "That shortcut is taken. Try another."; Escape ends quietly. Hiding the
// control ends a recording and resumes the old shortcut. Where the desktop assigns the shortcut it shows the
// keys the desktop assigned, and "Change" opens the desktop's dialog (and is gone where it has none); where the
// session has no global shortcuts it shows the pluck command and "Copy" (copyCommand), which puts it on the
// clipboard, and, where the desktop's own keyboard settings can take it (GNOME), "Add to GNOME Shortcuts"
// (bindCommand), which binds the command there.
class ShortcutControl : public QWidget
{
    Q_OBJECT
public:
    ShortcutControl(CaptureController& capture, Notice& notice, const ControlKit& kit, Scheduler& scheduler,
                    QWidget* parent = nullptr);
    ~ShortcutControl() override;

    ShortcutRecorder& recorder() const { return *m_recorder; }
    // Raised each time a new shortcut has been set; the key caps then dip one after another.
    int pressTick() const { return m_pressTick; }
    // Whether the n-th key cap is playing its dip.
    bool capPressing(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void finished(bool ok);

    CaptureController& m_capture;
    Notice& m_notice;
    const ControlKit m_kit;
    Scheduler& m_scheduler;
    ShortcutRecorder* m_recorder;
    QHBoxLayout* m_capsRow;
    QWidget* m_prompt;
    QLabel* m_command;
    CopyButton* m_copy;
    QWidget* m_bindBox;
    PlainButton* m_bind;
    PlainButton* m_button;
    QList<Keycap*> m_caps;
    int m_pressTick = 0;
    bool m_leaving = false;
    bool m_stale = false;
};
