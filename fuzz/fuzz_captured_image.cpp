// links: AppCollege
// Arbitrary bytes as the address the forecast page names for its captured picture: the source check and,
// for data addresses, the Base64 decoding, the size cap and the picture decoding must refuse what is no
// PNG or JPEG picture without a crash. The front end is plain http here, so no address is fetched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZBCapturedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string fe = "http://fe.invalid";
    // As the page would send it, and behind each accepted prefix.
    for (const std::string& address :
         {text, "data:image/png;base64," + text, "data:image/jpeg;base64," + text}) {
        const auto source = ZBCapturedImage::source(address, fe);
        auto image = ZBCapturedImage::image(address, fe);
        if (image && source != ZBCapturedImage::Source::DataAddress) __builtin_trap();
    }
    return 0;
}
