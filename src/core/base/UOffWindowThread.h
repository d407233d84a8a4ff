#pragma once
// Waiting for work that runs off the window thread without ever hanging the window thread. The wait runs
// the event loop, so that windows repaint and the tray menu opens meanwhile, and is given up with a silent
// abort when that loop ends first (the application ending ends every loop). A thread that is told to stop
// gets a moment to end and is otherwise left behind with what it still uses: the program must not hang on a
// network call that never comes back.

#include <QEventLoop>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// How long a thread that is told to stop may take before it is left behind.
inline constexpr std::chrono::milliseconds ThreadEndPatience(1500);

// The end of a thread's work, which another thread can wait for a bounded time.
class TThreadEnd {
public:
    // Called by the thread once it is done with everything it shares but this.
    void Tell();
    // Whether the end was told, waiting at most Patience for it.
    bool Came(std::chrono::milliseconds Patience = {});

private:
    std::mutex fLock;
    std::condition_variable fTold;
    bool fEnded = false;
};

// Joins Thread when End comes within Patience, else detaches it: what it still uses must be its own (shared)
// by then, End included. True when it ended in time.
bool JoinOrLeaveBehind(std::thread &Thread, TThreadEnd &End,
                       std::chrono::milliseconds Patience = ThreadEndPatience);

// Runs Loop until it is quit. When Arrived() does not hold then, the loop ended before the awaited answer:
// GiveUp runs (to stop the work) and TSilentAbort is raised.
void AwaitInEventLoop(QEventLoop &Loop, const std::function<bool()> &Arrived,
                      const std::function<void()> &GiveUp = {});
