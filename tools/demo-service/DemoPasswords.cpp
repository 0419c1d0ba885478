/*
 * Makes and checks password records of the form "<salt>$<SHA-256 hex>", hashed over the salt
 * followed by the password's MD5 hex. Making or matching a record therefore takes the MD5 form,
 * not the plain password. OpenSSL failures in hashing or random bytes throw.
 */
#include "DemoPasswords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace {

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

std::string digestHex(const EVP_MD* type, const std::string& input) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &size, type, nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    return toHex(digest, size);
}

}  // namespace

std::string DemoPasswords::md5Hex(const std::string& plain) {
    return digestHex(EVP_md5(), plain);
}

std::string DemoPasswords::recordForMD5(const std::string& md5hex) {
    std::string salt = randomHex(16);
    // The salt is hashed as its 32 hex characters, not as 16 raw bytes, and matchesMD5 relies on
    // that.
    return salt + "$" + digestHex(EVP_sha256(), salt + md5hex);
}

bool DemoPasswords::matchesMD5(const std::string& record, const std::string& md5hex) {
    auto dollar = record.find('$');
    // A record without a separator matches no password.
    if (dollar == std::string::npos) return false;
    std::string expected = record.substr(dollar + 1);
    std::string actual = digestHex(EVP_sha256(), record.substr(0, dollar) + md5hex);
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both.
    return expected.size() == actual.size() &&
           CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string DemoPasswords::randomHex(int bytes) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
    if (RAND_bytes(buffer.data(), bytes) != 1) throw std::runtime_error("no random bytes");
    return toHex(buffer.data(), buffer.size());
}
