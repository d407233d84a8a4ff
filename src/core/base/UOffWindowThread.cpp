/*
 * Bounded waits: TThreadEnd is a mutex-guarded flag that a worker sets and a waiter checks with a
 * timeout, JoinOrLeaveBehind joins or detaches by that result, and AwaitInEventLoop turns an event
 * loop that ended early into TSilentAbort.
 */
#include "UOffWindowThread.h"

#include "USilentAbort.h"

void TThreadEnd::Tell()
{
    std::lock_guard guard(fLock);
    fEnded = true;
    fTold.notify_all();
}

bool TThreadEnd::Came(std::chrono::milliseconds Patience)
{
    std::unique_lock lock(fLock);
    // Using the predicate form, a Tell made before the wait returns true at once; zero patience
    // only checks the flag.
    return fTold.wait_for(lock, Patience, [this] { return fEnded; });
}

bool JoinOrLeaveBehind(std::thread &Thread, TThreadEnd &End, std::chrono::milliseconds Patience)
{
    const bool ended = End.Came(Patience);
    if (ended)
        Thread.join();
    else
        Thread.detach();
    return ended;
}

void AwaitInEventLoop(QEventLoop &Loop, const std::function<bool()> &Arrived,
                      const std::function<void()> &GiveUp)
{
    Loop.exec();
    if (Arrived())
        return;
    if (GiveUp)
        GiveUp();
    throw TSilentAbort();
}
