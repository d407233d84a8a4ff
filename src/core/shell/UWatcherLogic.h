#pragma once
// The decisions of the log-event and alert watchers, without any widget or network: which listed events are
// new, what the tray shows for them, and the alert state of a timed task at a moment.

#include "UTypes.h"

#include <QList>
#include <QStringList>

// Counts the listed events (their creation times, in list order). With Loaded (the load answered code 0)
// every creation time whose id is not in LogIDList yet is added to it and counted as new: an event is new
// exactly once.
TLogInformationData CheckLogListCount(const QList<TDateTime> &Created, bool Loaded, bool HasUnseen,
                                      QStringList &LogIDList);

enum class TLogListAction {
    Quiet, // nothing listed: a log state goes back to the default look
    Red,   // unseen events
    Grey   // listed events, all seen, not yet checked off
};

struct TLogListDecision {
    TLogListAction Action = TLogListAction::Quiet;
    bool ShowBalloon = false; // new unseen events
};

TLogListDecision DecideLogList(const TLogInformationData &Data);

// The tray data of a red or grey log state, with the balloon text for NewCount events.
TSystrayData LogEventSystrayData(TLogListAction Action, int NewCount);
// The tray data of an alert for NewCount tasks.
TSystrayData AlertSystrayData(int NewCount);

// The state of a task at Now, all three moments on the local clock (as TVelkoTask keeps the service's): done
// overrides all; else, in this order, each overriding the one before: in
// alert during the AlertBefore minutes before its due moment, in progress from its due moment to its end
// inclusive, old after its end.
TVelkoTaskState CheckVelkoTask(bool Done, TDateTime DueDate, TDateTime EndDate, TDateTime Now,
                               int AlertBefore);

// Whether TaskID was announced already; with AddToVisited, one not yet announced is added.
bool VisitedAlert(QStringList &VisitedAlertIDList, int TaskID, bool AddToVisited);
void RemoveFromVisitedAlert(QStringList &VisitedAlertIDList, int TaskID);
