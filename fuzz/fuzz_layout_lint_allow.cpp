// links: UIKit
// The layout lint's allow-list text: any bytes read as entries or are refused with the line at fault,
// without a crash; every entry read has its four parts, and a finding its entry names is allowed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LayoutLint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto list = LayoutLintAllowList::parse(text, error);
    if (!list) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const auto& entry : list->entries()) {
        if (entry.screen.empty() || entry.pathEnd.empty() || entry.reason.empty()) __builtin_trap();
        const LayoutFinding finding{entry.rule, "UIWindow > " + entry.pathEnd, ""};
        const std::string screen = entry.screen == "*" ? "any" : entry.screen;
        if (!list->allows(screen, finding)) __builtin_trap();
    }
    return 0;
}
