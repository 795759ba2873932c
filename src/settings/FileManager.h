#pragma once

#include <QString>

// The desktop's file manager.
class FileManager
{
public:
    virtual ~FileManager() = default;
    // Shows the file selected in a file manager window, or at least opens the folder that holds it.
    virtual void showItem(const QString& path) = 0;
};
