#include "UTimeTracking.h"

#include "UConfig.h"
#include "ULocalState.h"
#include "UServiceWorker.h"
#include "UVelkoTaskList.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kStatusInterval = 1000;
constexpr int kDisplayInfoInterval = 5000;
constexpr int kUploadRetryInterval = 30 * 60 * 1000;
constexpr int kDownloadInterval = 60 * 1000;
// How much of an open period a kill may lose: the beat touches one small file, the status file is not
// rewritten.
constexpr int kOpenPeriodBeatInterval = 1000;
constexpr TDateTime kSecond = 1.0 / 86400.0;
constexpr TDateTime kShortestRecordedPeriod = 30 * kSecond;
// Dates that travel through the service or the file may lose their milliseconds.
constexpr TDateTime kSameMoment = kSecond;

QString Tr(const char *text)
{
    return QCoreApplication::translate("TTimeTracking", text);
}

QString ProgramName()
{
    return Tr(QT_TRANSLATE_NOOP("TTimeTracking", "Zentrio Notifier"));
}

bool SameMoment(TDateTime a, TDateTime b)
{
    return std::fabs(a - b) < kSameMoment;
}

// One period as the service and the file know it: its times, status and task.
bool SamePeriod(const TStatusLogRecord &a, const TStatusLogRecord &b)
{
    return a.Status == b.Status && a.TaskID == b.TaskID && SameMoment(a.StartDate, b.StartDate) &&
           SameMoment(a.EndDate, b.EndDate);
}

bool SameOpenPeriod(const TStatusLogRecord &a, const TStatusLogRecord &b)
{
    return a.Status == b.Status && a.TaskID == b.TaskID && SameMoment(a.StartDate, b.StartDate);
}

TStatusLog ToStatusLog(const TStatusLogRecord &record, int id, bool open)
{
    TStatusLog log;
    log.ID = id;
    log.StartDate = ToQDateTime(record.StartDate); // local time, written with the local offset
    if (!open)
        log.EndDate = ToQDateTime(record.EndDate);
    log.Status = record.Status;
    log.TaskID = record.TaskID;
    log.Description = record.Description;
    log.TaskTitle = record.TaskTitle;
    return log;
}

// The service may write its times in any offset; the periods are kept in local time.
TStatusLogRecord FromStatusLog(const TStatusLog &log)
{
    TStatusLogRecord record;
    record.ID = log.ID;
    record.StartDate = log.StartDate.isValid() ? FromQDateTime(log.StartDate) : 0;
    record.EndDate = log.EndDate && log.EndDate->isValid() ? FromQDateTime(*log.EndDate) : 0;
    record.Status = log.Status;
    record.TaskID = log.TaskID;
    record.Description = log.Description;
    record.TaskTitle = log.TaskTitle;
    record.Uploaded = 1;
    return record;
}

// A service log is closed when it has a real end; the reader leaves nil, absent and year-0 ends without one.
bool IsClosed(const TStatusLog &log)
{
    return log.EndDate && log.EndDate->isValid() && log.EndDate->date().year() > 0;
}

struct TUploadResult {
    TConnectionProbe Probe;
    bool Called = false;
    int Code = -1;
    QString Failure;
};

struct TDownloadResult {
    bool Ok = false;
    GetStatusLogsResponse Answer;
};

} // namespace

struct TTimeTracking::TPrivate {
    TServiceJob UploadJob;
    TServiceJob DownloadJob;
    // Requests that came while a call of the same kind ran; served when it is back.
    bool UploadWanted = false;
    bool RefreshWanted = false;
    bool DownloadWanted = false;
    bool ForceWanted = false;
    // What the running upload sent: the entries it may mark, and the open period.
    StatusLogDataArray SentClosed;
    std::optional<TStatusLogRecord> SentOpen;
    bool SentRefresh = false;
    // Periods the service may have although they are not marked sent: left queued by an earlier run (which
    // may have ended between the service's answer and the mark), or carried by an upload whose answer never
    // came. They wait for the next download to tell, or for the retry, so that none is stored twice.
    StatusLogDataArray Unconfirmed;
    bool Confirmed = false;
    // The period an earlier run left open, until the first download tells whether the service has it.
    std::optional<TStatusLogRecord> LeftOpen;
    // Calls are numbered as they are posted; the worker runs them in that order, so only a download posted
    // after an upload sees what that upload stored.
    quint64 Posted = 0;
    quint64 ConfirmedBy = 0; // the first call number whose download can tell
    quint64 UploadNumber = 0;
};

