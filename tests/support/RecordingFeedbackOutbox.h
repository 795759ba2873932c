#pragma once

#include "store/FeedbackOutbox.h"

// Counts the requests to resend the outbox.
class RecordingFeedbackOutbox final : public FeedbackOutbox
{
public:
    void flush() override { ++flushes; }

    int flushes = 0;
};
