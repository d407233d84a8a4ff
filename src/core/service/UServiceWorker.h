#pragma once
// The service worker: one thread that owns the program's service client and runs service jobs on it one at
// a time, in the order they were posted. A job is a function of the client that returns plain values; its
// result is applied on the window thread, so no window ever waits on the network.
//
// Adding a call: fetch on the worker thread, apply on the window thread.
//
//     fDoneJob = Worker.Post(
//         this, [id](TSystrayCommunicator &client) { return client.SetTaskDone(id, true); },
//         [this](const SetTaskDoneResponse &answer) { ShowTaskDone(answer); });
//
// The fetch never touches a window; the apply runs only while `this` (the context) still exists. An error
// the fetch raises is raised again on the window thread in place of the apply. Periodic work skips its tick
// while `fDoneJob.Running()`. A flow that needs the answer before it goes on calls Wait, which keeps the
// event loop running meanwhile.

#include "UOffWindowThread.h"
#include "USilentAbort.h"
#include "USystrayCommunicator.h"

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// A posted job as its poster sees it: running until its result has reached the window thread.
class TServiceJob {
public:
    bool Running() const { return fRunning && *fRunning; }

private:
    friend class TServiceWorker;
    std::shared_ptr<bool> fRunning;
};

// What a job brought back: its value, or the error it raised.
template <class R> struct TJobOutcome {
    std::optional<R> Value;
    std::exception_ptr Error;
    R Take()
    {
        if (Error)
            std::rethrow_exception(Error);
        return std::move(*Value);
    }
};
template <> struct TJobOutcome<void> {
    std::exception_ptr Error;
    void Take()
    {
        if (Error)
            std::rethrow_exception(Error);
    }
};

class TServiceWorker : public QObject {
public:
    // Takes the client over; from now on only the worker thread uses it.
    explicit TServiceWorker(std::unique_ptr<TSystrayCommunicator> Client, QObject *parent = nullptr);
    // Stops the worker (see Stop).
    ~TServiceWorker() override;
    TServiceWorker(const TServiceWorker &) = delete;
    TServiceWorker &operator=(const TServiceWorker &) = delete;

    // Queues Fetch(client); then, on the window thread, Apply(result) while Context exists.
    template <class Fetch, class Apply> TServiceJob Post(QObject *Context, Fetch fetch, Apply apply)
    {
        using R = std::invoke_result_t<Fetch &, TSystrayCommunicator &>;
        return Submit(Context, std::move(fetch), [apply = std::move(apply)](TJobOutcome<R> &outcome) mutable {
            if constexpr (std::is_void_v<R>) {
                outcome.Take();
                apply();
            } else {
                apply(outcome.Take());
            }
        });
    }

    // Queues Fetch(client) and runs the event loop until its result is back: returns it, or raises what the
    // fetch raised. Raises TSilentAbort when the worker stops (or the application ends) first.
    template <class Fetch> auto Wait(Fetch fetch)
    {
        using R = std::invoke_result_t<Fetch &, TSystrayCommunicator &>;
        if (Stopped())
            throw TSilentAbort(); // nothing would end the wait
        QEventLoop loop;
        std::optional<TJobOutcome<R>> result;
        Submit(&loop, std::move(fetch), [&](TJobOutcome<R> &outcome) {
            result = std::move(outcome);
            loop.quit();
        });
        fWaits.append(&loop);
        const auto forget = qScopeGuard([&] { fWaits.removeOne(&loop); });
        AwaitInEventLoop(loop, [&] { return result.has_value(); });
        return result->Take();
    }

    // Changes of the client, queued like the jobs so that none sees half an update.
    void RefreshAuthentication(const QString &UserName, const QString &Password, const QString &ServiceURL);
    void SetProxy(const QString &Proxy);

    // Aborts the call under way, drops the queued jobs and their results, ends every Wait with a silent
    // abort, and waits at most Patience for the thread to end (a call that will not stop is left behind).
    // True when the thread ended in time.
    bool Stop(std::chrono::milliseconds Patience = ThreadEndPatience);
    bool Stopped() const;

private:
    struct TShared;
    using TJob = std::function<void(TSystrayCommunicator &)>;

    template <class Fetch, class OnOutcome>
    TServiceJob Submit(QObject *Context, Fetch fetch, OnOutcome onOutcome)
    {
        using R = std::invoke_result_t<Fetch &, TSystrayCommunicator &>;
        TServiceJob job;
        job.fRunning = std::make_shared<bool>(true);
        QPointer<QObject> context(Context);
        Enqueue([shared = fShared, fetch = std::move(fetch), onOutcome = std::move(onOutcome), context,
                 running = job.fRunning](TSystrayCommunicator &client) mutable {
            auto outcome = std::make_shared<TJobOutcome<R>>();
            try {
                if constexpr (std::is_void_v<R>)
                    std::invoke(fetch, client);
                else
                    outcome->Value.emplace(std::invoke(fetch, client));
            } catch (...) {
                outcome->Error = std::current_exception();
            }
            Deliver(shared, [outcome, onOutcome = std::move(onOutcome), context = std::move(context),
                             running = std::move(running)]() mutable {
                *running = false;
                if (context)
                    onOutcome(*outcome);
            });
        });
        return job;
    }

    void Enqueue(TJob Job);
    // Hands Apply to the window thread, unless the worker has stopped by then. Called on the worker thread.
    static void Deliver(const std::shared_ptr<TShared> &Shared, std::function<void()> Apply);
    static void Run(std::shared_ptr<TShared> Shared);

    std::shared_ptr<TShared> fShared;
    std::thread fThread;
    QList<QEventLoop *> fWaits;
};
