/*
 * Hashes only the bytes before strlen's stop: "ab\0c" hashes as "ab".
 */
#include <cstring>

#include "Crypto.h"
#include "NSString+MD5.h"

std::string MD5(const std::string& text) {
    return md5Hex(std::string_view(text.c_str(), std::strlen(text.c_str())));
}