TTimeTracking::TTimeTracking(const TTimeTrackingHost &Host, QObject *parent)
    : QObject(parent), StatusTimer(new QTimer(this)), DisplayInfoTimer(new QTimer(this)),
      OpenPeriodBeatTimer(new QTimer(this)), UploadStatusLogTimer(new QTimer(this)),
      DownloadStatusLogTimer(new QTimer(this)), fHost(Host),
      fTrayHint(Tr(QT_TRANSLATE_NOOP("TTimeTracking", "Zentrio Time Tracking"))),
      d(std::make_unique<TPrivate>())
{
    StatusTimer->setInterval(kStatusInterval);
    DisplayInfoTimer->setInterval(kDisplayInfoInterval);
    OpenPeriodBeatTimer->setInterval(kOpenPeriodBeatInterval);
    UploadStatusLogTimer->setInterval(kUploadRetryInterval);
    DownloadStatusLogTimer->setInterval(kDownloadInterval);
    connect(StatusTimer, &QTimer::timeout, this, &TTimeTracking::StatusTimerTimer);
    connect(DisplayInfoTimer, &QTimer::timeout, this, &TTimeTracking::DisplayInfoTimerTimer);
    connect(OpenPeriodBeatTimer, &QTimer::timeout, this, &TTimeTracking::OpenPeriodBeatTimerTimer);
    connect(UploadStatusLogTimer, &QTimer::timeout, this, &TTimeTracking::UploadStatusLogTimerTimer);
    connect(DownloadStatusLogTimer, &QTimer::timeout, this, &TTimeTracking::DownloadStatusLogTimerTimer);
    if (fHost.LocalState) {
        for (const TStatusLogRecord &record : std::as_const(fHost.LocalState->StatusLogData))
            if (!record.Uploaded)
                d->Unconfirmed.append(record);
        if (fHost.LocalState->OpenPeriod)
            d->LeftOpen = fHost.LocalState->OpenPeriod->Record;
    }
    d->Confirmed = d->Unconfirmed.isEmpty();
}

TTimeTracking::~TTimeTracking() = default;

QString TTimeTracking::StatusText(int Index)
{
    static const char *const texts[] = {
        QT_TRANSLATE_NOOP("TTimeTracking", "Morning planning"),
        QT_TRANSLATE_NOOP("TTimeTracking", "Working"),
        QT_TRANSLATE_NOOP("TTimeTracking", "Interrupt"),
        QT_TRANSLATE_NOOP("TTimeTracking", "Pause"),
    };
    return Index >= 0 && Index < StatusCount() ? Tr(texts[Index]) : QString();
}

// ---- Reading the window

int TTimeTracking::SelectedIndex() const
{
    return fHost.SelectedIndex ? fHost.SelectedIndex() : fOwnSelection;
}

void TTimeTracking::SelectIndex(int index)
{
    fOwnSelection = index;
    if (fHost.SelectIndex)
        fHost.SelectIndex(index);
}

QString TaskLineText(const TVelkoTask &Task)
{
    if (Task.DelegatedBy().isEmpty())
        return Task.Title();
    return Task.Title() + QStringLiteral(" - [") + Task.DelegatedBy() + QStringLiteral("]");
}

QString TTimeTracking::TaskNameOfIndex(int index) const
{
    const TVelkoTask *task = fHost.TodayList ? fHost.TodayList->GetTask(index) : nullptr;
    return task ? TaskLineText(*task) : QString();
}

int TTimeTracking::IndexOfTask(int TaskID) const
{
    int found = -1;
    if (fHost.TodayList)
        for (int i = 0; i < fHost.TodayList->Count(); ++i)
            if (fHost.TodayList->GetTask(i)->ID() == TaskID)
                found = i;
    return found;
}

bool TTimeTracking::StatusTimerEnabled() const
{
    return fClockRunning;
}

TDateTime TTimeTracking::TimeTrackingTime() const
{
    // Taken from the clock, not counted by ticks, so it neither drifts nor stops while ticks are late.
    if (fTimeTrackingTimerStatus == ttStopped)
        return fTimeTrackingTime;
    return std::max<TDateTime>(0, Now() - fClockOrigin);
}

QString TTimeTracking::TimeText(TDateTime value) const
{
    const TFormatSettings &fs = fHost.FormatSettings ? *fHost.FormatSettings : FormatSettings();
    // As a time of day: the hours wrap after 24.
    return TimeOf(value - std::floor(value)).toString(fs.LongTimeFormat);
}

