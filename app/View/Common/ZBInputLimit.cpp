#include "ZBInputLimit.h"

#include "Utf.h"
#include "ZBToast.h"

std::size_t ZBInputLimit::characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

bool ZBInputLimit::allowsEdit(const std::string& text, long location, long length,
                              const std::string& replacement, std::size_t maximum, const std::string& what) {
    if (replacement.empty()) return true;
    const std::size_t after = characterCount(replacingUtf16Range(text, location, length, replacement));
    if (after <= maximum || after <= characterCount(text)) return true;
    ZBToast::showInfo(what + "最多" + std::to_string(maximum) + "个字");
    return false;
}
