/*
 * Computes MD5, SHA-1 and HMAC-SHA1 values, and turns bytes into hex, Base64 and percent-escaped
 * text, with decoders for the last two and random UUIDs beside them. The digest functions all go
 * through finish, which runs one GLib object from its first update to its release; the hex
 * variants pass that result on to hexString. Decoders answer nullopt for malformed input instead
 * of a partial result. No changing state is kept between calls except the per-thread fallback
 * generator in uuidString.
 */
#include "Crypto.h"

#include <glib.h>
#include <sys/random.h>

#include <algorithm>
#include <random>

namespace {

// Digests and HMAC through GLib's checksums, which the app loads anyway for its text: OpenSSL's first
// digest sets up its providers and reads its configuration file, about 1.2 ms that the account
// database's first path digest paid on the way to the first frame (bench_startup).
//
// Feeds the bytes to a GLib checksum or HMAC (`state`, freed here) and answers its result, `length` bytes.
template <class State>
Bytes finish(State* state, const void* data, std::size_t size, std::size_t length,
             void (*update)(State*, const guchar*, gssize), void (*result)(State*, guint8*, gsize*),
             void (*release)(State*)) {
    if (!state) return {};
    const auto* bytes = static_cast<const guchar*>(data);
    // GLib takes lengths as gssize: a huge buffer goes in pieces.
    constexpr std::size_t piece = std::size_t(1) << 30;
    // With size 0 the loop makes no update, so a null data pointer is not read and the result is
    // the digest of empty input. A 2.5 GiB buffer takes three updates.
    for (std::size_t at = 0; at < size; at += piece)
        update(state, bytes + at, static_cast<gssize>(std::min(piece, size - at)));
    Bytes out(length);
    // Goes in as the room in out and comes back as the bytes stored, which the resize below
    // follows. The result has to be read before release frees the state.
    gsize written = out.size();
    result(state, out.data(), &written);
    release(state);
    out.resize(written);
    return out;
}

Bytes digest(GChecksumType type, const void* data, std::size_t size) {
    return finish(g_checksum_new(type), data, size,
                  static_cast<std::size_t>(g_checksum_type_get_length(type)), g_checksum_update,
                  g_checksum_get_digest, g_checksum_free);
}

Bytes hmac(const void* key, std::size_t keySize, const void* message, std::size_t messageSize) {
    // A zero-length key still needs a valid pointer.
    static const guchar emptyKey = 0;
    return finish(g_hmac_new(G_CHECKSUM_SHA1, keySize ? static_cast<const guchar*>(key) : &emptyKey, keySize),
                  message, messageSize, static_cast<std::size_t>(g_checksum_type_get_length(G_CHECKSUM_SHA1)),
                  g_hmac_update, g_hmac_get_digest, g_hmac_unref);
}

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Answers 0 to 63, or -1 for anything outside the alphabet. '=' and white space give -1 too, so
// base64Decode has to deal with them before it calls this.
int base64Index(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes md5Digest(const void* data, std::size_t size) {
    return digest(G_CHECKSUM_MD5, data, size);
}
std::string md5Hex(std::string_view text) {
    return hexString(md5Digest(text.data(), text.size()));
}
std::string md5Hex(const Bytes& bytes) {
    return hexString(md5Digest(bytes.data(), bytes.size()));
}
Bytes sha1Digest(const void* data, std::size_t size) {
    return digest(G_CHECKSUM_SHA1, data, size);
}

Bytes hmacSHA1(std::string_view key, std::string_view message) {
    return hmac(key.data(), key.size(), message.data(), message.size());
}
Bytes hmacSHA1(const Bytes& key, const Bytes& message) {
    return hmac(key.data(), key.size(), message.data(), message.size());
}
std::string hmacSHA1Hex(std::string_view key, std::string_view message) {
    return hexString(hmacSHA1(key, message));
}

std::string hexString(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string base64Encode(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes make 24 bits, read back as four 6-bit indexes from the top: "Man" is
        // 0x4D616E, indexes 19, 22, 5 and 46, so "TWFu".
        unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        text += kBase64Alphabet[(v >> 18) & 63];
        text += kBase64Alphabet[(v >> 12) & 63];
        text += kBase64Alphabet[(v >> 6) & 63];
        text += kBase64Alphabet[v & 63];
    }
    // One byte left over fills two characters, the second with four zero bits at its end: "M"
    // gives "TQ==".
    if (size - i == 1) {
        unsigned v = p[i] << 16;
        text += kBase64Alphabet[(v >> 18) & 63];
        text += kBase64Alphabet[(v >> 12) & 63];
        text += "==";
    } else if (size - i == 2) {
        unsigned v = (p[i] << 16) | (p[i + 1] << 8);
        text += kBase64Alphabet[(v >> 18) & 63];
        text += kBase64Alphabet[(v >> 12) & 63];
        text += kBase64Alphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}
std::string base64Encode(const Bytes& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}
std::string base64Encode(std::string_view text) {
    return base64Encode(text.data(), text.size());
}

std::optional<Bytes> base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    unsigned accumulator = 0;
    int bits = 0;
    std::size_t symbols = 0;
    std::size_t padding = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int index = base64Index(c);
        if (index < 0 || padding > 0) return std::nullopt;  // bad character, or data after padding
        ++symbols;
        // Old bits are not masked off: at most 12 are live here, and the 0xff below cuts the rest.
        // For "TQ", 19 and 16 make 12 bits; the top eight are 0x4D and the last four are dropped.
        accumulator = (accumulator << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xff));
        }
    }
    // A last group of one symbol has six bits, too few for a byte.
    if (symbols % 4 == 1 || padding > 2) return std::nullopt;
    // Padding may be left out, but when present it has to complete the group: "TQ" and "TQ=="
    // pass, "TQ=" (2 + 1) does not.
    if (padding > 0 && (symbols + padding) % 4 != 0) return std::nullopt;
    return out;
}

std::string uuidString() {
    unsigned char b[16];
    // The kernel's random bytes: a request of up to 256 bytes is answered whole or fails.
    if (getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) {
        static thread_local std::mt19937_64 fallback{std::random_device{}()};
        for (auto& byte : b) byte = static_cast<unsigned char>(fallback());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
        // hyphens fill the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[b[i] >> 4];
        text += digits[b[i] & 15];
    }
    return text;
}

std::string percentEncode(std::string_view text, const URLCharacterSet& allowed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, because a negative char would make c >> 4 a negative index into digits. Bytes
        // are handled one by one, so "é" in UTF-8 becomes "%C3%A9".
        auto c = static_cast<unsigned char>(ch);
        if (allowed.contains(c)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits have to lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
        // while "%41" goes on to give "A".
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's ++i skips the '%'. Decoded bytes are not looked at
        // again, so "%2541" gives "%41", not "A".
        i += 2;
    }
    return out;
}
