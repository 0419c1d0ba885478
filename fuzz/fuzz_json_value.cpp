// links: Foundation
// JSON text from outside (server answers, stored texts) into `Value`: any bytes parse or are refused
// without a crash, and what parses writes back to JSON that parses to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = Value::fromJSON(text, &error);
    if (!value) return 0;
    const std::string written = value->toJSON();
    auto again = Value::fromJSON(written);
    if (!again || !(*again == *value)) std::abort();
    (void)value->description();
    return 0;
}
