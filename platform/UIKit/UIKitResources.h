#pragma once
// Where the app's resources are: $QUILLON_RESOURCES when set, else the source tree's resources/
// folder compiled in at build time.
//
// Threading: safe anywhere.
#include <string>

namespace UIKitResources {
std::string directory();
}
