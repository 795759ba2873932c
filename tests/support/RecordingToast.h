#pragma once

#include "capture/Toast.h"

#include <QList>

// Remembers every toast, progress bubble and warm-up it is asked for.
class RecordingToast final : public Toast
{
public:
    void show(const ToastContent& content) override { shown.append(content); }
    void begin() override { ++begins; }
    void warmUp() override { ++warmUps; }

    QList<ToastContent> shown;
    int begins = 0;
    int warmUps = 0;
};
