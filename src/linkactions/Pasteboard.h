#pragma once

#include <QString>

// The desktop's clipboard, as the link actions use it. Main thread only.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;
    // Replaces whatever the clipboard holds with `text`, as plain text only.
    virtual void setPlainText(const QString& text) = 0;
};
