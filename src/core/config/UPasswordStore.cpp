/*
 * Keeps the service and proxy passwords either in the keyring or in the settings file, deciding
 * which in Open and switching to the file for good when a background write fails. Reads run
 * through Start and Wait: the job's answer is stored in a TCall, and Wait spins a local event loop
 * until that answer or the deadline arrives. Writes and deletes go through StartInBackground,
 * which counts calls still pending and emits Flushed when the last one settles, so Flush can wait
 * on it. fPlace chooses whether getters and setters use the in-memory values or the TConfig's.
 */
#include "UPasswordStore.h"

#include "UConfig.h"
#include "UHosts.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>

// Answered stays false when the deadline came before the job finished; Error starts as OtherError
// so an unanswered TAnswer is never Ok.
struct TPasswordStore::TAnswer {
    bool Answered = false;
    QKeychain::Error Error = QKeychain::OtherError;
    QString Problem;
    QString Text;

    bool Ok() const { return Answered && Error == QKeychain::NoError; }

    // Text is filled only for read jobs; write and delete jobs leave it empty.
    static TAnswer Of(QKeychain::Job *done)
    {
        TAnswer answer;
        answer.Answered = true;
        answer.Error = done->error();
        answer.Problem = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            answer.Text = read->textData();
        return answer;
    }
};

struct TPasswordStore::TCall {
    QPointer<QKeychain::Job> Job; // null once it finished
    std::optional<TAnswer> Answer;
};

TPasswordStore::TPasswordStore(TConfig &config, int deadlineMs, QObject *parent)
    : QObject(parent), fConfig(config), fDeadlineMs(deadlineMs)
{
}

TPasswordStore::~TPasswordStore() = default;

QString TPasswordStore::KeyringService(bool proxy)
{
    return proxy ? QStringLiteral("Zentrio Notifier proxy") : QStringLiteral("Zentrio Notifier");
}

QString TPasswordStore::KeyringKey(bool proxy) const
{
    if (proxy)
        return fConfig.ProxyUsername() + QLatin1Char('@') + fConfig.ProxyServer();
    return fConfig.Username() + QLatin1Char('@') + ServiceHost();
}

std::unique_ptr<TPasswordStore::TCall> TPasswordStore::Start(QKeychain::Job *job) const
{
    auto call = std::make_unique<TCall>();
    call->Job = job;
    // The slot writes through a raw pointer, so whoever drops a TCall whose job may still finish
    // must first disconnect the job from this object, as Wait and Read do.
    TCall *into = call.get();
    connect(job, &QKeychain::Job::finished, this,
            [into](QKeychain::Job *done) { into->Answer = TAnswer::Of(done); });
    job->start();
    return call;
}

