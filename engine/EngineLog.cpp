/*
 * Defines the engine's logging category, which by default drops messages below warning.
 */
#include "engine/EngineLog.h"

Q_LOGGING_CATEGORY(lcEngine, "verdalo.engine", QtWarningMsg)
