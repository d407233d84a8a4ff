#pragma once
// The upgrader is downloaded code: it runs only when the publisher's detached signature beside it is valid.

#include <QByteArray>
#include <QString>

// The signature file's name beside the upgrader.
QString SignatureFileName(const QString &upgraderPath);

// The publisher's PEM public key: the file named by ZENTRIO_UPGRADE_PUBKEY_FILE when set (tests), else the
// key built into the program.
QByteArray PublisherPublicKey();

// True when signaturePath holds an Ed25519 signature of the file's bytes made by publicKeyPem's key.
bool VerifyDetachedSignature(const QString &filePath, const QString &signaturePath,
                             const QByteArray &publicKeyPem);

// The check run before the upgrader is started, its ".sig" file verified against the publisher's key: empty
// when it holds, else why the upgrader must not run (the signature is missing, or does not match the key).
QString UpgraderSignatureProblem(const QString &upgraderPath);
