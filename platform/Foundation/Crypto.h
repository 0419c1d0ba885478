#pragma once
// Digests, Base64, UUIDs and percent encoding (GLib's checksums behind them, kept out of this header).
//
// Threading: every function is stateless and safe from any thread.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Value.h"

// MD5 digest (16 bytes) and its lower-case hex text ("e10adc3949ba59abbe56e057f20f883e" for "123456").
Bytes md5Digest(const void* data, std::size_t size);
std::string md5Hex(std::string_view text);
std::string md5Hex(const Bytes& bytes);

// HMAC-SHA1 (20 bytes), and as lower-case hex.
Bytes hmacSHA1(std::string_view key, std::string_view message);
Bytes hmacSHA1(const Bytes& key, const Bytes& message);
std::string hmacSHA1Hex(std::string_view key, std::string_view message);

// SHA-1 digest (20 bytes).
Bytes sha1Digest(const void* data, std::size_t size);

// Lower-case hex of bytes.
std::string hexString(const Bytes& bytes);

// Base64 (standard alphabet, padded, no line breaks).
std::string base64Encode(const void* data, std::size_t size);
std::string base64Encode(const Bytes& bytes);
std::string base64Encode(std::string_view text);
// Decodes padded or unpadded Base64; white space and line breaks are skipped. nullopt on any other
// character outside the alphabet or a bad length.
std::optional<Bytes> base64Decode(std::string_view text);

// A random (version 4) UUID in upper-case text: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();

// The ASCII characters that percent encoding leaves as they are. Everything else (including every
// byte of a non-ASCII character) is written as %XX with upper-case hex.
class URLCharacterSet {
public:
    // The ASCII letters and digits (when `alphanumerics`) plus each character of `others`.
    constexpr URLCharacterSet(std::string_view others, bool alphanumerics = true) : allowed_{} {
        for (int c = 0; c < 128 && alphanumerics; ++c) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                allowed_[c] = true;
        }
        for (char c : others) {
            if (static_cast<unsigned char>(c) < 128) allowed_[static_cast<unsigned char>(c)] = true;
        }
    }
    constexpr bool contains(unsigned char c) const { return c < 128 && allowed_[c]; }

private:
    std::array<bool, 128> allowed_;
};

// RFC 3986 unreserved: ALPHA / DIGIT / "-" / "." / "_" / "~".
inline constexpr URLCharacterSet kURLUnreservedCharacterSet{"-._~"};
// The URL-path set of the network framework's encoder: letters, digits and
// ! $ & ' ( ) * + , - . / : = @ _ ~ ("&", "=" and "+" stay as they are).
inline constexpr URLCharacterSet kURLPathCharacterSet{"!$&'()*+,-./:=@_~"};
// What encodeURLComponent: leaves: letters, digits, "-", "." and "_".
inline constexpr URLCharacterSet kURLComponentCharacterSet{"-._"};

std::string percentEncode(std::string_view text, const URLCharacterSet& allowed);
// Replaces every %XX escape; "+" stays "+". nullopt on a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);
