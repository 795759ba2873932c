#pragma once

#include "store/Notice.h"

#include <QList>

// Remembers every notice; a test presses Undo by calling the recorded action.
class RecordingNotice final : public Notice
{
public:
    struct Shown
    {
        QString icon;
        QString text;
        Undo undo;
    };

    void show(const QString& icon, const QString& text, Undo undo) override
    {
        shown.append({icon, text, std::move(undo)});
    }

    QList<Shown> shown;
};
