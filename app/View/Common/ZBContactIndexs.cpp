/*
 * Builds a fresh list per call; 1 + 26 + 1 titles fill the reserved 28.
 */
#include "ZBContactIndexs.h"

std::vector<std::string> ZBContactIndexs::indexes() {
    std::vector<std::string> titles;
    titles.reserve(28);
    titles.emplace_back("@");
    for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
    titles.emplace_back("#");
    return titles;
}