bool TTimeTracking::CurrentPeriodLongerThan30s() const
{
    return fStatusLogRecord.EndDate - kShortestRecordedPeriod > fStatusLogRecord.StartDate;
}

void TTimeTracking::Emit()
{
    emit Changed();
}

TDateTime TTimeTracking::Moment() const
{
    return fAt ? *fAt : Now();
}

void TTimeTracking::RunAt(TDateTime At, const std::function<void()> &Steps)
{
    fAt = At;
    const auto backToNow = qScopeGuard([this] { fAt.reset(); });
    Steps();
}

// ---- The state machine

void TTimeTracking::StartTimeTracking(bool ResetTime, bool UploadNewRecord)
{
    fTimeTrackingTimerStatus = ttRunning;
    if (ResetTime)
        fClockOrigin = Moment();
    if (fStatusIndex >= 0 && fStatusIndex < StatusCount())
        fTimeTrackingStatus = static_cast<TTimeTrackingStatus>(tsMorningPlanning + fStatusIndex);

    const int selected = SelectedIndex();
    const TVelkoTask *task = fHost.TodayList ? fHost.TodayList->GetTask(selected) : nullptr;
    fFocusedTaskData.TaskID = task ? task->ID() : 0;
    if (fTimeTrackingStatus == tsWorking) {
        fLastWorkedTaskID = fFocusedTaskData.TaskID;
        fFocusedTaskData.TaskName = selected >= 0 ? TaskNameOfIndex(selected) : QString();
    } else {
        fFocusedTaskData.TaskName.clear();
    }
    fFocusedTaskData.StatusName = StatusText(fStatusIndex);

    fTrayIconIndex = fStatusIndex;
    fTrayHint = ProgramName() + QStringLiteral(" - ") + fFocusedTaskData.StatusName;
    if (fTimeTrackingStatus != tsMorningPlanning)
        fTrayHint += QLatin1Char('\n') + fFocusedTaskData.TaskName;

    SetClockRunning(true);
    BeginStatusLogRecord(UploadNewRecord);
    DisplayInfoTimer->start();
    OpenPeriodBeatTimer->start();
    Emit();
}

void TTimeTracking::StopTimeTracking(bool CloseRecord)
{
    SetClockRunning(false);
    if (CloseRecord)
        CloseStatusLogRecord();
    fTimeTrackingTime = 0;
    DisplayInfoTimer->stop();
    OpenPeriodBeatTimer->stop();
    fTimeTrackingTimerStatus = ttStopped;
    fTrayIconIndex = -1;
    fTrayHint = ProgramName();
    // A morning planning counts once it lasted more than 30 seconds; work is what usually follows it.
    if (fTimeTrackingStatus == tsMorningPlanning && CurrentPeriodLongerThan30s()) {
        if (fHost.Config)
            fHost.Config->SetLastMorningPlanning(Moment());
        fStatusIndex = tsWorking - tsMorningPlanning;
    }
    Emit();
}

void TTimeTracking::PauseTimeTracking()
{
    SetClockRunning(false);
    CloseStatusLogRecord();
    fClockOrigin = Moment();
    if (fTimeTrackingStatus == tsWorking)
        fStatusIndex = tsPause - tsMorningPlanning;
    fFocusedTaskData.StatusName = StatusText(fStatusIndex);
    fTrayIconIndex = fStatusIndex;
    fTrayHint = ProgramName() + QStringLiteral(" - ") + StatusText(tsPause - tsMorningPlanning) +
                QLatin1Char('\n') + fFocusedTaskData.TaskName;
    fTimeTrackingStatus = tsPause;
    fTimeTrackingTimerStatus = ttPaused;
    SetClockRunning(true);
    BeginStatusLogRecord(true);
    Emit();
}

void TTimeTracking::SetStatusIndex(int Index)
{
    fStatusIndex = Index;
    Emit();
}

void TTimeTracking::StatusChange(int Index)
{
    fStatusIndex = Index;
    if (fClockRunning)
        StopTimeTracking(true);
    StartTimeTracking(true, true);
}

// After an interrupt or a pause, work goes on with the task last worked on while it is still in the list.
void TTimeTracking::ResumeLastTask()
{
    if ((fTimeTrackingStatus != tsInterrupt && fTimeTrackingStatus != tsPause) || fLastWorkedTaskID == -1)
        return;
    const int index = IndexOfTask(fLastWorkedTaskID);
    if (index < 0)
        return;
    SelectIndex(index);
    StatusChange(tsWorking - tsMorningPlanning);
}

