/*
 * Pure decision functions behind the log-event and alert watchers. CheckLogListCount turns the
 * listed creation times into counts and records ids it has not seen before; DecideLogList maps
 * those counts to a tray action; the two SystrayData builders fill in the tray texts.
 * CheckVelkoTask and the visited-alert helpers take plain values and string lists, so the caller
 * supplies the clock, the settings and the stored lists.
 */
#include "UWatcherLogic.h"

#include "UDateTime.h"

#include <QCoreApplication>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("TMainForm", text);
}

// One minute as a fraction of a day, 1/1440; AlertBefore is scaled by it, so 15 minutes become
// 15/1440 of a TDateTime day.
constexpr TDateTime kMinute = 1.0 / (24 * 60);

} // namespace

TLogInformationData CheckLogListCount(const QList<TDateTime> &Created, bool Loaded, bool HasUnseen,
                                      QStringList &LogIDList)
{
    TLogInformationData data;
    // AllCount counts every listed event even when the load failed; only NewCount depends on
    // Loaded.
    data.AllCount = int(Created.size());
    if (Loaded) {
        for (const TDateTime created : Created) {
            // The id comes from the creation time alone, so two events with the same id count as
            // new only once, the second being found in LogIDList already.
            const QString id = DateToIDString(created);
            if (!LogIDList.contains(id)) {
                LogIDList.append(id);
                ++data.NewCount;
            }
        }
    }
    data.HasUnseen = HasUnseen;
    return data;
}

TLogListDecision DecideLogList(const TLogInformationData &Data)
{
    TLogListDecision decision;
    // An empty list stays Quiet with no balloon, even when HasUnseen is set.
    if (Data.AllCount <= 0)
        return decision;
    decision.Action = Data.HasUnseen ? TLogListAction::Red : TLogListAction::Grey;
    // For example, NewCount 3 with HasUnseen false gives Grey and no balloon.
    decision.ShowBalloon = Data.NewCount > 0 && Data.HasUnseen;
    return decision;
}

TSystrayData LogEventSystrayData(TLogListAction Action, int NewCount)
{
    TSystrayData data;
    // Any action other than Red, Quiet included, gets the grey state and text.
    const bool red = Action == TLogListAction::Red;
    data.State = red ? ssRedLogEvent : ssGrayLogEvent;
    data.Hint = red ? Tr(QT_TRANSLATE_NOOP("TMainForm", "Zentrio - New log event, click to view it."))
                    : Tr(QT_TRANSLATE_NOOP("TMainForm", "Zentrio - Unchecked log event, click to view it."));
    data.BalloonTitle = QStringLiteral("Zentrio Notifier");
    data.BalloonHint = Tr(QT_TRANSLATE_NOOP("TMainForm", "New log event(s): %1")).arg(NewCount);
    return data;
}

TSystrayData AlertSystrayData(int NewCount)
{
    TSystrayData data;
    data.State = ssAlertEvent;
    data.Hint = Tr(QT_TRANSLATE_NOOP("TMainForm", "Zentrio - New alert, click to view it."));
    data.BalloonTitle = Tr(QT_TRANSLATE_NOOP("TMainForm", "Alert list"));
    data.BalloonHint = Tr(QT_TRANSLATE_NOOP("TMainForm", "New alert(s): %1")).arg(NewCount);
    return data;
}

TVelkoTaskState CheckVelkoTask(bool Done, TDateTime DueDate, TDateTime EndDate, TDateTime Now,
                               int AlertBefore)
{
    if (Done)
        return tsDone;
    TVelkoTaskState state = tsDefault;
    // Example with AlertBefore 15 and DueDate 10:00: at 9:50, 10:05 > 10:00, so alert; at exactly
    // 9:45 the sum equals DueDate and the state stays default; at 10:00 alert is set and then
    // replaced by progress below.
    if (Now + AlertBefore * kMinute > DueDate && Now <= DueDate)
        state = tsAlert;
    if (Now >= DueDate && Now <= EndDate)
        state = tsProgress;
    if (Now > EndDate)
        state = tsOld;
    return state;
}

bool VisitedAlert(QStringList &VisitedAlertIDList, int TaskID, bool AddToVisited)
{
    const QString id = QString::number(TaskID);
    const bool visited = VisitedAlertIDList.contains(id);
    // The result is the state before any append, so the first call with AddToVisited returns false
    // and records the id.
    if (!visited && AddToVisited)
        VisitedAlertIDList.append(id);
    return visited;
}

void RemoveFromVisitedAlert(QStringList &VisitedAlertIDList, int TaskID)
{
    // removeAll drops every copy of the id, not just the first.
    VisitedAlertIDList.removeAll(QString::number(TaskID));
}
