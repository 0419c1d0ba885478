/*
 * Builds a two-level X.509 chain in memory with OpenSSL and writes it out as PEM files. `make`
 * draws two EC keys, has `newCertificate` fill in the names and dates, adds the extensions one at
 * a time and signs last, because the signature covers all that was set before it. The authority
 * comes first, since the server certificate takes its issuer name and key identifier from it.
 * Nothing touches the disk until both certificates are signed, and a failing step ends in a result
 * with empty paths.
 */
#include "DemoCertificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() {
    return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

// `value` is in OpenSSL's configuration syntax. The context supplies the certificates that "hash"
// and "keyid:always" are worked out from, so the subject's public key, and the issuer's own key
// identifier, must be set before the call.
bool addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

// An unsigned certificate for `key` named `commonName`, issued by `issuer` (itself when null).
Certificate newCertificate(EVP_PKEY* key, const std::string& commonName, long serial, X509* issuer) {
    Certificate certificate(X509_new(), &X509_free);
    if (!certificate) return certificate;
    X509* c = certificate.get();
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Starting an hour back lets a peer whose clock runs slightly behind accept the certificate at
    // once.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quillon demo service"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    return certificate;
}

bool writeCertificate(const std::string& path, X509* certificate) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = PEM_write_X509(file, certificate) == 1;
    // Buffered data may reach the disk only at fclose, so its result counts as well; it runs first
    // so that the file is closed even after a failed write.
    return std::fclose(file) == 0 && written;
}

bool writePrivateKey(const std::string& path, EVP_PKEY* key) {
    ::unlink(path.c_str());
    // The mode applies only to a newly created file, hence the unlink before it and O_EXCL: an
    // existing file would keep its old, perhaps wider, permissions.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (descriptor < 0) return false;
    FILE* file = ::fdopen(descriptor, "w");
    if (!file) {
        ::close(descriptor);
        return false;
    }
    // Without a cipher the key is stored unencrypted, so the file mode alone guards it.
    const bool written = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(file) == 0 && written;
}

}  // namespace

DemoCertificates DemoCertificates::make(const std::string& folder, const std::string& names,
                                        const std::string& prefix) {
    Key authorityKey = newKey(), serverKey = newKey();
    if (!authorityKey || !serverKey) return {};

    Certificate authority = newCertificate(authorityKey.get(), "Quillon demo authority", 1, nullptr);
    if (!authority ||
        !addExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !addExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(authority.get(), authorityKey.get(), EVP_sha256()) == 0)
        return {};

    Certificate server = newCertificate(serverKey.get(), "Quillon demo message server", 2, authority.get());
    if (!server || !addExtension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(server.get(), authority.get(), NID_key_usage, "critical,digitalSignature") ||
        !addExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth") ||
        !addExtension(server.get(), authority.get(), NID_authority_key_identifier, "keyid:always") ||
        !addExtension(server.get(), authority.get(), NID_subject_alt_name, names) ||
        X509_sign(server.get(), authorityKey.get(), EVP_sha256()) == 0)
        return {};

    DemoCertificates made;
    // The prefix is joined as it stands: folder "/tmp" and prefix "a-" give "/tmp/a-ca.pem".
    made.authorityFile = folder + "/" + prefix + "ca.pem";
    made.certificateFile = folder + "/" + prefix + "server.pem";
    made.privateKeyFile = folder + "/" + prefix + "server-key.pem";
    if (!writeCertificate(made.authorityFile, authority.get()) ||
        !writeCertificate(made.certificateFile, server.get()) ||
        !writePrivateKey(made.privateKeyFile, serverKey.get()))
        return {};
    return made;
}
