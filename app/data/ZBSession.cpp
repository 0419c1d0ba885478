/*
 * Accepts a user id only when each byte is an ASCII letter, digit, underscore or hyphen, which
 * keeps path separators and dots out of file names.
 */
#include "ZBSession.h"

bool ZBSession::isValidUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 64) return false;
    for (char c : userId) {
        const bool fit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-';
        if (!fit) return false;
    }
    return true;
}
