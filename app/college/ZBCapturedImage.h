#pragma once
// ZBCapturedImage: the forecast page's captured picture, named by the page as an address. Only two kinds
// of address are read: a data address of a PNG or JPEG picture in Base64, and an https address on the
// web front end's own origin; anything else (other schemes, other hosts, plain http, other media types)
// names no picture. What is read is capped at `maxBytes` and must decode as a picture.
//
// Threading: `source` is pure and safe anywhere. `bytes` and `image` block for an https address (never
// call them on the main thread); otherwise they are pure.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "NSError.h"
#include "UIImage.h"

class ZBCapturedImage {
public:
    enum class Source { None, DataAddress, FrontEnd };
    static constexpr std::size_t maxBytes = 8 * 1024 * 1024;

    // Where a captured picture at `address` would come from, for the front end at `feBaseURL`.
    static Source source(const std::string& address, const std::string& feBaseURL);
    // The picture's bytes, read at once; none for an address of no accepted source, and above the cap.
    static std::optional<Bytes> bytes(const std::string& address, const std::string& feBaseURL);
    // The decoded picture; none when there are no bytes or they are no PNG or JPEG picture.
    static std::shared_ptr<UIImage> image(const std::string& address, const std::string& feBaseURL);
};
