#pragma once
// How the windows that tick tasks tell the user that the service did not set a task done.

#include "UVelkoTask.h"

#include <QString>

// Shows the refusal in Outcome, if any: a warning for a task delegated by DelegatedBy, else an error with the
// service's message.
void ShowTaskDoneRefusal(const TTaskDoneOutcome &Outcome, const QString &DelegatedBy);
