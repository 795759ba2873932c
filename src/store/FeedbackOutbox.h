#pragma once

// The feedback messages that could not be sent yet. Main thread only.
class FeedbackOutbox
{
public:
    virtual ~FeedbackOutbox() = default;
    // Starts resending the waiting messages and returns at once; the work runs off the main thread, touches
    // only the outbox folder and the network, and reports nothing.
    virtual void flush() = 0;
};
