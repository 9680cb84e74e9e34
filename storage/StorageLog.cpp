/*
 * Defines the lcStorage category that the header only declares, once per program.
 */
#include "storage/StorageLog.h"

Q_LOGGING_CATEGORY(lcStorage, "verdalo.storage", QtWarningMsg)
