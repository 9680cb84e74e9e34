#pragma once

#include <QLoggingCategory>

// The logging category verdalo.scan: what a scan could not read: folders, volume facts, version details.
// Warnings and above are on by default; enable the rest with QT_LOGGING_RULES="verdalo.scan=true".
Q_DECLARE_LOGGING_CATEGORY(lcScan)
