// The crash driver of bench/run-periods-crash and bench/run-open-period-crash: time tracking with its state
// files and the service worker, headless, against the fake service, killed at random moments and started
// again by the scripts.
//
//   periods_crash life HOME URL JOURNAL SEED ACTIONS   one run of the program: the first download, then
//                                                     random status changes until ACTIONS are done or it is
//                                                     killed
//   periods_crash work HOME JOURNAL SEED               one run of the program without the service (its port
//                                                     refuses every call): work starts and the status changes
//                                                     now and then, the clock never stopping, until it is
//                                                     killed
//   periods_crash settle HOME URL                      a start with the service: download, send what is
//                                                     queued, stop the clock, end
//   periods_crash count URL JOURNAL                    how often each closed period reached the service
//   periods_crash tally URL JOURNAL                    the seconds the service holds against the seconds the
//                                                     clock ran in each work run
//
// The clock runs ZN_CRASH_SPEED (default 1000) times faster than the wall clock from the moment in
// ZN_CRASH_EPOCH_MS (set by the script, the same for every run), so that a few hundred milliseconds between
// two actions make periods of minutes: the status log file keeps only periods longer than 30 seconds, and the
// open period's beat comes once a second of that clock. Every closed period is appended to JOURNAL right after
// the action that closed it (the state file is written inside the action, so a kill between the two leaves a
// period on disk that the journal lacks; count reports those as "not journaled"), and every period that
// begins is noted as open.

#include "UConfig.h"
#include "UDateTime.h"
#include "ULocalState.h"
#include "UServiceWorker.h"
#include "UTimeTracking.h"
#include "UVelkoTaskList.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <numeric>
#include <random>
#include <set>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

const QString User = QStringLiteral("anna");
const QString Password = QStringLiteral("s3cret & <pass>");

class TFastClock final : public TClock {
public:
    TFastClock(qint64 epochMs, int speed) : fEpoch(epochMs), fSpeed(speed) {}
    QDateTime CurrentDateTime() const override { return QDateTime::fromMSecsSinceEpoch(At(Real())); }
    // The fast clock's moment at a moment of the wall clock.
    qint64 At(qint64 realMs) const { return fEpoch + (realMs - fEpoch) * fSpeed; }
    int Speed() const { return fSpeed; }
    static qint64 Real() { return QDateTime::currentMSecsSinceEpoch(); }

private:
    qint64 fEpoch;
    int fSpeed;
};

const TFastClock *FastClock = nullptr;
constexpr int kRecordSeconds = 1; // the program's beat of the open period, in seconds of the fast clock

// Runs the event loop for ms of wall time, so that answers are applied meanwhile.
void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 Ms(TDateTime value)
{
    return ToQDateTime(value).toMSecsSinceEpoch();
}

// The journal's key of a period: start and end in whole seconds, status and task.
using TKey = std::tuple<qint64, qint64, int, int>;

TKey KeyOf(qint64 startMs, qint64 endMs, int status, int task)
{
    return {startMs / 1000, endMs / 1000, status, task}; // the service keeps whole seconds
}

struct TProgram {
    TLocalState State;
    bool Loaded; // the state file is read before time tracking starts, as at the program's start-up
    TConfig Config;
    TVelkoTaskList Today;
    TServiceWorker Worker;
    int Selected = -1;
    TTimeTracking Tracking;

    static TTimeTrackingHost Host(TProgram *p)
    {
        TTimeTrackingHost host;
        host.Config = &p->Config;
        host.LocalState = &p->State;
        host.TodayList = &p->Today;
        host.ServiceWorker = &p->Worker;
        host.SelectedIndex = [p] { return p->Selected; };
        host.SelectIndex = [p](int index) { p->Selected = index; };
        return host;
    }

    TProgram(const QString &home, const QString &url)
        : State(home), Loaded(State.LoadStatusLogData()),
          Config(State.FilePath(QStringLiteral("velkoNotifier.ini")), 0),
          Worker(std::make_unique<TSystrayCommunicator>(User, Password, url, QString())), Tracking(Host(this))
    {
        Tracking.OpenPeriodBeatTimer->setInterval(kRecordSeconds * 1000 / FastClock->Speed());
        Config.SetTimeTrackingEnabled(true);
        TTaskListFetch fetched;
        fetched.Answer.emplace();
        TTask first;
        first.ID = 101;
        first.Title = QStringLiteral("Quarterly report");
        TTask second;
        second.ID = 103;
        second.Title = QStringLiteral("Budget review");
        fetched.Answer->SetTaskList({first, second});
        Today.Apply(fetched);
        Tracking.ApplyTimeTrackingEnabled(true);
    }

