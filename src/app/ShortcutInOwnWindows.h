#pragma once

#include <QObject>

class CaptureController;

// The capture shortcut pressed in one of Brambin's own windows. The shortcut Brambin holds itself is let go
// while no browser is in front, so such a press reaches the window as an ordinary key, which nothing there
// uses: it is answered as any press without a browser in front is, so that it is never silent. A shortcut the
// desktop holds never reaches the windows, and one the recorder is taking is the recorder's.
class ShortcutInOwnWindows final : public QObject
{
    Q_OBJECT
public:
    // Watches every key of the application until it is gone.
    explicit ShortcutInOwnWindows(CaptureController& capture, QObject* parent = nullptr);
    ~ShortcutInOwnWindows() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaptureController& m_capture;
};
