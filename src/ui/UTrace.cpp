#include "UTrace.h"

// Off unless enabled (QT_LOGGING_RULES="zentrio.trace=true"): an ordinary run writes nothing.
Q_LOGGING_CATEGORY(lcTrace, "zentrio.trace", QtWarningMsg)