void TTimeTracking::ModifyStatusClick()
{
    switch (fTimeTrackingTimerStatus) {
    case ttStopped:
        StartTimeTracking(true, true);
        break;
    case ttRunning:
        StopTimeTracking(true);
        ResumeLastTask();
        if (fTimeTrackingStatus == tsWorking)
            fLastWorkedTaskID = -1;
        break;
    case ttPaused:
        StopTimeTracking(true);
        ResumeLastTask();
        break;
    }
}

void TTimeTracking::DoneClick()
{
    if (fTimeTrackingEnabled && fTimeTrackingTimerStatus != ttStopped)
        StopTimeTracking(true);
    fLastWorkedTaskID = -1;
}

bool TTimeTracking::TaskDoneApplied(int TaskID)
{
    if (fTimeTrackingEnabled && fTimeTrackingTimerStatus != ttStopped && TaskID == fFocusedTaskData.TaskID)
        StopTimeTracking(true);
    return CurrentPeriodLongerThan30s();
}

void TTimeTracking::NextTaskClick(int ListIndex)
{
    SelectIndex(ListIndex);
    StatusChange(tsWorking - tsMorningPlanning);
}

void TTimeTracking::ApplyTimeTrackingEnabled(bool Value)
{
    fTimeTrackingEnabled = Value;
    if (!Value && fTimeTrackingTimerStatus != ttStopped)
        StopTimeTracking(true);
    Emit();
}

void TTimeTracking::SetDownloadTimerEnabled(bool Enabled)
{
    if (!Enabled)
        DownloadStatusLogTimer->stop();
    else if (!DownloadStatusLogTimer->isActive())
        DownloadStatusLogTimer->start();
}

void TTimeTracking::BeginStatusLogRecord(bool Upload)
{
    fStatusLogRecord.ID = 0;
    fStatusLogRecord.TaskID = fFocusedTaskData.TaskID;
    fStatusLogRecord.StartDate = Moment();
    fStatusLogRecord.EndDate = 0;
    fStatusLogRecord.Status = fTimeTrackingStatus;
    fStatusLogRecord.Description = fFocusedTaskData.TaskName;
    fStatusLogRecord.TaskTitle = fFocusedTaskData.TaskName;
    fStatusLogRecord.Uploaded = Upload ? 0 : 1;
    // A period taken over from the service is written once the download has given it the service's start.
    if (!Upload)
        return;
    if (LeftOpenPending()) {
        // It no longer runs here. The service may have it already (closed elsewhere), so it goes out only
        // once a download has shown that it does not.
        CloseLeftOpen();
        d->Unconfirmed.append(fHost.LocalState->StatusLogData.last());
        d->Confirmed = false;
    }
    // On disk from its first moment, in the same write that closes the one before, if any.
    SaveStatusLogData();
    UploadStatusLogs();
}

void TTimeTracking::CloseStatusLogRecord()
{
    fStatusLogRecord.EndDate = Moment();
    TStatusLogRecord closed = fStatusLogRecord;
    closed.Uploaded = 0;
    if (fHost.LocalState) {
        fHost.LocalState->StatusLogData.append(closed);
        // On disk at once: neither the end of the session nor a crash may lose a closed period.
        SaveStatusLogData();
    }
    d->RefreshWanted = true;
    UploadStatusLogs();
}

// The open period goes with every write: the one the clock runs as it is now, or one left open by an earlier
// run as it was read.
void TTimeTracking::SaveStatusLogData()
{
    if (!fHost.LocalState)
        return;
    std::optional<TOpenPeriod> &open = fHost.LocalState->OpenPeriod;
    if (fClockRunning)
        open = TOpenPeriod{fStatusLogRecord, 0, true};
    else if (open && open->RunsHere)
        open.reset();
    fHost.LocalState->SaveStatusLogData();
}

bool TTimeTracking::LeftOpenPending() const
{
    return fHost.LocalState && fHost.LocalState->OpenPeriod && !fHost.LocalState->OpenPeriod->RunsHere;
}

// A period left open ends at the last moment it was known to run and waits for upload like any closed one.
void TTimeTracking::CloseLeftOpen()
{
    std::optional<TOpenPeriod> &open = fHost.LocalState->OpenPeriod;
    TStatusLogRecord closed = open->Record;
    closed.EndDate = std::max(open->LastRun, closed.StartDate);
    closed.Uploaded = 0;
    fHost.LocalState->StatusLogData.append(closed);
    open.reset();
}

