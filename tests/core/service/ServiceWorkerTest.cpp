// The service worker: jobs in the order posted on one thread of their own, results back on the posting
// thread, client changes in the same queue, errors carried back, and a stop that never waits out a hung call.

#include "CommunicatorScript.h"
#include "SilentServer.h"
#include "TestSupport.h"
#include "UServiceWorker.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <thread>

namespace {

class ServiceWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(ServiceWorkerTest, JobsRunInOrderOffThisThreadAndResultsComeBackHere)
{
    auto script = std::make_shared<TServiceScript>();
    TServiceWorker worker(ScriptedCommunicator(script));
    QStringList applied;
    std::vector<std::thread::id> fetchThreads;
    std::vector<std::thread::id> applyThreads;
    const auto post = [&](const QString &name) {
        return worker.Post(
            &worker,
            [&, name](TSystrayCommunicator &client) {
                fetchThreads.push_back(std::this_thread::get_id());
                client.GetUserID();
                return name + ":" + script->LastAuth.UserName;
            },
            [&](const QString &result) {
                applyThreads.push_back(std::this_thread::get_id());
                applied << result;
            });
    };
    const TServiceJob first = post("first");
    worker.RefreshAuthentication("bob", "pw2", QString());
    const TServiceJob second = post("second");
    EXPECT_TRUE(first.Running());
    // Wait runs the loop, so the results posted before its own are applied by the time it returns.
    worker.Wait([](TSystrayCommunicator &) {});

    EXPECT_EQ(applied, QStringList({"first:anna", "second:bob"}));
    EXPECT_FALSE(first.Running());
    EXPECT_FALSE(second.Running());
    ASSERT_EQ(fetchThreads.size(), 2u);
    EXPECT_EQ(fetchThreads[0], fetchThreads[1]);
    EXPECT_NE(fetchThreads[0], std::this_thread::get_id());
    EXPECT_EQ(applyThreads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

TEST_F(ServiceWorkerTest, WaitGivesTheValueOrRaisesWhatTheJobRaised)
{
    auto script = std::make_shared<TServiceScript>();
    script->UserID.UserID = 42;
    TServiceWorker worker(ScriptedCommunicator(script));
    EXPECT_EQ(worker.Wait([](TSystrayCommunicator &client) { return client.GetUserID(); }), 42u);

    script->UserID.Response = {258, "refused"};
    try {
        worker.Wait([](TSystrayCommunicator &client) { return client.GetUserID(); });
        FAIL() << "no exception";
    } catch (const TSystrayCommunicationException &e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.Message(), "refused");
    }
}

// A window that closed before its answer came gets nothing; the job still counts as done.
TEST_F(ServiceWorkerTest, ResultForAContextThatIsGoneIsDropped)
{
    TServiceWorker worker(ScriptedCommunicator(std::make_shared<TServiceScript>()));
    auto window = std::make_unique<QObject>();
    bool applied = false;
    const TServiceJob job = worker.Post(
        window.get(), [](TSystrayCommunicator &client) { return client.GetUserID(); },
        [&](quint32) { applied = true; });
    window.reset();
    worker.Wait([](TSystrayCommunicator &) {});
    EXPECT_FALSE(applied);
    EXPECT_FALSE(job.Running());
}

// The program ends while a call hangs: the call is aborted, a Wait under way ends with a silent abort, and
// the worker is gone within the bound.
TEST_F(ServiceWorkerTest, StopAbortsAHungCallAndEndsTheWait)
{
    SilentServer silent;
    TServiceWorker worker(std::make_unique<TSystrayCommunicator>(
        "anna", "pw", QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port()), QString()));
    bool stoppedInTime = false;
    QElapsedTimer timer;
    QTimer::singleShot(300, [&] {
        timer.start();
        stoppedInTime = worker.Stop();
    });
    EXPECT_THROW(worker.Wait(&ProbeConnection), TSilentAbort);
    EXPECT_TRUE(stoppedInTime);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(worker.Stopped());
    EXPECT_THROW(worker.Wait(&ProbeConnection), TSilentAbort); // nothing runs any more
}

} // namespace
