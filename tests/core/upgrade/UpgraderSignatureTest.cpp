/*
 * Checks that an upgrader file is accepted only with a matching detached Ed25519 signature. SetUp
 * creates a key pair, a second unrelated key, and a small script signed with the first key into a
 * .sig file beside it, all in a temporary directory. Each test then changes the script, the
 * signature, the key or the key environment variable, and checks VerifyDetachedSignature and
 * UpgraderSignatureProblem.
 */
#include "UUpgraderSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keys and signatures are made with the openssl command, independently of the code under test.
class UpgraderSignatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Openssl({"genpkey", "-algorithm", "ed25519", "-out", Path("key.pem")}));
        ASSERT_TRUE(Openssl({"pkey", "-in", Path("key.pem"), "-pubout", "-out", Path("pub.pem")}));
        ASSERT_TRUE(Openssl({"genpkey", "-algorithm", "ed25519", "-out", Path("other.pem")}));
        Write("ZentrioUpgrade.exe", "#!/bin/sh\necho upgraded\n");
        ASSERT_TRUE(Sign("ZentrioUpgrade.exe", "key.pem"));
    }

    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    bool Openssl(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        // Success needs the process to finish within 20 seconds, exit normally and return 0. If
        // openssl cannot start, the wait fails, and the ASSERTs in SetUp stop the test.
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    bool Sign(const char *file, const char *key) const
    {
        // -rawin signs the file's own bytes, as Ed25519 requires. The signature goes to the file's
        // path plus .sig, which is the name the tests expect SignatureFileName to give.
        return Openssl({"pkeyutl", "-sign", "-rawin", "-inkey", Path(key), "-in", Path(file), "-out",
                        Path(file) + QStringLiteral(".sig")});
    }

    void Write(const char *name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray PublicKey() const
    {
        QFile f(Path("pub.pem"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(UpgraderSignatureTest, AcceptsOnlyTheSignedBytesAndThePublishersKey)
{
    const QString upgrader = Path("ZentrioUpgrade.exe");
    EXPECT_TRUE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), PublicKey()));

    // Each following step changes one input and expects a rejection: changed content, a signature
    // from the other key, a missing .sig, 64 zero bytes in place of a signature, and a key that is
    // not PEM.
    Write("ZentrioUpgrade.exe", "#!/bin/sh\necho tampered\n");
    EXPECT_FALSE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), PublicKey()));

    Write("ZentrioUpgrade.exe", "#!/bin/sh\necho upgraded\n");
    ASSERT_TRUE(Sign("ZentrioUpgrade.exe", "other.pem"));
    EXPECT_FALSE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), PublicKey()));

    QFile::remove(SignatureFileName(upgrader));
    EXPECT_FALSE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), PublicKey()));
    Write("ZentrioUpgrade.exe.sig", QByteArray(64, '\0'));
    EXPECT_FALSE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), PublicKey()));
    EXPECT_FALSE(VerifyDetachedSignature(upgrader, SignatureFileName(upgrader), "not a key"));
}

TEST_F(UpgraderSignatureTest, TheKeyFileOfTheEnvironmentReplacesTheBuiltInKey)
{
    const QString upgrader = Path("ZentrioUpgrade.exe");
    // signed with a key the build does not know
    EXPECT_EQ(UpgraderSignatureProblem(upgrader),
              "The upgrader's signature does not match the publisher's key.");
    // Pointing the variable at the generated public key makes the same signed file pass. Removing
    // the .sig then gives the missing-signature message instead of the mismatch one.
    qputenv("ZENTRIO_UPGRADE_PUBKEY_FILE", Path("pub.pem").toLocal8Bit());
    EXPECT_EQ(UpgraderSignatureProblem(upgrader), QString());
    QFile::remove(SignatureFileName(upgrader));
    EXPECT_EQ(UpgraderSignatureProblem(upgrader), "The upgrader's signature is missing.");
    // The variable is unset again so later tests in the same process see the built-in key.
    qunsetenv("ZENTRIO_UPGRADE_PUBKEY_FILE");
}

} // namespace