void TTimeTracking::SetUploaded(bool Value, int Index)
{
    if (!fHost.LocalState)
        return;
    StatusLogDataArray &data = fHost.LocalState->StatusLogData;
    for (qsizetype i = 0; i < data.size(); ++i)
        if (Index == -1 || i == Index)
            data[i].Uploaded = Value ? 1 : 0;
    SaveStatusLogData();
}

// ---- Upload

bool TTimeTracking::IsUnconfirmed(const TStatusLogRecord &record) const
{
    return std::any_of(
        d->Unconfirmed.cbegin(), d->Unconfirmed.cend(),
        [&record](const TStatusLogRecord &inherited) { return SamePeriod(inherited, record); });
}

bool TTimeTracking::UploadRunning() const
{
    return d->UploadJob.Running();
}

void TTimeTracking::UploadStatusLogs()
{
    d->UploadWanted = true;
    // One upload at a time: a second one sent before the first is answered would carry the same periods.
    if (!UploadRunning())
        PostUpload();
}

void TTimeTracking::PostUpload()
{
    d->UploadWanted = false;
    if (!fHost.ServiceWorker) {
        d->RefreshWanted = false;
        return;
    }
    std::vector<TStatusLog> logs;
    d->SentClosed.clear();
    if (fHost.LocalState)
        for (const TStatusLogRecord &record : std::as_const(fHost.LocalState->StatusLogData))
            if (!record.Uploaded && (d->Confirmed || !IsUnconfirmed(record))) {
                logs.push_back(ToStatusLog(record, 0, false));
                d->SentClosed.append(record);
            }
    d->SentOpen.reset();
    if (fClockRunning) {
        logs.push_back(ToStatusLog(fStatusLogRecord, -1, true));
        d->SentOpen = fStatusLogRecord;
    }
    d->SentRefresh = d->RefreshWanted;
    d->RefreshWanted = false;

    d->UploadNumber = ++d->Posted;
    d->UploadJob = fHost.ServiceWorker->Post(
        this,
        [logs = std::move(logs)](TSystrayCommunicator &client) {
            TUploadResult result;
            result.Probe = ProbeConnection(client);
            if (result.Probe.Result != 0)
                return result;
            try {
                result.Called = true;
                result.Code = client.SetStatusLogs(logs).Response.Code;
            } catch (const std::exception &e) {
                result.Failure = ExceptionMessage(e);
            }
            return result;
        },
        [this](const TUploadResult &result) {
            const bool ok = result.Called && result.Failure.isEmpty() && result.Code == 0;
            if (ok) {
                UploadStatusLogTimer->stop();
                if (d->SentOpen && fClockRunning && fStatusLogRecord.EndDate == 0 &&
                    SameOpenPeriod(*d->SentOpen, fStatusLogRecord))
                    fStatusLogRecord.Uploaded = 1;
                // Only what this call carried: periods closed meanwhile wait for the next upload. The file
                // learns in the same write that the service has the open period.
                if (fHost.LocalState) {
                    StatusLogDataArray &data = fHost.LocalState->StatusLogData;
                    for (const TStatusLogRecord &sent : std::as_const(d->SentClosed))
                        for (TStatusLogRecord &entry : data)
                            if (!entry.Uploaded && SamePeriod(entry, sent)) {
                                entry.Uploaded = 1;
                                break;
                            }
                    SaveStatusLogData();
                }
            } else {
                // Failed, refused or not reached: the periods stay queued for the next try.
                if (!UploadStatusLogTimer->isActive())
                    UploadStatusLogTimer->start();
                // Sent without an answer that could be read: the service may have stored them.
                if (result.Called && !result.Failure.isEmpty() && !d->SentClosed.isEmpty()) {
                    d->Unconfirmed += d->SentClosed;
                    d->Confirmed = false;
                    d->ConfirmedBy = d->UploadNumber + 1;
                }
            }
            const bool reached = result.Probe.Result == 0;
            const bool refresh = reached && d->SentRefresh;
            d->SentClosed.clear();
            d->SentOpen.reset();
            if (d->UploadWanted) {
                if (reached)
                    PostUpload();
                else // the retry sends everything still queued
                    d->UploadWanted = d->RefreshWanted = false;
            }
            emit UploadFinished(ok);
            if (refresh)
                emit RefreshListRequested();
            if (fHost.ApplyConnectionCheck)
                fHost.ApplyConnectionCheck(result.Probe, false);
        });
}

