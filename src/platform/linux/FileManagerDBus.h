#pragma once

#include "settings/FileManager.h"

#include <QDBusConnection>
#include <QObject>
#include <QUrl>
#include <functional>

// Shows a file in the desktop's file manager through the freedesktop FileManager1 interface on the session bus
// (Nautilus, Dolphin, Nemo, Thunar and others serve it), which opens a window with the file selected. When no
// file manager answers, the folder holding the file is opened with the desktop's default handler instead.
class FileManagerDBus final : public QObject, public FileManager
{
    Q_OBJECT
public:
    using OpenFolder = std::function<void(const QUrl& folder)>;

    // The session bus, and the desktop's default handler for the fallback.
    explicit FileManagerDBus(QObject* parent = nullptr);
    FileManagerDBus(const QDBusConnection& bus, OpenFolder openFolder, QObject* parent = nullptr);

    // Returns at once; the answer of the bus is waited for on the event loop.
    void showItem(const QString& path) override;

private:
    QDBusConnection m_bus;
    OpenFolder m_openFolder;
};
