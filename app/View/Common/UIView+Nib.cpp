/*
 * Answers nullptr for every name, so callers must check.
 */
#include "UIView+Nib.h"

std::shared_ptr<UIView> viewWithName(const std::string&) {
    return nullptr;
}
