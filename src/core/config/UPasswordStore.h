#pragma once
// The one place the program reads and writes its two passwords: the service password, keyed by the service
// host and the user name, and the proxy password, keyed by the proxy host and the proxy user. They live in
// the desktop keyring (the Secret Service, through QtKeychain). Open, at start, asks the keyring and moves a
// password the settings file still holds into it: written, read back, and only then removed from the file.
// Where no keyring answers (none on the session bus, the user refused to unlock it, no answer within the
// deadline) the passwords stay encoded in the settings file as before for the whole run; the next start asks
// the keyring again.
//
// Keyring calls are asynchronous and never hold the window thread: Open and Flush wait in an event loop, each
// call with a deadline, and a change is written in the background. A write that fails keeps the password in
// the settings file instead and says so through KeptInFile.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TConfig;
namespace QKeychain {
class Job;
}

class TPasswordStore : public QObject {
    Q_OBJECT
public:
    enum TPlace {
        ppUnknown, // before Open
        ppKeyring,
        ppFile,
    };

    static constexpr int kDefaultDeadlineMs = 30000; // time enough to type the keyring's password

    explicit TPasswordStore(TConfig &config, int deadlineMs = kDefaultDeadlineMs, QObject *parent = nullptr);
    ~TPasswordStore() override;

    // Starts asking the keyring for both passwords and returns at once, so that start-up goes on while the
    // keyring answers; Open then waits only for answers that have not come yet.
    void StartReading();
    // Asks the keyring for both passwords, moving those the file holds into it. Returns when the answers or
    // the deadline came; the event loop runs meanwhile.
    void Open();
    TPlace Place() const { return fPlace; }
    // Why the passwords are in the settings file (with ppFile): the keyring's own words.
    QString KeyringProblem() const { return fProblem; }

    // Outside the keyring (before Open too) the settings file's values, as they always were.
    QString Password() const;
    void SetPassword(const QString &value);
    QString ProxyPassword() const;
    void SetProxyPassword(const QString &value);
    // The user name, the proxy host or the proxy user changed: the passwords are kept under the new names.
    void KeysChanged();

    // Waits for the changes still on their way to the keyring (the program is about to end).
    void Flush();

    // The names a password is found under in the keyring: the service (QtKeychain's "service") and the key.
    static QString KeyringService(bool proxy);
    QString KeyringKey(bool proxy) const;

signals:
    // A keyring write failed; the passwords are in the settings file for the rest of the run.
    void KeptInFile(const QString &problem);
    // Every call sent to the keyring in the background has its outcome (or ran out of time).
    void Flushed();

private:
    struct TAnswer;
    struct TCall; // a keyring call on its way, with its answer once it came
    // Starts a keyring call; its answer is kept as it comes.
    std::unique_ptr<TCall> Start(QKeychain::Job *job) const;
    // The call's answer, waited for with the event loop running, or a failure at the deadline.
    TAnswer Wait(TCall &call) const;
    // Runs one keyring call to its answer or its deadline, with the event loop running.
    TAnswer Await(QKeychain::Job *job) const;
    // A read of a password under its current key.
    QKeychain::Job *NewRead(bool proxy) const;
    // The keyring's answer for a password under the current key: the one StartReading asked for when it was
    // for the same key, else a new read.
    TAnswer Read(bool proxy);
    // Opens one password: true while the keyring answers.
    bool OpenOne(bool proxy);
    void Set(bool proxy, const QString &value);
    void StartWrite(bool proxy);
    void FallBackToFile(const QString &problem);
    void DeleteEntry(bool proxy, const QString &key);
    // Starts a keyring call that nothing waits for; done gets its outcome, or a failure at the deadline,
    // once.
    void StartInBackground(QKeychain::Job *job, const std::function<void(int error, const QString &)> &done);
    QString NoAnswerText() const;
    QString &Value(bool proxy) { return proxy ? fProxyPassword : fPassword; }

    TConfig &fConfig;
    int fDeadlineMs;
    TPlace fPlace = ppUnknown;
    QString fProblem;
    QString fPassword;
    QString fProxyPassword;
    // The key each password was last written under, to notice a change of names.
    QString fWrittenKey[2];
    // What StartReading asked for, and under which key, until Open takes it.
    std::unique_ptr<TCall> fEarly[2];
    QString fEarlyKey[2];
    int fPending = 0; // background calls without their outcome yet
};