// ---- Download

bool TTimeTracking::DownloadRunning() const
{
    return d->DownloadJob.Running();
}

void TTimeTracking::DownloadStatusLogs(bool Force)
{
    if (DownloadRunning()) {
        d->DownloadWanted = true;
        d->ForceWanted = d->ForceWanted || Force;
        return;
    }
    PostDownload(Force);
}

void TTimeTracking::PostDownload(bool force)
{
    d->DownloadWanted = false;
    d->ForceWanted = false;
    if (!fHost.ServiceWorker)
        return;
    const TDateTime lastDownload = fHost.Config ? fHost.Config->LastStatusLogDownload() : 0;
    QDate dateFrom = DateOf(lastDownload);
    // Far enough back to show whether the service has the periods still waiting here.
    if (fHost.LocalState)
        for (const TStatusLogRecord &record : std::as_const(fHost.LocalState->StatusLogData))
            if (!record.Uploaded && DateOf(record.StartDate) < dateFrom)
                dateFrom = DateOf(record.StartDate);
    if (d->LeftOpen && DateOf(d->LeftOpen->StartDate) < dateFrom)
        dateFrom = DateOf(d->LeftOpen->StartDate);
    const quint64 number = ++d->Posted;
    d->DownloadJob = fHost.ServiceWorker->Post(
        this,
        [dateFrom](TSystrayCommunicator &client) {
            TDownloadResult result;
            try {
                result.Answer = client.GetStatusLogs(dateFrom);
                result.Ok = result.Answer.Response.Code == 0;
            } catch (const std::exception &) {
                // Silent: the next occasion tries again.
            }
            return result;
        },
        [this, force, number](const TDownloadResult &result) {
            if (result.Ok)
                ApplyDownload(result.Answer.StatusLogList, force);
            // What may be on the service goes out once an answer showed it is not (ApplyDownload took what
            // is); when the service cannot tell, the retry sends it in the end.
            if (!d->Confirmed && !result.Ok && !UploadStatusLogTimer->isActive())
                UploadStatusLogTimer->start();
            if (!d->Confirmed && result.Ok && number >= d->ConfirmedBy) {
                d->Confirmed = true;
                d->Unconfirmed.clear();
                const bool queued =
                    fHost.LocalState && std::any_of(fHost.LocalState->StatusLogData.cbegin(),
                                                    fHost.LocalState->StatusLogData.cend(),
                                                    [](const auto &r) { return !r.Uploaded; });
                if (queued && !UploadStatusLogTimer->isActive())
                    UploadStatusLogs();
            }
            if (result.Ok && !result.Answer.UnreadablePeriods.isEmpty())
                emit UnreadablePeriodsLeftOut(result.Answer.UnreadablePeriods);
            emit DownloadFinished(result.Ok);
            if (d->DownloadWanted)
                PostDownload(d->ForceWanted);
        });
}

// What an answer tells of the period an earlier run left open, once the take-over has run: the service has it
// closed (closed elsewhere, or by an upload of this program), the clock here took it over (continued), the
// service shows it running while nothing runs here (its task may not be in the list yet: a later answer
// tells), or none of these (it ends at the last moment it was known to run, and goes out). True in the last
// case.
bool TTimeTracking::SettleLeftOpen(const std::vector<TStatusLog> &logs)
{
    const TStatusLogRecord left = *d->LeftOpen;
    bool closedThere = false;
    bool runsThere = false;
    for (const TStatusLog &log : logs)
        if (SameOpenPeriod(FromStatusLog(log), left))
            (IsClosed(log) ? closedThere : runsThere) = true;
    StatusLogDataArray &data = fHost.LocalState->StatusLogData;
    if (closedThere) // a copy closed here when work started again would be a second one
        data.removeIf([&left](const TStatusLogRecord &e) { return !e.Uploaded && SameOpenPeriod(e, left); });
    const bool pending = LeftOpenPending();
    if (pending && runsThere && !closedThere && !fClockRunning)
        return false;
    d->LeftOpen.reset();
    if (!pending)
        return false;
    // A take-over may give a planning or an interrupt the task selected here: start and status tell.
    const bool continued = fClockRunning && fStatusLogRecord.Status == left.Status &&
                           SameMoment(fStatusLogRecord.StartDate, left.StartDate);
    if (closedThere || continued) {
        fHost.LocalState->OpenPeriod.reset();
        return false;
    }
    CloseLeftOpen();
    return true;
}

