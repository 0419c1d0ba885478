/*
 * Decides whether a picture address may be read, then reads and decodes it. `image` calls `bytes`,
 * which switches on `source`: a data address is decoded in place, a front-end address is fetched
 * synchronously. An address of no accepted source, a failed read or an oversized result gives an
 * empty optional, which `image` turns into null.
 */
#include "ZBCapturedImage.h"

#include <algorithm>
#include <cctype>

#include "Crypto.h"
#include "NSURLConnection.h"

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "scheme://authority" of an address, lower case; "" when it has no "://".
std::string originOf(const std::string& url) {
    const std::string lower = lowercased(url);
    auto scheme = lower.find("://");
    if (scheme == std::string::npos) return "";
    auto end = lower.find_first_of("/?#\\", scheme + 3);
    return lower.substr(0, end);
}

constexpr const char* dataPrefixes[] = {"data:image/png;base64,", "data:image/jpeg;base64,"};

}  // namespace

ZBCapturedImage::Source ZBCapturedImage::source(const std::string& address, const std::string& feBaseURL) {
    // Both prefixes are shorter than 32 characters, so a long picture need not be lowered whole.
    const std::string lower = lowercased(address.substr(0, 32));
    for (const char* prefix : dataPrefixes)
        if (startsWith(lower, prefix)) return Source::DataAddress;
    const std::string origin = originOf(feBaseURL);
    if (startsWith(lower, "https://") && startsWith(origin, "https://") && originOf(address) == origin)
        return Source::FrontEnd;
    return Source::None;
}

std::optional<Bytes> ZBCapturedImage::bytes(const std::string& address, const std::string& feBaseURL) {
    switch (source(address, feBaseURL)) {
        // The cap of 8388608 bytes needs 2796203 groups, 11184812 characters, which is exactly the
        // limit below. Longer text is refused before decoding.
        case Source::DataAddress: {
            const auto comma = address.find(',');
            // Base64 takes four characters for three bytes.
            if (address.size() - comma - 1 > maxBytes / 3 * 4 + 4) return std::nullopt;
            auto decoded = base64Decode(std::string_view(address).substr(comma + 1));
            // Still needed: that many characters without padding decode to 8388609 bytes, one too
            // many.
            if (!decoded || decoded->size() > maxBytes) return std::nullopt;
            return decoded;
        }
        case Source::FrontEnd: {
            NSHTTPURLResponse response;
            NSError error;
            auto body = NSURLConnection::sendSynchronousRequest(NSURLRequest(address), &response, &error);
            if (!body || response.statusCode() != 200 || body->size() > maxBytes) return std::nullopt;
            return body;
        }
        case Source::None:
            break;
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> ZBCapturedImage::image(const std::string& address, const std::string& feBaseURL) {
    auto data = bytes(address, feBaseURL);
    return data ? UIImage::imageWithData(*data) : nullptr;
}
