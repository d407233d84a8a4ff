#include "UAwayTracking.h"

#include "UConfig.h"
#include "UTimeTracking.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr TDateTime kMinute = 1.0 / 1440.0;
// The service keeps whole seconds: a start it sent back may differ from ours by less than one.
constexpr TDateTime kSecond = 1.0 / 86400.0;
constexpr int kPauseIndex = tsPause - tsMorningPlanning;

} // namespace

TIdleTimeSource::TIdleTimeSource(const TIdleTimes &Times, QObject *parent)
    : TAwaySource(parent), fTimes(Times), fTimer(new QTimer(this))
{
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &TIdleTimeSource::ReadIdle);
}

void TIdleTimeSource::StartReading()
{
    fAway = false;
    fTimer->start(fTimes.PresentCheckMs);
}

void TIdleTimeSource::StopReading()
{
    fTimer->stop();
    fAway = false;
}

void TIdleTimeSource::IdleRead(qint64 IdleMs)
{
    if (IdleMs >= 0) {
        const TDateTime lastInput = Now() - IdleMs / 86400000.0;
        if (fAway != (IdleMs >= fTimes.AwayAfterMs)) {
            fAway = !fAway;
            if (fAway)
                emit Away(lastInput);
            else
                emit Back(lastInput);
        }
    }
    fTimer->start(fAway ? fTimes.AwayCheckMs : fTimes.PresentCheckMs);
}

int TAwayQuestion::Minutes() const
{
    return int(std::lround((Returned - Left) / kMinute));
}

QString TAwayQuestion::Text(const TFormatSettings &Formats) const
{
    return QCoreApplication::translate("TAwayTracking", "You were away from %1 to %2 (%n minutes)", nullptr,
                                       Minutes())
        .arg(TimeOf(Left).toString(Formats.ShortTimeFormat),
             TimeOf(Returned).toString(Formats.ShortTimeFormat));
}

TAwayTracking::TAwayTracking(TTimeTracking &Tracking, TConfig &Config, QObject *parent)
    : QObject(parent), fTracking(Tracking), fConfig(Config), fLapse(new QTimer(this))
{
    fLapse->setSingleShot(true);
    connect(fLapse, &QTimer::timeout, this, [this] {
        if (fQuestion)
            Withdraw();
    });
    // The user or the service may stop or change the period meanwhile: the question is then void.
    connect(&fTracking, &TTimeTracking::Changed, this, [this] {
        if (fQuestion && !Holds(*fQuestion))
            Withdraw();
    });
}

TAwayTracking::~TAwayTracking()
{
    CloseSources();
}

void TAwayTracking::AddSource(std::unique_ptr<TAwaySource> Source)
{
    TAwaySource *source = Source.get();
    connect(source, &TAwaySource::Away, this, [this, source](TDateTime since) { SourceAway(source, since); });
    connect(source, &TAwaySource::Back, this, [this, source](TDateTime at) { SourceBack(source, at); });
    fSources.push_back(std::move(Source));
}

void TAwayTracking::ApplySetting()
{
    if (!fConfig.AwayQuestionEnabled()) {
        CloseSources();
        if (fQuestion)
            Withdraw();
        return;
    }
    if (!fOpen.empty())
        return;
    for (const auto &source : fSources)
        if (source->Open())
            fOpen.push_back(source.get());
}

void TAwayTracking::CloseSources()
{
    for (TAwaySource *source : fOpen)
        source->Close();
    fOpen.clear();
    fAway.clear();
}

// Away from the earliest moment any source saw the user leave, back when the last of them sees the return.
void TAwayTracking::SourceAway(TAwaySource *Source, TDateTime Since)
{
    // A closed source has nothing to say, whatever it still sends.
    const bool open = std::find(fOpen.cbegin(), fOpen.cend(), Source) != fOpen.cend();
    if (open && !fAway.contains(Source))
        fAway.insert(Source, Since);
}

void TAwayTracking::SourceBack(TAwaySource *Source, TDateTime At)
{
    if (!fAway.contains(Source))
        return;
    TDateTime left = fAway.take(Source);
    for (TDateTime since : std::as_const(fAway))
        left = std::min(left, since);
    if (!fAway.isEmpty()) {
        // Still away for another source: the episode goes on, from the earliest moment seen.
        for (auto it = fAway.begin(); it != fAway.end(); ++it)
            it.value() = left;
        return;
    }
    Returned(left, At);
}

void TAwayTracking::Returned(TDateTime Left, TDateTime At)
{
    if (At - Left < fConfig.AwayQuestionMinutes() * kMinute - kSecond)
        return;
    TAwayQuestion question;
    question.Left = Left;
    question.Returned = At;
    question.Status = fTracking.TimeTrackingStatus();
    question.TaskID = fTracking.StatusLogRecord().TaskID;
    if (fTracking.TimeTrackingTimerStatus() != ttRunning || question.Status == tsPause || !Holds(question))
        return;
    fQuestion = question;
    // Unanswered, it lapses at the end of the day of the return.
    const TDateTime endOfDay = std::floor(At) + 1;
    fLapse->start(int(std::max<TDateTime>(0, endOfDay - Now()) * 86400000.0));
    emit QuestionAsked(question);
}

// The period the question is about still runs: same status and task, started before the user left.
bool TAwayTracking::Holds(const TAwayQuestion &Question) const
{
    const TStatusLogRecord &record = fTracking.StatusLogRecord();
    return fTracking.TimeTrackingTimerStatus() == ttRunning && record.EndDate == 0 &&
           record.Status == Question.Status && record.TaskID == Question.TaskID &&
           record.StartDate <= Question.Left + kSecond;
}

void TAwayTracking::Withdraw()
{
    fQuestion.reset();
    fLapse->stop();
    emit QuestionWithdrawn();
}

bool TAwayTracking::Answer(TAwayAnswer Answer)
{
    if (!fQuestion)
        return false;
    const TAwayQuestion question = *fQuestion;
    if (Now() >= std::floor(question.Returned) + 1 || !Holds(question)) {
        Withdraw();
        return false;
    }
    // Taken off first: the steps below change the period the question watches.
    fQuestion.reset();
    fLapse->stop();
    const bool working = question.Status == tsWorking;
    const int statusIndex = question.Status - tsMorningPlanning;
    switch (Answer) {
    case TAwayAnswer::Keep:
        break;
    case TAwayAnswer::BookAsPause:
        // By hand: the pause button (another status: Stop, then Pause) when leaving; on return the Stop
        // button, which resumes the task (another status: picking it again).
        fTracking.RunAt(question.Left, [this, working] {
            if (working) {
                fTracking.PauseTimeTracking();
            } else {
                fTracking.StopTimeTracking(true);
                fTracking.StatusChange(kPauseIndex);
            }
        });
        fTracking.RunAt(question.Returned, [this, working, statusIndex] {
            if (working)
                fTracking.ModifyStatusClick();
            else
                fTracking.StatusChange(statusIndex);
        });
        break;
    case TAwayAnswer::StopWhenLeft:
        // By hand: the Stop button when leaving; an interrupt is stopped without resuming the task.
        fTracking.RunAt(question.Left, [this, &question] {
            if (question.Status == tsInterrupt)
                fTracking.StopTimeTracking(true);
            else
                fTracking.ModifyStatusClick();
        });
        break;
    }
    return true;
}
