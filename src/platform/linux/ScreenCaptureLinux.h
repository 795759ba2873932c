#pragma once

#include "media/ScreenCapture.h"

#include <QObject>
#include <QString>
#include <QStringList>

// An area of the screen picked by the user: through the desktop portal's interactive screenshot when the
// session has one, else with the first installed of gnome-screenshot, spectacle and scrot, started with an
// argument list (never a shell) to write into a private temporary folder that is removed afterwards. Without
// either, nothing can be captured and the answer is a null image at once.
class ScreenCaptureLinux final : public QObject, public ScreenCapture
{
    Q_OBJECT
public:
    struct Tool
    {
        QString program;
        // The arguments that make it let the user pick an area and write it to `path` as PNG.
        QStringList (*arguments)(const QString& path);
    };

    explicit ScreenCaptureLinux(QObject* parent = nullptr);

    void captureArea(QObject* context, std::function<void(QImage)> done) override;

    // In the order they are preferred.
    static const QList<Tool>& tools();
    // Tests leave the portal out, so that no dialog can open on a desktop.
    void setUsePortal(bool use) { m_usePortal = use; }

private:
    void captureWithTool(std::function<void(QImage)> done);

    bool m_usePortal = true;
};
