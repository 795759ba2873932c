#pragma once

#include <QLoggingCategory>

// The one log of sync and of the push callbacks. Its messages are fixed texts: default-level lines go out
// as info, error-level lines as warnings (every one of them is a recoverable failure).
Q_DECLARE_LOGGING_CATEGORY(syncLog)
