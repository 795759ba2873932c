/*
 * Defines the sync log category that the header declares, under its fixed name.
 */
#include "sync/SyncLog.h"

Q_LOGGING_CATEGORY(syncLog, "com.orvane.brambin.sync")