void TTimeTracking::ApplyDownload(const std::vector<TStatusLog> &logs, bool Force)
{
    bool leftOpenClosed = false;
    StatusLogDataArray kept;
    StatusLogDataArray received;
    for (const TStatusLog &log : logs) {
        const TStatusLogRecord record = FromStatusLog(log);
        if (IsClosed(log)) {
            received.append(record);
            // The period running here was closed elsewhere: the clock stops without closing it again.
            if (fClockRunning && ((fStatusLogRecord.ID > 0 && record.ID == fStatusLogRecord.ID) ||
                                  SameOpenPeriod(record, fStatusLogRecord)))
                StopTimeTracking(false);
            continue;
        }
        // A period this program closed already (its upload still waiting, or lost with a crash) may still run
        // on the service: continuing it would count that time twice.
        const auto closedHere = [&record](const TStatusLogRecord &entry) {
            return entry.EndDate != 0 && SameOpenPeriod(entry, record);
        };
        if ((fHost.LocalState && std::any_of(fHost.LocalState->StatusLogData.cbegin(),
                                             fHost.LocalState->StatusLogData.cend(), closedHere)) ||
            std::any_of(received.cbegin(), received.cend(), closedHere))
            continue;
        const bool wasRunning = fClockRunning;
        // The period this clock runs, sent by this program: taking it over would restart a paused clock.
        const bool ownPeriod = wasRunning && SameOpenPeriod(record, fStatusLogRecord);
        const bool tookOver = !ownPeriod && (Force || log.Status != fTimeTrackingStatus) && TakeOver(record);
        // A clock running on a period of its own keeps its start: an open period of another status or task on
        // the service is an older view of it (the upload of the change still under way), and its start would
        // move this period back.
        if (tookOver || !wasRunning ||
            (record.Status == fStatusLogRecord.Status && record.TaskID == fStatusLogRecord.TaskID)) {
            fStatusLogRecord.Uploaded = 1;
            fStatusLogRecord.StartDate = record.StartDate;
            fStatusLogRecord.ID = record.ID;
        }
    }
    // Periods still waiting for upload stay queued, unless the service already has them.
    if (fHost.LocalState) {
        for (const TStatusLogRecord &entry : std::as_const(fHost.LocalState->StatusLogData)) {
            if (entry.Uploaded)
                continue;
            const bool known = std::any_of(received.cbegin(), received.cend(),
                                           [&entry](const auto &r) { return SamePeriod(entry, r); });
            if (!known)
                kept.append(entry);
        }
        fHost.LocalState->StatusLogData = received + kept;
        // Until here the period left open waits untouched (nothing above writes the file).
        leftOpenClosed = d->LeftOpen && SettleLeftOpen(logs);
        SaveStatusLogData();
    }
    if (fHost.Config)
        fHost.Config->SetLastStatusLogDownload(Now());
    if (leftOpenClosed)
        UploadStatusLogs();
    Emit();
}

bool TTimeTracking::TakeOver(const TStatusLogRecord &log)
{
    const auto start = [this, &log] {
        fClockOrigin = log.StartDate;
        StartTimeTracking(false, false);
    };
    switch (log.Status) {
    case tsMorningPlanning:
        fStatusIndex = tsMorningPlanning - tsMorningPlanning;
        start();
        return true;
    case tsInterrupt:
        fStatusIndex = tsInterrupt - tsMorningPlanning;
        start();
        return true;
    default:
        break;
    }
    const int index = IndexOfTask(log.TaskID);
    if (index >= 0) {
        SelectIndex(index);
        if (log.Status == tsWorking || log.Status == tsPause)
            fStatusIndex = log.Status - tsMorningPlanning;
        start();
        return true;
    }
    if (log.Status == tsPause) {
        fStatusIndex = tsPause - tsMorningPlanning;
        fLastWorkedTaskID = -1;
        start();
        return true;
    }
    return false;
}

// ---- Timers

void TTimeTracking::SetClockRunning(bool Running)
{
    fClockRunning = Running;
    FollowClock();
}

void TTimeTracking::SetClockShown(bool Shown)
{
    fClockShown = Shown;
    FollowClock();
}

// The elapsed time ticks only where someone can see it.
void TTimeTracking::FollowClock()
{
    if (fClockRunning && fClockShown)
        StatusTimer->start();
    else
        StatusTimer->stop();
}