    bool Busy() const { return Tracking.UploadRunning() || Tracking.DownloadRunning(); }
};

bool WriteLine(int journal, const char *line, int n)
{
    return n > 0 && ::write(journal, line, size_t(n)) == n;
}

// The period that runs, noted as open (once is enough; count takes the first).
bool NoteOpen(int journal, const TTimeTracking &tt)
{
    if (!tt.StatusTimerEnabled())
        return true;
    const TStatusLogRecord &open = tt.StatusLogRecord();
    char line[128];
    const int n = std::snprintf(line, sizeof line, "open %lld %d %d\n", (long long)Ms(open.StartDate),
                                open.Status, open.TaskID);
    return WriteLine(journal, line, n);
}

int Life(const QString &home, const QString &url, const QString &journalPath, unsigned seed, int actions)
{
    TProgram program(home, url);
    TTimeTracking &tt = program.Tracking;
    const int journal =
        ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (journal < 0)
        return 2;
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };

    tt.DownloadStatusLogs(true); // as the window does when it is first activated
    if (qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
        QObject::connect(&tt, &TTimeTracking::DownloadFinished, [&tt](bool ok) {
            std::fprintf(stderr, "%lld downloaded %d -> timer %d status %d start %lld\n",
                         (long long)(Ms(Now()) / 1000), int(ok), int(tt.TimeTrackingTimerStatus()),
                         int(tt.TimeTrackingStatus()),
                         (long long)(Ms(tt.StatusLogRecord().StartDate) / 1000));
        });
    for (int done = 0; done < actions; ++done) {
        Pump(40 + pick(110)); // 40 to 150 simulated seconds
        const bool running = tt.StatusTimerEnabled();
        const TStatusLogRecord open = tt.StatusLogRecord();
        const int action = pick(100);
        // The period the action may close, named before it runs: a kill inside the action leaves the mark.
        if (!NoteOpen(journal, tt))
            return 3;
        if (action < 35) {
            const int status = pick(4);
            if (status == 1)
                program.Selected = pick(2);
            tt.StatusChange(status);
        } else if (action < 55) {
            tt.NextTaskClick(pick(2));
        } else if (action < 70) {
            if (tt.View().PauseVisible)
                tt.PauseTimeTracking();
            else
                tt.StatusChange(pick(4));
        } else if (action < 90) {
            tt.ModifyStatusClick();
        } else {
            tt.DownloadStatusLogs(false);
        }
        if (!NoteOpen(journal, tt))
            return 3;
        if (qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
            std::fprintf(
                stderr, "%lld action %d running %d open %lld %d %d -> timer %d status %d start %lld\n",
                (long long)(Ms(Now()) / 1000), action, int(running), (long long)(Ms(open.StartDate) / 1000),
                open.Status, open.TaskID, int(tt.TimeTrackingTimerStatus()), int(tt.TimeTrackingStatus()),
                (long long)(Ms(tt.StatusLogRecord().StartDate) / 1000));
        if (!running)
            continue;
        // The period open before the action, if the action closed it.
        for (const TStatusLogRecord &r : std::as_const(program.State.StatusLogData)) {
            if (r.EndDate != 0 && r.Status == open.Status && r.TaskID == open.TaskID &&
                std::fabs(r.StartDate - open.StartDate) * 86400 < 1) {
                char line[128];
                const int n =
                    std::snprintf(line, sizeof line, "closed %lld %lld %d %d\n", (long long)Ms(r.StartDate),
                                  (long long)Ms(r.EndDate), r.Status, r.TaskID);
                if (::write(journal, line, size_t(n)) != n)
                    return 3;
                break;
            }
        }
    }
    ::close(journal);
    return 0;
}

int Settle(const QString &home, const QString &url)
{
    TProgram program(home, url);
    program.Tracking.DownloadStatusLogs(true);
    for (int waited = 0; waited < 20000; waited += 50) {
        Pump(50);
        if (!program.Busy() && waited > 1000)
            break;
    }
    // Anything still queued (a retry armed by a failure) goes now, with the period a download took over
    // closed, so that the service holds every period closed.
    if (program.Tracking.StatusTimerEnabled())
        program.Tracking.StopTimeTracking(true);
    program.Tracking.UploadStatusLogs();
    for (int waited = 0; waited < 20000 && program.Busy(); waited += 50)
        Pump(50);
    int queued = 0;
    for (const TStatusLogRecord &r : std::as_const(program.State.StatusLogData))
        queued += r.Uploaded ? 0 : 1;
    std::printf("queued after settling: %d\n", queued);
    return 0;
}

int Count(const QString &url, const QString &journalPath)
{
    // A period by its start and status: a period taken over from the service keeps them, but not always its
    // task (a planning or an interrupt takes the task selected here).
    using TStart = std::pair<qint64, int>;
    std::map<TKey, int> journal;
    // Noted open and never journaled closed: the kill came while it ran (it is closed at a later start), or
    // inside the action that closed it, before its journal line.
    std::map<TStart, int> cutShort;
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    std::map<TStart, bool> opened;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() == 4 && f[0] == "open") {
            opened.try_emplace({f[1].toLongLong() / 1000, f[2].toInt()}, false);
        } else if (f.size() == 5 && f[0] == "closed") {
            journal[KeyOf(f[1].toLongLong(), f[2].toLongLong(), f[3].toInt(), f[4].toInt())] = 0;
            opened[{f[1].toLongLong() / 1000, f[3].toInt()}] = true;
        }
    }
    for (const auto &[start, closed] : opened)
        if (!closed)
            cutShort[start] = 0;
    TSystrayCommunicator client(User, Password, url, QString());
    const GetStatusLogsResponse answer = client.GetStatusLogs(QDate(2000, 1, 1));
    std::map<std::tuple<qint64, int, int>, int> starts; // the same period closed at two moments
    int unknown = 0;
    std::set<TStart> runningThere;
    for (const TStatusLog &log : answer.StatusLogList) {
        if (!log.EndDate) { // left open here and taken over by nothing since: it runs on there
            runningThere.insert({log.StartDate.toMSecsSinceEpoch() / 1000, log.Status});
            continue;
        }
        const TKey key = KeyOf(log.StartDate.toMSecsSinceEpoch(), log.EndDate->toMSecsSinceEpoch(),
                               log.Status, log.TaskID);
        ++starts[{std::get<0>(key), log.Status, log.TaskID}];
        const auto found = journal.find(key);
        const auto cut = cutShort.find({std::get<0>(key), log.Status});
        if (found == journal.end() && cut != cutShort.end()) {
            ++cut->second;
        } else if (found == journal.end()) {
            ++unknown;
            if (qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
                std::printf("not journaled: %lld %lld %d %d\n", (long long)std::get<0>(key),
                            (long long)std::get<1>(key), log.Status, log.TaskID);
        } else
            ++found->second;
    }
    int never = 0, once = 0, more = 0;
    for (const auto &[key, count] : journal) {
        (count == 0 ? never : count == 1 ? once : more)++;
        if (count != 1 && qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
            std::printf("%d times: %lld %lld %d %d\n", count, (long long)std::get<0>(key),
                        (long long)std::get<1>(key), std::get<2>(key), std::get<3>(key));
    }
    int cutOnce = 0, cutMore = 0, cutRunning = 0, cutNone = 0;
    for (const auto &[start, count] : cutShort) {
        (count == 1 ? cutOnce : count > 1 ? cutMore : runningThere.count(start) ? cutRunning : cutNone)++;
        if (count != 1 && qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
            std::printf("open at a kill, %d times: %lld %d\n", count, (long long)start.first, start.second);
    }
    int overlapping = 0;
    for (const auto &[key, count] : starts)
        overlapping += count > 1 ? count - 1 : 0;
    std::printf("closed periods journaled: %zu\n", journal.size());
    std::printf("reached the service exactly once: %d\n", once);
    std::printf("reached it twice or more: %d\n", more);
    std::printf("never reached it: %d\n", never);
    std::printf(
        "periods open at a kill (closed at a later start, or inside an action the kill cut short): %zu; "
        "on the service once: %d, twice or more: %d, still running there: %d, not at all: %d\n",
        cutShort.size(), cutOnce, cutMore, cutRunning, cutNone);
    std::printf("on the service, not journaled: %d\n", unknown);
    std::printf("on the service, same start closed at another moment too: %d\n", overlapping);
    return 0;
}

// A loopback port bound without listening, for the life of the program: every call to it is refused at once,
// as when the service cannot be reached.
int RefusingPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int Work(const QString &home, const QString &journalPath, unsigned seed)
{
    const int port = RefusingPort();
    if (port == 0)
        return 2;
    TProgram program(home, QStringLiteral("https://127.0.0.1:%1/app/SOAP_systray_client/").arg(port));
    TTimeTracking &tt = program.Tracking;
    const int journal =
        ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (journal < 0)
        return 2;
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const auto pump = [](int seconds) { Pump(seconds * 1000 / FastClock->Speed()); };

    tt.DownloadStatusLogs(true);
    pump(5);
    program.Selected = pick(2);
    tt.StatusChange(tsWorking - tsMorningPlanning);
    char line[64];
    if (!WriteLine(
            journal, line,
            std::snprintf(line, sizeof line, "start %lld\n", (long long)Ms(tt.StatusLogRecord().StartDate))))
        return 3;
    // Changes that keep the clock running: it runs from the start to the kill.
    for (;;) {
        pump(20 + pick(70));
        const int action = pick(3);
        if (action == 0)
            tt.StatusChange(pick(4));
        else if (action == 1 && tt.View().PauseVisible)
            tt.PauseTimeTracking();
        else
            tt.NextTaskClick(pick(2));
    }
}

// One work run, in ms of the fast clock: the program started, work started (0 when the journal lacks it),
// the kill; and in whole seconds what the service holds of the periods that began in it.
struct TRun {
    qint64 Life = 0;
    qint64 Start = 0;
    qint64 Kill = 0;
    qint64 Held = 0;
    qint64 FirstHeld = 0; // the start of the first of them
};

// The work runs of the journal: "life" and "kill" lines of the script (wall-clock ms), "start" lines of the
// driver (fast-clock ms).
bool ReadRuns(const QString &journalPath, std::vector<TRun> &runs)
{
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() != 2)
            continue;
        const qint64 value = f[1].toLongLong();
        if (f[0] == "life")
            runs.push_back({FastClock->At(value)});
        else if (f[0] == "start" && !runs.empty())
            runs.back().Start = value;
        else if (f[0] == "kill" && !runs.empty())
            runs.back().Kill = FastClock->At(value);
    }
    return true;
}

