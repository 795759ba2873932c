#pragma once

#include "linkactions/Pasteboard.h"

// The desktop's clipboard through Qt (the CLIPBOARD selection on X11).
class SystemPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString& text) override;
};
