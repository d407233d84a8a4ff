// The crash driver of bench/run-periods-crash: time tracking with its state files and the service worker,
// headless, against the fake service, killed at random moments and started again by the script.
//
//   periods_crash life HOME URL JOURNAL SEED ACTIONS   one run of the program: the first download, then
//   random
//                                                     status changes until ACTIONS are done or it is killed
//   periods_crash settle HOME URL                      a last start: download, send what is queued, end
//   periods_crash count URL JOURNAL                    how often each closed period reached the service
//
// The clock runs 1000 times faster than the wall clock from the moment in ZN_CRASH_EPOCH_MS (set by the
// script, the same for every run), so that a few hundred milliseconds between two actions make periods of
// minutes: the status log file keeps only periods longer than 30 seconds. Every closed period is appended to
// JOURNAL right after the action that closed it (the state file is written inside the action, so a kill
// between the two leaves a period on disk that the journal lacks; count reports those as "not journaled").

#include "UConfig.h"
#include "UDateTime.h"
#include "ULocalState.h"
#include "UPaths.h"
#include "UServiceWorker.h"
#include "UTimeTracking.h"
#include "UVelkoTaskList.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <random>
#include <tuple>
#include <unistd.h>

namespace {

const QString User = QStringLiteral("anna");
const QString Password = QStringLiteral("s3cret & <pass>");

class TFastClock final : public TClock {
public:
    explicit TFastClock(qint64 epochMs) : fEpoch(epochMs) {}
    QDateTime CurrentDateTime() const override
    {
        const qint64 real = QDateTime::currentMSecsSinceEpoch();
        return QDateTime::fromMSecsSinceEpoch(fEpoch + (real - fEpoch) * 1000);
    }

private:
    qint64 fEpoch;
};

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
        if (running && action < 90) { // every action but the download closes the running period
            char line[128];
            const int n = std::snprintf(line, sizeof line, "open %lld %d %d\n", (long long)Ms(open.StartDate),
                                        open.Status, open.TaskID);
            if (::write(journal, line, size_t(n)) != n)
                return 3;
        }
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
    // Anything still queued (a retry armed by a failure) goes now.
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
    using TStart = std::tuple<qint64, int, int>;
    std::map<TKey, int> journal;
    std::map<TStart, int> cutShort; // an action began on the period and the kill came before its journal line
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    std::map<TStart, bool> opened;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() == 4 && f[0] == "open") {
            opened.try_emplace({f[1].toLongLong() / 1000, f[2].toInt(), f[3].toInt()}, false);
        } else if (f.size() == 5 && f[0] == "closed") {
            journal[KeyOf(f[1].toLongLong(), f[2].toLongLong(), f[3].toInt(), f[4].toInt())] = 0;
            opened[{f[1].toLongLong() / 1000, f[3].toInt(), f[4].toInt()}] = true;
        }
    }
    for (const auto &[start, closed] : opened)
        if (!closed)
            cutShort[start] = 0;
    TSystrayCommunicator client(User, Password, url, QString());
    const GetStatusLogsResponse answer = client.GetStatusLogs(QDate(2000, 1, 1));
    std::map<std::tuple<qint64, int, int>, int> starts; // the same period closed at two moments
    int unknown = 0;
    for (const TStatusLog &log : answer.StatusLogList) {
        if (!log.EndDate)
            continue;
        const TKey key = KeyOf(log.StartDate.toMSecsSinceEpoch(), log.EndDate->toMSecsSinceEpoch(),
                               log.Status, log.TaskID);
        ++starts[{std::get<0>(key), log.Status, log.TaskID}];
        const auto found = journal.find(key);
        const auto cut = cutShort.find({std::get<0>(key), log.Status, log.TaskID});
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
    int cutOnce = 0, cutMore = 0, cutNone = 0;
    for (const auto &[start, count] : cutShort)
        (count == 0 ? cutNone : count == 1 ? cutOnce : cutMore)++;
    int overlapping = 0;
    for (const auto &[key, count] : starts)
        overlapping += count > 1 ? count - 1 : 0;
    std::printf("closed periods journaled: %zu\n", journal.size());
    std::printf("reached the service exactly once: %d\n", once);
    std::printf("reached it twice or more: %d\n", more);
    std::printf("never reached it: %d\n", never);
    std::printf(
        "actions cut short by the kill: %zu; their period on the service once: %d, twice or more: %d, "
        "not at all (the kill came before the close, or it was lost): %d\n",
        cutShort.size(), cutOnce, cutMore, cutNone);
    std::printf("on the service, not journaled: %d\n", unknown);
    std::printf("on the service, same start closed at another moment too: %d\n", overlapping);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const qint64 epoch = qEnvironmentVariable("ZN_CRASH_EPOCH_MS").toLongLong();
    TFastClock clock(epoch > 0 ? epoch : QDateTime::currentMSecsSinceEpoch());
    SetClock(&clock);
    if (mode == u"life" && args.size() == 7) {
        QDir(args[2]).mkpath(QString::fromLatin1(kUserFolderName));
        return Life(args[2], args[3], args[4], args[5].toUInt(), args[6].toInt());
    }
    if (mode == u"settle" && args.size() == 4)
        return Settle(args[2], args[3]);
    if (mode == u"count" && args.size() == 4)
        return Count(args[2], args[3]);
    std::fprintf(stderr, "usage: periods_crash life HOME URL JOURNAL SEED ACTIONS | settle HOME URL | "
                         "count URL JOURNAL\n");
    return 1;
}
