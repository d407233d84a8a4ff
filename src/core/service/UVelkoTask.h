#pragma once
// One task of a task list: its data as the service sent it, marking it done, and opening its page.

#include "UTypes.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class TSystrayCommunicator;
struct TTask;

// What setting a task done brought back: nothing, or a refusal the user is told of.
struct TTaskDoneOutcome {
    bool Refused = false;
    quint8 Code = 0; // TransportFailureCode when no answer came
    QString Message;

    // The service keeps the task as it is: someone else delegated it.
    bool Delegated() const { return Refused && Code == 3; }
};

class TVelkoTask {
public:
    TVelkoTask() = default;
    explicit TVelkoTask(const TTask &SOAPTask);

    int ID() const { return FID; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    TDateTime DueDate() const { return FDueDate; } // local time; 0 when the service sent none
    void SetDueDate(TDateTime Value) { FDueDate = Value; }
    TDateTime EndDate() const { return FEndDate; } // local time; 0 when the service sent none
    void SetEndDate(TDateTime Value) { FEndDate = Value; }
    const QString &DelegatedBy() const { return FDelegatedBy; }
    void SetDelegatedBy(const QString &Value) { FDelegatedBy = Value; }
    bool IsSeparator() const { return FIsSeparator; }
    void SetIsSeparator(bool Value) { FIsSeparator = Value; }
    int WorkSeconds() const { return FWorkSeconds; }
    void SetWorkSeconds(int Value) { FWorkSeconds = Value; }
    int TodayWorkSeconds() const { return FTodayWorkSeconds; }
    void SetTodayWorkSeconds(int Value) { FTodayWorkSeconds = Value; }

    bool TaskDone() const { return FTaskDone; }
    // Sets the task done (or not) at the service: a job for the service worker. A refusal, and a call that
    // got no answer, come back in the outcome; any other failure raises. This item keeps its old value.
    std::function<TTaskDoneOutcome(TSystrayCommunicator &)> SetTaskDoneJob(bool Value) const;

    // Opens the task's page of the service through the installed opener.
    void JumpTo() const;

private:
    int FID = 0;
    QString FTitle;
    QString FDescription;
    TDateTime FDueDate = 0;
    TDateTime FEndDate = 0;
    bool FTaskDone = false;
    QString FDelegatedBy;
    bool FIsSeparator = false;
    int FWorkSeconds = 0;
    int FTodayWorkSeconds = 0;
};

// A date-time of the service as a local day count, like every date-time of the program: a value with an
// offset is the moment it names on the local clock, a value without one is taken as written. Tasks drop
// fractions of a second; log events keep them. 0 for no value or an invalid one.
enum TFractionsOfSecond { fsDrop, fsKeep };
TDateTime ServiceDateTimeToLocal(const std::optional<QDateTime> &Value, TFractionsOfSecond Fractions);