// The closed periods the service holds, in whole seconds as it keeps them, sorted; and how many of them are
// there twice, overlap the one before, or still run.
struct TServicePeriods {
    std::vector<std::pair<qint64, qint64>> Periods;
    int Twice = 0;
    int Overlapping = 0;
    int Running = 0;
};

TServicePeriods ServicePeriods(const QString &url)
{
    TServicePeriods result;
    TSystrayCommunicator client(User, Password, url, QString());
    std::map<TKey, int> copies;
    for (const TStatusLog &log : client.GetStatusLogs(QDate(2000, 1, 1)).StatusLogList) {
        if (!log.EndDate) {
            ++result.Running;
            continue;
        }
        const TKey key = KeyOf(log.StartDate.toMSecsSinceEpoch(), log.EndDate->toMSecsSinceEpoch(),
                               log.Status, log.TaskID);
        result.Twice += copies[key]++ > 0 ? 1 : 0;
        result.Periods.emplace_back(std::get<0>(key), std::get<1>(key));
    }
    std::sort(result.Periods.begin(), result.Periods.end());
    for (std::size_t i = 1; i < result.Periods.size(); ++i)
        result.Overlapping += result.Periods[i].first < result.Periods[i - 1].second - 1 ? 1 : 0;
    return result;
}

