#pragma once

#include <QLoggingCategory>

// The logging category verdalo.storage: failed SQLite steps and connections, with the statement or path and
// SQLite's message. Warnings and above are on by default; enable the rest with
// QT_LOGGING_RULES="verdalo.storage=true".
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
