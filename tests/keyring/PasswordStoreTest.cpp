// Run by run-in-session: Keyring.* with an unlocked gnome-keyring on the test's own bus, NoKeyring.* on a bus
// without a Secret Service and on one whose Secret Service cannot store, SlowKeyring.* on a bus without one,
// where the test plays a Secret Service that never answers.

#include "TestSupport.h"
#include "UConfig.h"
#include "UHosts.h"
#include "UPasswordStore.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QByteArray SettingsBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the desktop's own tool finds under the names the program uses.
QString SecretToolLookup(const QString &service, const QString &key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), key});
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class PasswordStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(folder.isValid());
    }

    // The settings of a user of an older version: both passwords encoded in the file.
    std::unique_ptr<TConfig> OldSettings(const QString &user, const QString &password) const
    {
        auto config = std::make_unique<TConfig>(Path(), 0);
        config->SetUsername(user);
        config->SetPassword(password);
        config->SetProxyServer(QStringLiteral("proxy.example"));
        config->SetProxyUsername(QStringLiteral("bob"));
        config->SetProxyPassword(QStringLiteral("proxy secret"));
        return config;
    }

    QString Path() const { return folder.filePath(QStringLiteral("velkoNotifier.ini")); }

    bool FileHoldsAPassword() const
    {
        const QByteArray bytes = SettingsBytes(Path());
        return bytes.contains("\nPassword=") || bytes.contains("\nProxyPassword=");
    }

    QTemporaryDir folder;
};

using Keyring = PasswordStoreTest;
using NoKeyring = PasswordStoreTest;
using SlowKeyring = PasswordStoreTest;

// A Secret Service that takes every call and never answers it.
class SilentSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

TEST_F(Keyring, PasswordsInTheFileMoveIntoTheKeyringAndOutOfTheFile)
{
    {
        auto config = OldSettings(QStringLiteral("anna@example.org"), QStringLiteral("s3cret & <pass>"));
        TPasswordStore store(*config);
        store.Open();
        ASSERT_EQ(store.Place(), TPasswordStore::ppKeyring) << store.KeyringProblem().toStdString();
        EXPECT_EQ(store.Password(), QStringLiteral("s3cret & <pass>"));
        EXPECT_EQ(store.ProxyPassword(), QStringLiteral("proxy secret"));
        EXPECT_FALSE(FileHoldsAPassword()) << SettingsBytes(Path()).toStdString();
        EXPECT_EQ(SecretToolLookup(TPasswordStore::KeyringService(false),
                                   QStringLiteral("anna@example.org@") + ServiceHost()),
                  QStringLiteral("s3cret & <pass>"));
        EXPECT_EQ(SecretToolLookup(TPasswordStore::KeyringService(true), QStringLiteral("bob@proxy.example")),
                  QStringLiteral("proxy secret"));
    }
    // The next start finds them in the keyring.
    TConfig config(Path(), 0);
    TPasswordStore store(config);
    store.Open();
    EXPECT_EQ(store.Place(), TPasswordStore::ppKeyring);
    EXPECT_EQ(store.Password(), QStringLiteral("s3cret & <pass>"));
    EXPECT_EQ(store.ProxyPassword(), QStringLiteral("proxy secret"));
}

