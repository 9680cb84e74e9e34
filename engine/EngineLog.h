#pragma once

#include <QLoggingCategory>

// The logging category verdalo.engine: catalogue changes the storage refused. Warnings and above are on by
// default; enable the rest with QT_LOGGING_RULES="verdalo.engine=true".
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
