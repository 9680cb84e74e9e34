#pragma once

#include <QLoggingCategory>

// The logging category verdalo.platform: system calls that failed, with the path and the system's message.
// Warnings and above are on by default; enable the rest with QT_LOGGING_RULES="verdalo.platform=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
