#pragma once
// A throw-away self-signed certificate for 127.0.0.1 / localhost, made at start-up.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

struct TKeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct TX509Free {
    void operator()(X509 *cert) const { X509_free(cert); }
};

struct TCertificate {
    std::unique_ptr<EVP_PKEY, TKeyFree> Key;
    std::unique_ptr<X509, TX509Free> Cert;
};

// EC P-256 key, X.509 v3, subjectAltName IP:127.0.0.1 and DNS:localhost, valid from an hour ago for a day.
// Throws std::runtime_error when OpenSSL fails.
TCertificate MakeSelfSignedCertificate();

// The certificate as PEM text.
std::string CertificatePem(const TCertificate &certificate);