// Each period goes to the run it began in. The result: how many began in none.
int AssignPeriods(std::vector<TRun> &runs, const TServicePeriods &service)
{
    int outside = 0;
    for (const auto &[start, end] : service.Periods) {
        const auto run = std::find_if(runs.begin(), runs.end(), [start = start](const TRun &r) {
            return start >= r.Life / 1000 && start <= r.Kill / 1000 + 1;
        });
        if (run == runs.end()) {
            ++outside;
            continue;
        }
        run->Held += end - start;
        if (run->FirstHeld == 0 || start < run->FirstHeld)
            run->FirstHeld = start;
    }
    return outside;
}

int Tally(const QString &url, const QString &journalPath)
{
    std::vector<TRun> runs;
    if (!ReadRuns(journalPath, runs))
        return 2;
    const TServicePeriods service = ServicePeriods(url);
    const int outside = AssignPeriods(runs, service);
    const qint64 tolerance = 2; // whole seconds at both ends, and the kill's moment taken just before it
    qint64 ran = 0, held = 0, lostMost = 0, beyondMost = 0, beyondRuns = 0, over = 0, unstarted = 0;
    std::vector<qint64> lost;
    for (const TRun &r : runs) {
        // Killed before the journal line of the start: the start is the one the service holds, if any.
        const qint64 start = r.Start != 0 ? r.Start / 1000 : r.FirstHeld;
        if (start == 0 || r.Kill == 0) {
            ++unstarted;
            continue;
        }
        const qint64 clock = std::max<qint64>(0, r.Kill / 1000 - start);
        const qint64 missing = clock - r.Held;
        ran += clock;
        held += r.Held;
        lost.push_back(std::max<qint64>(0, missing));
        lostMost = std::max(lostMost, missing);
        if (missing > kRecordSeconds + tolerance) {
            ++beyondRuns;
            beyondMost = std::max(beyondMost, missing - kRecordSeconds);
        }
        over += missing < -tolerance ? 1 : 0;
        if (qEnvironmentVariableIsSet("ZN_CRASH_VERBOSE"))
            std::printf("run: clock %lld s, held %lld s, lost %lld s\n", (long long)clock, (long long)r.Held,
                        (long long)missing);
    }
    const double mean =
        lost.empty() ? 0 : double(std::accumulate(lost.begin(), lost.end(), qint64(0))) / double(lost.size());
    std::printf("runs killed while the clock ran: %zu (killed before work started: %lld)\n", lost.size(),
                (long long)unstarted);
    std::printf("seconds the clock ran: %lld, seconds the service holds: %lld\n", (long long)ran,
                (long long)held);
    std::printf("lost seconds per run: mean %.1f, most %lld (the record is made every %d s)\n", mean,
                (long long)lostMost, kRecordSeconds);
    std::printf("runs that lost more than the record's interval: %lld (at most %lld s beyond it)\n",
                (long long)beyondRuns, (long long)beyondMost);
    std::printf("runs the service holds more of than the clock ran: %lld\n", (long long)over);
    std::printf("periods on the service twice: %d, overlapping another: %d, outside every run: %d, "
                "still running: %d\n",
                service.Twice, service.Overlapping, outside, service.Running);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const qint64 epoch = qEnvironmentVariable("ZN_CRASH_EPOCH_MS").toLongLong();
    const int speed = qEnvironmentVariableIntValue("ZN_CRASH_SPEED");
    const TFastClock clock(epoch > 0 ? epoch : TFastClock::Real(), speed > 0 ? speed : 1000);
    FastClock = &clock;
    SetClock(&clock);
    if (mode == u"life" && args.size() == 7) {
        QDir().mkpath(args[2]);
        return Life(args[2], args[3], args[4], args[5].toUInt(), args[6].toInt());
    }
    if (mode == u"work" && args.size() == 5) {
        QDir().mkpath(args[2]);
        return Work(args[2], args[3], args[4].toUInt());
    }
    if (mode == u"settle" && args.size() == 4)
        return Settle(args[2], args[3]);
    if (mode == u"count" && args.size() == 4)
        return Count(args[2], args[3]);
    if (mode == u"tally" && args.size() == 4)
        return Tally(args[2], args[3]);
    std::fprintf(stderr, "usage: periods_crash life HOME URL JOURNAL SEED ACTIONS | work HOME JOURNAL SEED | "
                         "settle HOME URL | count URL JOURNAL | tally URL JOURNAL\n");
    return 1;
}
