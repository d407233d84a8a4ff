#pragma once
// What the user would see (tray state, tooltip, balloons, dialogs), written to the log when the category
// "zentrio.trace" is enabled: a readable record of a run without a display.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)
