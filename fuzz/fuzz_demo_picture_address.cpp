// links: DemoServiceLib
// libFuzzer entry: the demo service's reading of picture addresses that clients store (avatars, note
// pictures) and object keys that come in paths and queries. Any bytes are read without a crash; an address
// is kept as its own path or unchanged, keeping is stable, and what is answered for a kept address starts
// at the given base exactly when the address is one of the service's own; a key the store accepts has no
// empty name and fits its file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DemoObjectStoreRoutes.h"
#include "DemoPictureAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string base = "http://127.0.0.1:5000";
    const auto path = DemoPictureAddress::ownPath(text);
    const std::string kept = DemoPictureAddress::kept(text);
    if (path ? (kept != *path || kept.empty() || kept[0] != '/') : kept != text) std::abort();
    if (DemoPictureAddress::kept(kept) != kept) std::abort();
    const std::string answered = DemoPictureAddress::answered(kept, base);
    if (path ? answered != base + *path : answered != text) std::abort();
    if (DemoObjectStoreRoutes::isValidKey(text)) {
        if (text.size() > DemoObjectStoreRoutes::largestKey || text.front() == '/' || text.back() == '/' ||
            text.find("//") != std::string::npos ||
            text.find_first_of(std::string("\\\0", 2)) != std::string::npos)
            std::abort();
    }
    return 0;
}