// A new settings file starts with the code of an empty password; it goes, and what the user types later
// reaches the keyring only, under the names of the moment.
TEST_F(Keyring, ChangesGoToTheKeyringUnderTheCurrentNames)
{
    {
        TConfig config(Path(), 0);
        TPasswordStore store(config);
        store.Open();
        ASSERT_EQ(store.Place(), TPasswordStore::ppKeyring);
        EXPECT_FALSE(FileHoldsAPassword());
        config.SetUsername(QStringLiteral("anna"));
        store.SetPassword(QStringLiteral("first"));
        store.SetPassword(QStringLiteral("second"));
        config.SetUsername(QStringLiteral("anna.k"));
        store.KeysChanged();
        store.Flush();
        EXPECT_FALSE(FileHoldsAPassword());
    }
    EXPECT_EQ(
        SecretToolLookup(TPasswordStore::KeyringService(false), QStringLiteral("anna.k@") + ServiceHost()),
        QStringLiteral("second"));
    EXPECT_EQ(
        SecretToolLookup(TPasswordStore::KeyringService(false), QStringLiteral("anna@") + ServiceHost()),
        QString()); // no copy left under the old name
    TConfig config(Path(), 0);
    TPasswordStore store(config);
    store.Open();
    EXPECT_EQ(store.Password(), QStringLiteral("second"));
}

// Start-up asks the keyring early and opens the store later: what it gets is what the keyring holds under the
// names of the moment Open runs, even when they changed in between.
TEST_F(Keyring, ReadingStartedEarlyFollowsTheNamesOfTheMomentOfOpen)
{
    {
        auto config = OldSettings(QStringLiteral("anna"), QStringLiteral("s3cret"));
        TPasswordStore store(*config);
        store.Open();
        ASSERT_EQ(store.Place(), TPasswordStore::ppKeyring) << store.KeyringProblem().toStdString();
    }
    TConfig config(Path(), 0);
    {
        TPasswordStore store(config);
        store.StartReading();
        store.Open();
        EXPECT_EQ(store.Place(), TPasswordStore::ppKeyring);
        EXPECT_EQ(store.Password(), QStringLiteral("s3cret"));
        EXPECT_EQ(store.ProxyPassword(), QStringLiteral("proxy secret"));
    }
    TPasswordStore store(config);
    store.StartReading();
    config.SetUsername(QStringLiteral("bea"));
    store.Open();
    EXPECT_EQ(store.Place(), TPasswordStore::ppKeyring);
    EXPECT_EQ(store.Password(), QString()); // nothing stored for bea
    EXPECT_EQ(store.ProxyPassword(), QStringLiteral("proxy secret"));
}

// No keyring: the passwords stay encoded in the file as before, and the store says why; the start is not held
// up.
TEST_F(NoKeyring, PasswordsStayEncodedInTheFile)
{
    auto config = OldSettings(QStringLiteral("anna"), QStringLiteral("s3cret"));
    TPasswordStore store(*config, 10000);
    QElapsedTimer clock;
    clock.start();
    store.Open();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(store.Place(), TPasswordStore::ppFile);
    EXPECT_FALSE(store.KeyringProblem().isEmpty());
    EXPECT_EQ(store.Password(), QStringLiteral("s3cret"));
    EXPECT_EQ(store.ProxyPassword(), QStringLiteral("proxy secret"));
    EXPECT_EQ(config->Password(), QStringLiteral("s3cret"));
    // Encoded, never plain.
    EXPECT_FALSE(SettingsBytes(Path()).contains("s3cret"));

    store.SetPassword(QStringLiteral("new one"));
    EXPECT_EQ(TConfig(Path(), 0).Password(), QStringLiteral("new one"));
    EXPECT_FALSE(SettingsBytes(Path()).contains("new one"));
}

// The start waits for the keyring no longer than its deadline, and the window thread goes on meanwhile.
TEST_F(SlowKeyring, CostsTheDeadlineAndNeverHoldsTheThread)
{
    SilentSecretService service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
    auto config = OldSettings(QStringLiteral("anna"), QStringLiteral("s3cret"));
    TPasswordStore store(*config, 1500);
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(100);
    QElapsedTimer clock;
    clock.start();
    store.StartReading();
    EXPECT_LT(clock.elapsed(), 500);
    clock.start();
    store.Open();
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(store.Place(), TPasswordStore::ppFile);
    EXPECT_EQ(store.Password(), QStringLiteral("s3cret"));
    EXPECT_TRUE(config->PasswordInFile(false));
}

} // namespace
