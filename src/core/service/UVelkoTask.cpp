#include "UVelkoTask.h"

#include "UDateTime.h"
#include "UHosts.h"
#include "UOpenUrl.h"
#include "USystrayCommunicator.h"

TVelkoTask::TVelkoTask(const TTask &SOAPTask)
{
    FID = SOAPTask.ID;
    FTitle = SOAPTask.Title;
    FDescription = SOAPTask.Description;
    FDueDate = ServiceDateTimeToLocal(SOAPTask.DueDate, fsDrop);
    FEndDate = ServiceDateTimeToLocal(SOAPTask.EndDate, fsDrop);
    FTaskDone = SOAPTask.Done;
    FDelegatedBy = SOAPTask.DelegatedBy;
    FIsSeparator = SOAPTask.IsSeparator;
    FWorkSeconds = SOAPTask.WorkSeconds;
    FTodayWorkSeconds = SOAPTask.TodayWorkSeconds;
}

std::function<TTaskDoneOutcome(TSystrayCommunicator &)> TVelkoTask::SetTaskDoneJob(bool Value) const
{
    return [id = FID, Value](TSystrayCommunicator &client) {
        TTaskDoneOutcome outcome;
        try {
            RaiseOnServiceFailure(client.SetTaskDone(id, Value));
        } catch (const TSystrayCommunicationException &error) {
            outcome = {true, error.Code(), ExceptionMessage(error)};
        }
        return outcome;
    };
}

void TVelkoTask::JumpTo() const
{
    OpenUrl(QStringLiteral("https://") + ServiceHost() +
            QStringLiteral("/app/php/systray.php?operation=showtask&taskid=") + QString::number(FID));
}

TDateTime ServiceDateTimeToLocal(const std::optional<QDateTime> &Value, TFractionsOfSecond Fractions)
{
    if (!Value)
        return 0;
    // Without an offset the reader gives local time, which must not be shifted: the value is taken as
    // written, even at an hour that the local clock skips (Qt calls such a value invalid but keeps its
    // fields). With an offset it names a moment, which is read off the local clock: the program compares it
    // with the local Now() and shows it to the user.
    const bool asWritten = Value->timeSpec() == Qt::LocalTime;
    if (!asWritten && !Value->isValid())
        return 0;
    const QDateTime moment = asWritten ? *Value : Value->toLocalTime();
    const QDate date = moment.date();
    const QTime time = moment.time();
    if (!date.isValid() || !time.isValid())
        return 0;
    const int ms = Fractions == fsKeep ? time.msec() : 0;
    return EncodeDateTime(date, QTime(time.hour(), time.minute(), time.second(), ms));
}
