/*
 * Runs the worker thread behind TServiceWorker. The window thread queues jobs under the shared
 * lock and wakes the thread, which takes them one at a time and runs each on the client outside
 * the lock. Results reach the window thread only through Deliver, which posts them while a
 * receiver is set. Stop clears the receiver and the queue under that same lock, so no result is
 * posted after it. The thread then frees the client and signals its end through End, and Stop
 * waits on that signal for a bounded time.
 */
#include "UServiceWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// What the window thread and the worker thread share; the worker thread keeps it alive for as long as it
// runs, also when it had to be left behind.
struct TServiceWorker::TShared {
    std::mutex Lock;
    std::condition_variable Wake; // a job was queued, or the worker must stop
    std::deque<TJob> Jobs;
    std::unique_ptr<TSystrayCommunicator> Client;
    QObject *Receiver = nullptr; // where results go; null once stopped
    bool Stopping = false;
    TThreadEnd End;
};

TServiceWorker::TServiceWorker(std::unique_ptr<TSystrayCommunicator> Client, QObject *parent)
    : QObject(parent), fShared(std::make_shared<TShared>())
{
    fShared->Client = std::move(Client);
    fShared->Receiver = this;
    // Run gets its own copy of the shared state rather than this, so that state outlives the
    // worker object when the thread is left behind.
    fThread = std::thread(&TServiceWorker::Run, fShared);
}

TServiceWorker::~TServiceWorker()
{
    Stop();
}

void TServiceWorker::RefreshAuthentication(const QString &UserName, const QString &Password,
                                           const QString &ServiceURL)
{
    Enqueue(
        [=](TSystrayCommunicator &client) { client.RefreshAuthentication(UserName, Password, ServiceURL); });
}

void TServiceWorker::SetProxy(const QString &Proxy)
{
    Enqueue([=](TSystrayCommunicator &client) { client.SetProxy(Proxy); });
}

bool TServiceWorker::Stopped() const
{
    std::lock_guard<std::mutex> guard(fShared->Lock);
    return fShared->Stopping;
}

bool TServiceWorker::Stop(std::chrono::milliseconds Patience)
{
    {
        std::lock_guard<std::mutex> guard(fShared->Lock);
        fShared->Stopping = true;
        fShared->Receiver = nullptr;
        fShared->Jobs.clear();
        // Abort is called under the lock, and Run resets Client under the same lock, so Abort
        // never reaches a freed client.
        if (fShared->Client)
            fShared->Client->Abort();
    }
    fShared->Wake.notify_all();
    // Quitting each pending Wait loop lets those waits return instead of running on forever.
    for (QEventLoop *loop : std::as_const(fWaits))
        loop->quit();
    if (!fThread.joinable())
        return true;
    return JoinOrLeaveBehind(fThread, fShared->End, Patience);
}

void TServiceWorker::Enqueue(TJob Job)
{
    {
        std::lock_guard<std::mutex> guard(fShared->Lock);
        // Jobs queued after Stop are dropped without notice.
        if (fShared->Stopping)
            return;
        fShared->Jobs.push_back(std::move(Job));
    }
    fShared->Wake.notify_one();
}

void TServiceWorker::Deliver(const std::shared_ptr<TShared> &Shared, std::function<void()> Apply)
{
    std::lock_guard<std::mutex> guard(Shared->Lock);
    // A queued invocation runs Apply on the receiver's thread, which is the window thread.
    if (Shared->Receiver)
        QMetaObject::invokeMethod(Shared->Receiver, std::move(Apply), Qt::QueuedConnection);
}

void TServiceWorker::Run(std::shared_ptr<TShared> Shared)
{
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(Shared->Lock);
            // The predicate covers spurious wake-ups, and also jobs that were queued before this
            // wait began.
            Shared->Wake.wait(lock, [&] { return Shared->Stopping || !Shared->Jobs.empty(); });
            // Stopping is checked before the queue, so no queued job starts once Stop has been
            // called.
            if (Shared->Stopping)
                break;
            job = std::move(Shared->Jobs.front());
            Shared->Jobs.pop_front();
        }
        // The job runs without the lock held, so Stop can take the lock and abort the call that is
        // under way.
        job(*Shared->Client);
    }
    {
        std::lock_guard<std::mutex> guard(Shared->Lock);
        Shared->Client.reset();
    }
    Shared->End.Tell();
}
