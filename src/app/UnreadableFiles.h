#pragma once

#include "design/controls/ControlKit.h"
#include "store/DataFolderLock.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

// Said at start, before any other window: a file of the application's own could not be read (or the library is
// another Brambin's to write), what that means, and where the file is kept, with a button that shows it in the file
// manager. Closing the window lets the start go on.
class UnreadableFiles : public QDialog
{
    Q_OBJECT
public:
    struct File
    {
        QString title;  // what could not be read
        QString text;   // what it means
        QString keptAt; // where the file is now
    };
    // links.json, found unreadable and kept at `keptAt`.
    static File library(const QString& keptAt);
    // The settings file, found unreadable and kept at `keptAt`.
    static File settings(const QString& keptAt);
    // The data folder, held by another Brambin through the lock file at `lockPath`: this one writes nothing there.
    static File libraryInUse(const DataFolderLock::Holder& holder, const QString& lockPath);

    // `show` shows a file in the desktop's file manager; none: no button.
    UnreadableFiles(const QList<File>& files, std::function<void(const QString& path)> show, const ControlKit& kit,
                    QWidget* parent = nullptr);
};