void TTimeTracking::StatusTimerTimer()
{
    emit TimeChanged();
}

void TTimeTracking::DisplayInfoTimerTimer()
{
    const QString head = QStringLiteral("[") + ProgramName() + QStringLiteral(" - ") +
                         fFocusedTaskData.StatusName + QStringLiteral("]\n");
    const QString time = Tr(QT_TRANSLATE_NOOP("TTimeTracking", "Time: ")) + TimeText(TimeTrackingTime());
    const bool withTask = fTimeTrackingStatus == tsWorking ||
                          (fTimeTrackingStatus == tsPause && fTimeTrackingTimerStatus == ttPaused);
    switch (fTimeTrackingStatus) {
    case tsMorningPlanning:
    case tsInterrupt:
    case tsWorking:
    case tsPause:
        fTrayHint = withTask ? head + fFocusedTaskData.TaskName + QLatin1Char('\n') + time : head + time;
        emit TimeChanged();
        break;
    default:
        break;
    }
}

void TTimeTracking::OpenPeriodBeatTimerTimer()
{
    if (fHost.LocalState)
        fHost.LocalState->BeatOpenPeriod();
}

void TTimeTracking::UploadStatusLogTimerTimer()
{
    d->Confirmed = true;
    UploadStatusLogs();
}

void TTimeTracking::DownloadStatusLogTimerTimer()
{
    if (fHost.Config && fHost.Config->TimeTrackingEnabled())
        DownloadStatusLogs(false);
}

// ---- What the window draws

TTimeTrackingView TTimeTracking::View() const
{
    TTimeTrackingView view;
    view.StatusIndex = fStatusIndex;
    view.Running = fTimeTrackingTimerStatus != ttStopped;
    view.ButtonCaption = view.Running ? Tr(QT_TRANSLATE_NOOP("TTimeTracking", "Stop"))
                                      : Tr(QT_TRANSLATE_NOOP("TTimeTracking", "Start"));
    view.PauseVisible = fTimeTrackingTimerStatus == ttRunning && fTimeTrackingStatus == tsWorking;
    view.DoneVisible = view.PauseVisible;
    view.TimeEnabled = view.Running;
    view.TimeText = TimeText(TimeTrackingTime());
    view.TrayIconIndex = fTrayIconIndex;
    view.TrayIconVisible = fTimeTrackingEnabled || fTrayIconIndex >= 0;
    view.TrayHint = fTrayHint;
    view.PanelVisible = fTimeTrackingEnabled;
    view.ListHeight = fTimeTrackingEnabled ? 153 : 211;
    return view;
}

TTimeTrackingMenu TTimeTracking::PopupMenuState() const
{
    TTimeTrackingMenu menu;
    const bool running = fClockRunning;
    menu.StatusItemsVisible = fTimeTrackingEnabled;
    menu.StartVisible = fTimeTrackingEnabled && !running;
    menu.StopVisible = fTimeTrackingEnabled && fTimeTrackingTimerStatus == ttRunning;
    for (int i = 0; i < StatusCount(); ++i)
        menu.StatusItemEnabled[i] = !(i == fStatusIndex && running);
    // A task still to do: not ticked, and not a separator, which is no task to work on or finish.
    const auto open = [this](int index) {
        const TVelkoTask *task = fHost.TodayList ? fHost.TodayList->GetTask(index) : nullptr;
        if (task && task->IsSeparator())
            return false;
        if (fHost.ItemChecked)
            return !fHost.ItemChecked(index);
        return task && !task->TaskDone();
    };
    const int selected = SelectedIndex();
    menu.DoneEnabled = selected >= 0 && open(selected);
    const int count = fHost.TodayList ? fHost.TodayList->Count() : 0;
    for (int i = 0; i < count; ++i)
        if (open(i))
            menu.NextTasks.append({i, TaskNameOfIndex(i)});
    return menu;
}

TTaskMark TTimeTracking::TaskMark(int TaskID) const
{
    if (TaskID != fFocusedTaskData.TaskID)
        return TTaskMark::None;
    if (fTimeTrackingTimerStatus == ttRunning && fTimeTrackingStatus == tsWorking)
        return TTaskMark::Working;
    if (fTimeTrackingTimerStatus == ttPaused && fTimeTrackingStatus == tsPause)
        return TTaskMark::Paused;
    return TTaskMark::None;
}
