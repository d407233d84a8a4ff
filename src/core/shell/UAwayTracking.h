#pragma once
// Noticing that the user was away while the clock ran on. Sources tell when the user left (idle since, or the
// screen locked at) and when they came back; when the time away reaches the setting's minutes while a status
// other than Pause ran, a question is offered, and its answer is carried out with the clock's own steps taken
// at the moments they would have been taken by hand: the periods, their upload and their place on disk are
// then those of the clock itself. An unanswered question keeps everything as it was; it lapses at the end of
// the day the user came back. With the setting off no source is opened.

#include "UDateTime.h"
#include "UTypes.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TConfig;
class TTimeTracking;

// One way of telling that the user is away. Opened only while the setting is on; reports by signal.
class TAwaySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts listening; false when this desktop does not offer it (it then stays closed).
    virtual bool Open() = 0;
    virtual void Close() = 0;

signals:
    void Away(TDateTime Since); // the user left (or locked the screen) at Since
    void Back(TDateTime At);
};

// How often an idle time is read, and how long without input is away.
struct TIdleTimes {
    int PresentCheckMs = 60 * 1000; // between reads while the user is present
    int AwayCheckMs = 2 * 1000;     // between reads while away, so that the return is seen soon
    int AwayAfterMs = 60 * 1000;    // no input for this long is away
};

// A source that reads how long since the last input: away, from the last input, once that passes
// AwayAfterMs; back at the input that ends it.
class TIdleTimeSource : public TAwaySource {
    Q_OBJECT
public:
    explicit TIdleTimeSource(const TIdleTimes &Times, QObject *parent = nullptr);

protected:
    // The reads start a PresentCheckMs from now; stopped, nothing more is reported.
    void StartReading();
    void StopReading();
    // Reads the idle time and hands it to IdleRead, at once or later (but always, within a deadline).
    virtual void ReadIdle() = 0;
    // IdleMs: the idle time read, negative when it could not be read.
    void IdleRead(qint64 IdleMs);

private:
    TIdleTimes fTimes;
    QTimer *fTimer;
    bool fAway = false;
};

// The question after a return.
struct TAwayQuestion {
    TDateTime Left = 0;
    TDateTime Returned = 0;
    TTimeTrackingStatus Status = tsNoStatus; // of the period that ran through the time away
    int TaskID = 0;

    int Minutes() const;
    // "You were away from 12:05 to 12:52 (47 minutes)", translated.
    QString Text(const TFormatSettings &Formats = FormatSettings()) const;
};

enum class TAwayAnswer {
    Keep,        // nothing changes
    BookAsPause, // the period ends when the user left, a pause covers the time away, the status goes on after
    StopWhenLeft // the period ends when the user left and the clock stops
};

class TAwayTracking : public QObject {
    Q_OBJECT
public:
    TAwayTracking(TTimeTracking &Tracking, TConfig &Config, QObject *parent = nullptr);
    ~TAwayTracking() override;

    // The sources, owned, in the order they are asked.
    void AddSource(std::unique_ptr<TAwaySource> Source);
    // Opens the sources when the setting is on (each once), closes them when it is off.
    void ApplySetting();
    // Whether some source answered when opened.
    bool Available() const { return !fOpen.empty(); }

    const std::optional<TAwayQuestion> &Question() const { return fQuestion; }
    // Carries out Answer to the open question. False, changing nothing, when there is none any more: it
    // lapsed, or the period it asked about no longer runs (stopped or changed by the user or the service).
    bool Answer(TAwayAnswer Answer);

signals:
    void QuestionAsked(const TAwayQuestion &Question);
    // The open question went without an answer (it lapsed or no longer holds); close it.
    void QuestionWithdrawn();

private:
    void SourceAway(TAwaySource *Source, TDateTime Since);
    void SourceBack(TAwaySource *Source, TDateTime At);
    void Returned(TDateTime Left, TDateTime At);
    bool Holds(const TAwayQuestion &Question) const;
    void Withdraw();
    void CloseSources();

    TTimeTracking &fTracking;
    TConfig &fConfig;
    std::vector<std::unique_ptr<TAwaySource>> fSources;
    std::vector<TAwaySource *> fOpen;
    QHash<TAwaySource *, TDateTime> fAway; // the sources that see the user away, and since when
    std::optional<TAwayQuestion> fQuestion;
    QTimer *fLapse; // the end of the day of the return
};
