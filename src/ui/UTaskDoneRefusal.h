#pragma once
// How the windows whose lines are ticked tell the user that the service did not take a tick: a task set
// done, a log event marked read.

#include "UVelkoTask.h"

#include <QString>

// Shows the refusal in Outcome, if any: a warning for a task delegated by DelegatedBy, else an error with the
// service's message.
void ShowTaskDoneRefusal(const TTaskDoneOutcome &Outcome, const QString &DelegatedBy);

// Shows that the service did not mark the log event whose sentence is EventText read (or unread, Read
// false), with the service's Message and Code.
void ShowLogReadRefusal(quint8 Code, const QString &Message, const QString &EventText, bool Read);
