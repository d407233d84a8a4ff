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
    FDueDate = ServiceDateTimeToUTC(SOAPTask.DueDate, fsDrop);
    FEndDate = ServiceDateTimeToUTC(SOAPTask.EndDate, fsDrop);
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

TDateTime ServiceDateTimeToUTC(const std::optional<QDateTime> &Value, TFractionsOfSecond Fractions)
{
    if (!Value || !Value->isValid())
        return 0;
    // Without an offset the reader gives local time, which must not be shifted: the value is taken as
    // written.
    const QDateTime moment = Value->timeSpec() == Qt::LocalTime ? *Value : Value->toUTC();
    const QTime time = moment.time();
    const int ms = Fractions == fsKeep ? time.msec() : 0;
    return EncodeDateTime(moment.date(), QTime(time.hour(), time.minute(), time.second(), ms));
}
