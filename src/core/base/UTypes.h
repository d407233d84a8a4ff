#pragma once
// Value types shared by every layer of the notifier.

#include <QString>
#include <QVector>
#include <cstdint>

// The platform date-time: days since 1899-12-30, the time of day as the fraction, local wall-clock time.
using TDateTime = double;

enum TSystrayState { ssDefault, ssRedLogEvent, ssGrayLogEvent, ssAlertEvent };

struct TSystrayData {
    TSystrayState State = ssDefault;
    QString Hint;
    QString BalloonTitle;
    QString BalloonHint;
};

struct TLogInformationData {
    int AllCount = 0;
    int NewCount = 0;
    bool HasUnseen = false;
};

enum TVelkoTaskState { tsDefault, tsAlert, tsProgress, tsOld, tsDone };

enum TInformationType { itInformation, itWarning, itError, itOK, itNone };

enum TOtherButtonType { obNone, obCancel, obRelogin };

enum TTimeTrackingStatus {
    tsNoStatus,
    tsMorningPlanning,
    tsWorking,
    tsInterrupt,
    tsPause,
    tsWeeklyPlanning,
    tsStopWorking,
    tsTiming
};

enum TTimeTrackingTimerStatus { ttStopped, ttRunning, ttPaused };

struct TFocusedTaskData {
    int TaskID = 0;
    QString TaskName;
    QString StatusName;
};

// One time-tracking period.
struct TStatusLogRecord {
    int ID = 0; // the service's id, 0 for a period made locally
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;   // 0 while the period is open
    int Status = tsNoStatus; // a TTimeTrackingStatus ordinal
    int TaskID = 0;          // 0 for none
    QString Description;
    QString TaskTitle;
    std::uint8_t Uploaded = 0; // non-zero: the service has the period

    bool operator==(const TStatusLogRecord &) const = default;
};

using StatusLogDataArray = QVector<TStatusLogRecord>;
