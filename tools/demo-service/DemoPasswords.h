#pragma once
// DemoPasswords: how the demo service keeps and checks passwords.
//
// The app sends the lower-hex MD5 of the typed password ("pass"); some calls send the plain text.
// Neither is stored: an account keeps "salt$sha256(salt + md5hex)", so a copied data file does not give
// away what the client sends. Stateless and safe from any thread.

#include <string>

class DemoPasswords {
public:
    // Lower-hex MD5 of the UTF-8 bytes, as the app sends it.
    static std::string md5Hex(const std::string& plain);
    // A stored record for the MD5 text the app sends (new random salt each call).
    static std::string recordForMD5(const std::string& md5hex);
    static std::string recordForPlain(const std::string& plain) { return recordForMD5(md5Hex(plain)); }
    // Whether the MD5 text the app sent matches the stored record (compared in constant time).
    static bool matchesMD5(const std::string& record, const std::string& md5hex);
    // Random lower-hex text of `bytes` random bytes (session ids, salts).
    static std::string randomHex(int bytes);
};