TPasswordStore::TAnswer TPasswordStore::Wait(TCall &call) const
{
    // A keyring that is missing altogether may have answered before start returned.
    if (!call.Answer && call.Job) {
        QEventLoop loop;
        // The slot from Start was connected earlier, so it runs first and Answer is already set
        // when the loop quits on this signal.
        connect(call.Job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(fDeadlineMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (call.Job) // ran out of time: its late answer goes nowhere
        disconnect(call.Job, nullptr, this, nullptr);
    if (call.Answer)
        return *call.Answer;
    TAnswer none;
    none.Problem = NoAnswerText();
    return none;
}

TPasswordStore::TAnswer TPasswordStore::Await(QKeychain::Job *job) const
{
    // The TCall lives until Wait returns, and Wait has cut the job's connection to this object if
    // it is still running.
    return Wait(*Start(job));
}

QKeychain::Job *TPasswordStore::NewRead(bool proxy) const
{
    auto *read = new QKeychain::ReadPasswordJob(KeyringService(proxy));
    read->setKey(KeyringKey(proxy));
    return read;
}

void TPasswordStore::StartReading()
{
    for (bool proxy : {false, true}) {
        // The key is recorded so Read can tell whether the names changed before Open took the
        // answer.
        fEarlyKey[proxy] = KeyringKey(proxy);
        fEarly[proxy] = Start(NewRead(proxy));
    }
}

TPasswordStore::TAnswer TPasswordStore::Read(bool proxy)
{
    // Moved out, so the early answer is used at most once; a later Open reads afresh.
    const std::unique_ptr<TCall> early = std::move(fEarly[proxy]);
    if (early && fEarlyKey[proxy] == KeyringKey(proxy))
        return Wait(*early);
    if (early && early->Job)
        disconnect(early->Job, nullptr, this, nullptr); // asked under names that are gone
    return Await(NewRead(proxy));
}

bool TPasswordStore::OpenOne(bool proxy)
{
    const TAnswer found = Read(proxy);
    // EntryNotFound still counts as a working keyring, with an empty Text: a first run with
    // nothing stored succeeds here.
    if (!found.Ok() && !(found.Answered && found.Error == QKeychain::EntryNotFound)) {
        fProblem = found.Problem;
        return false;
    }
    Value(proxy) = found.Text;
    fWrittenKey[proxy] = KeyringKey(proxy);
    if (!fConfig.PasswordInFile(proxy))
        return true;
    // The file's value is the newer one: a run without a keyring may have changed it.
    const QString inFile = proxy ? fConfig.ProxyPassword() : fConfig.Password();
    if (!inFile.isEmpty()) {
        auto *write = new QKeychain::WritePasswordJob(KeyringService(proxy));
        write->setKey(KeyringKey(proxy));
        write->setTextData(inFile);
        TAnswer stored = Await(write);
        if (stored.Ok()) {
            // Reading back confirms the keyring holds what was given before the file's copy is
            // removed.
            stored = Await(NewRead(proxy));
            if (stored.Ok() && stored.Text != inFile)
                stored.Problem = tr("the keyring gave back another password than it was given");
        }
        if (!stored.Ok() || stored.Text != inFile) {
            fProblem = stored.Problem;
            return false;
        }
        Value(proxy) = inFile;
    }
    fConfig.RemovePasswordFromFile(proxy);
    return true;
}

void TPasswordStore::Open()
{
    fProblem.clear();
    // When the service password fails, the proxy password is never asked for.
    if (OpenOne(false) && OpenOne(true)) {
        fPlace = ppKeyring;
        return;
    }
    // The file is the place for this run. It already holds what it held; a password that had just moved
    // into the keyring goes back, so that nothing depends on a keyring that stopped answering.
    fPlace = ppFile;
    // For example, if OpenOne(false) moved the service password into the keyring and OpenOne(true)
    // then failed, the service password is written back to the file here.
    for (bool proxy : {false, true})
        if (!fConfig.PasswordInFile(proxy) && !Value(proxy).isEmpty())
            proxy ? fConfig.SetProxyPassword(Value(proxy)) : fConfig.SetPassword(Value(proxy));
}

QString TPasswordStore::Password() const
{
    return fPlace == ppKeyring ? fPassword : fConfig.Password();
}

QString TPasswordStore::ProxyPassword() const
{
    return fPlace == ppKeyring ? fProxyPassword : fConfig.ProxyPassword();
}

void TPasswordStore::SetPassword(const QString &value)
{
    Set(false, value);
}

void TPasswordStore::SetProxyPassword(const QString &value)
{
    Set(true, value);
}

void TPasswordStore::Set(bool proxy, const QString &value)
{
    Value(proxy) = value;
    if (fPlace == ppKeyring)
        StartWrite(proxy);
    else
        proxy ? fConfig.SetProxyPassword(value) : fConfig.SetPassword(value);
}

void TPasswordStore::KeysChanged()
{
    if (fPlace != ppKeyring)
        return; // the file keeps one password of each kind, whatever the names
    for (bool proxy : {false, true})
        if (KeyringKey(proxy) != fWrittenKey[proxy] && !Value(proxy).isEmpty())
            StartWrite(proxy);
}

void TPasswordStore::StartWrite(bool proxy)
{
    const QString key = KeyringKey(proxy);
    // fWrittenKey is updated at once, so KeysChanged does not start a second write for the same
    // names while this one runs.
    const QString oldKey = fWrittenKey[proxy];
    fWrittenKey[proxy] = key;
    auto *job = new QKeychain::WritePasswordJob(KeyringService(proxy));
    job->setKey(key);
    job->setTextData(Value(proxy));
    StartInBackground(job, [this, proxy, key, oldKey](int error, const QString &problem) {
        if (error != QKeychain::NoError)
            FallBackToFile(problem);
        else if (oldKey != key)
            DeleteEntry(proxy, oldKey); // the password lives under its new names only
    });
}

void TPasswordStore::DeleteEntry(bool proxy, const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(KeyringService(proxy));
    job->setKey(key);
    StartInBackground(job, [](int, const QString &) {});
}

void TPasswordStore::StartInBackground(QKeychain::Job *job,
                                       const std::function<void(int, const QString &)> &done)
{
    ++fPending;
    // Whichever comes first settles the call: its answer or its deadline.
    auto settled = std::make_shared<bool>(false);
    auto settle = [this, settled, done](int error, const QString &problem) {
        if (*settled)
            return;
        *settled = true;
        done(error, problem);
        if (--fPending == 0)
            emit Flushed();
    };
    connect(job, &QKeychain::Job::finished, this,
            [settle](QKeychain::Job *finished) { settle(finished->error(), finished->errorString()); });
    QTimer::singleShot(fDeadlineMs, this, [this, settle] { settle(QKeychain::OtherError, NoAnswerText()); });
    job->start();
}

QString TPasswordStore::NoAnswerText() const
{
    // Integer division: 30000 ms shows as 30 seconds, while a deadline under 1000 ms shows as 0.
    return tr("the keyring gave no answer within %1 seconds").arg(fDeadlineMs / 1000);
}

void TPasswordStore::FallBackToFile(const QString &problem)
{
    // Only the first failure acts: both in-memory passwords go to the file and KeptInFile is
    // emitted once.
    if (fPlace == ppFile)
        return;
    fPlace = ppFile;
    fProblem = problem;
    fConfig.SetPassword(fPassword);
    fConfig.SetProxyPassword(fProxyPassword);
    emit KeptInFile(problem);
}

void TPasswordStore::Flush()
{
    if (fPending == 0)
        return;
    QEventLoop loop;
    connect(this, &TPasswordStore::Flushed, &loop, &QEventLoop::quit);
    // Each write has its own deadline; this one only guards against a deadline that never comes.
    QTimer::singleShot(fDeadlineMs + 1000, &loop, &QEventLoop::quit);
    loop.exec();
}
