/*
 * Checks an Ed25519 detached signature of the upgrader with OpenSSL: both files are read whole
 * under size caps, the PEM key is parsed from memory, and a one-shot verify decides.
 * UpgraderSignatureProblem wraps this into a translated reason, empty when the signature holds.
 */
#include "UUpgraderSignature.h"

#include "ZnBuildSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
constexpr qint64 kSignatureSize = 64; // Ed25519
constexpr qint64 kLargestUpgrader = 1
                                    << 30; // a sane cap: the whole file is read for a one-shot Ed25519 check

bool ReadWhole(const QString &path, qint64 limit, QByteArray &bytes)
{
    QFile file(path);
    // The size is checked before reading, so a file over limit is refused without being loaded; a
    // read error after readAll also fails.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}
} // namespace

QString SignatureFileName(const QString &upgraderPath)
{
    return upgraderPath + QStringLiteral(".sig");
}

QByteArray PublisherPublicKey()
{
    const QString overridePath = qEnvironmentVariable("ZENTRIO_UPGRADE_PUBKEY_FILE");
    if (!overridePath.isEmpty()) {
        QByteArray pem;
        // An unreadable or oversized override file yields an empty key rather than the built-in
        // one, so verification then fails.
        return ReadWhole(overridePath, 64 * 1024, pem) ? pem : QByteArray();
    }
    return QByteArray(ZN_UPGRADE_PUBLIC_KEY_PEM);
}

bool VerifyDetachedSignature(const QString &filePath, const QString &signaturePath,
                             const QByteArray &publicKeyPem)
{
    QByteArray data, signature;
    // The signature is read with a 64-byte cap and must be exactly 64 bytes.
    if (!ReadWhole(filePath, kLargestUpgrader, data) ||
        !ReadWhole(signaturePath, kSignatureSize, signature) || signature.size() != kSignatureSize)
        return false;

    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), &BIO_free);
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // Only an Ed25519 key is accepted; any other PEM key type fails.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest is left null because Ed25519 signs the message itself, which also calls for the
    // one-shot EVP_DigestVerify over the whole buffer.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}

QString UpgraderSignatureProblem(const QString &upgraderPath)
{
    const QString signature = SignatureFileName(upgraderPath);
    // Existence is tested apart from verification to give a distinct reason.
    if (!QFile::exists(signature))
        return QCoreApplication::translate("TUpgradeOrchestrator", "The upgrader's signature is missing.");
    if (!VerifyDetachedSignature(upgraderPath, signature, PublisherPublicKey()))
        return QCoreApplication::translate("TUpgradeOrchestrator",
                                           "The upgrader's signature does not match the publisher's key.");
    return QString();
}
