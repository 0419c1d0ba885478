#pragma once
// Views from interface files. This app builds every view in code and ships no interface files, so a
// lookup by name finds nothing.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

// The first top-level view of the named interface file, or nullptr when there is none.
std::shared_ptr<UIView> viewWithName(const std::string& nibName);
