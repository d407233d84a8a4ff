#include "UVelkoTask.h"

#include "UDateTime.h"
#include "UHosts.h"
#include "UOpenUrl.h"
#include "USystrayCommunicator.h"

TVelkoTask::TVelkoTask(TSystrayCommunicator *ListObject) : FCommunicator(ListObject) {}

TVelkoTask::TVelkoTask(TSystrayCommunicator *ListObject, const TTask &SOAPTask) : TVelkoTask(ListObject)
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

void TVelkoTask::SetTaskDone(bool Value)
{
    if (!FCommunicator)
        return;
    RaiseOnServiceFailure(FCommunicator->SetTaskDone(FID, Value));
    FTaskDone = Value;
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
