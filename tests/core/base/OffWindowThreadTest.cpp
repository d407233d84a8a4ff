// Waiting off the window thread: a wait whose loop ended first is given up, and its thread is joined when
// it ends within the patience and left behind when it will not stop.

#include "UOffWindowThread.h"
#include "USilentAbort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <semaphore>

namespace {

using namespace std::chrono_literals;

// The event loops need an application object; one for the whole program.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_base";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// What the test and its thread share: the thread holds on until it is let go, then tells its end.
struct TStuck {
    std::binary_semaphore LetGo{0};
    TThreadEnd End;
};

TEST(OffWindowThreadTest, GivenUpWaitJoinsAThreadThatEndsInTimeAndLeavesBehindOneThatWillNot)
{
    EnsureApplication();
    constexpr auto patience = 200ms;
    for (const bool stops : {true, false}) {
        SCOPED_TRACE(stops ? "stops when told" : "will not stop");
        const auto stuck = std::make_shared<TStuck>();
        std::thread thread([stuck] {
            stuck->LetGo.acquire();
            stuck->End.Tell();
        });
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit); // as the application's end quits every loop
        bool ended = true;
        QElapsedTimer timer;
        EXPECT_THROW(AwaitInEventLoop(
                         loop, [&stuck] { return stuck->End.Came(); },
                         [&] {
                             timer.start();
                             if (stops)
                                 stuck->LetGo.release();
                             ended = JoinOrLeaveBehind(thread, stuck->End, patience);
                         }),
                     TSilentAbort);
        EXPECT_EQ(ended, stops);
        EXPECT_FALSE(thread.joinable());
        if (stops) {
            EXPECT_LT(timer.elapsed(), patience.count());
        } else {
            EXPECT_GE(timer.elapsed(), patience.count());
            EXPECT_LT(timer.elapsed(), patience.count() + 500);
            stuck->LetGo.release();
            EXPECT_TRUE(stuck->End.Came(1s)); // the thread left behind still ends on its own
        }
    }
}

} // namespace
