/*
 * Defines the one category object that users of the header share.
 */
#include "acquisition/ScanLog.h"

Q_LOGGING_CATEGORY(lcScan, "verdalo.scan", QtWarningMsg)
