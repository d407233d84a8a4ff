/*
 * Builds a throw-away self-signed certificate with a fresh P-256 key and turns it into PEM text.
 * MakeSelfSignedCertificate fills an empty X509 step by step (version, random serial, validity,
 * public key, subject and issuer, extensions) and signs it last. Every OpenSSL result passes
 * through Check, which throws std::runtime_error naming the failed step. The unique_ptr members of
 * TCertificate free the key and certificate if a throw leaves the function part-way.
 */
#include "Certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

// Turns an OpenSSL failure into an exception whose message names the step, e.g. "certificate:
// signing failed".
void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("certificate: ") + what + " failed");
}

void AddExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject, so the "hash" key identifier is taken from its
    // own public key; AddExtension must therefore run after X509_set_pubkey.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext keeps its own copy, so the local extension is freed before the check, on
    // success and failure alike.
    X509_EXTENSION_free(ext);
    Check(added, "adding an extension");
}

void SetRandomSerial(X509 *cert)
{
    unsigned char bytes[16];
    Check(RAND_bytes(bytes, sizeof bytes) == 1, "random serial");
    bytes[0] &= 0x7F; // serials are positive
    BIGNUM *serial = BN_bin2bn(bytes, sizeof bytes, nullptr);
    Check(serial != nullptr, "serial");
    const bool set = BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)) != nullptr;
    // The serial is copied into the certificate's integer, so the BIGNUM is freed before the check
    // and does not leak if it throws.
    BN_free(serial);
    Check(set, "setting the serial");
}

void SetSubject(X509 *cert)
{
    X509_NAME *name = X509_get_subject_name(cert);
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0) == 1,
          "subject");
    // Copies the subject as the issuer, which makes the certificate self-signed; it must follow
    // the CN entry to include it.
    Check(X509_set_issuer_name(cert, name) == 1, "issuer");
}

} // namespace

TCertificate MakeSelfSignedCertificate()
{
    TCertificate result;
    result.Key.reset(EVP_EC_gen("P-256"));
    Check(result.Key != nullptr, "key generation");
    result.Cert.reset(X509_new());
    X509 *cert = result.Cert.get();
    Check(cert != nullptr, "X509_new");
    Check(X509_set_version(cert, 2) == 1, "version"); // 2 means v3
    SetRandomSerial(cert);
    // Backdating by an hour lets a client whose clock runs up to an hour behind still accept it.
    Check(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "notBefore");
    Check(X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr, "notAfter");
    Check(X509_set_pubkey(cert, result.Key.get()) == 1, "public key");
    SetSubject(cert);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field set before it; any later change
    // would invalidate it.
    Check(X509_sign(cert, result.Key.get(), EVP_sha256()) > 0, "signing");
    return result;
}

std::string CertificatePem(const TCertificate &certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    Check(bio != nullptr, "BIO_new");
    std::string pem;
    if (PEM_write_bio_X509(bio, certificate.Cert.get()) == 1) {
        char *data = nullptr;
        // The pointer points into the BIO's own buffer, so the text is copied out before BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    // Checked after freeing the BIO so a failed write does not leak it.
    Check(!pem.empty(), "PEM writing");
    return pem;
}
