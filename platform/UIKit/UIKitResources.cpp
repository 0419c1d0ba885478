/*
 * Picks the resources folder on each call; an empty environment variable counts as unset.
 */
#include "UIKitResources.h"

#include <cstdlib>

#ifndef QUILLON_RESOURCES_DIR
#define QUILLON_RESOURCES_DIR "resources"
#endif

std::string UIKitResources::directory() {
    if (const char* env = std::getenv("QUILLON_RESOURCES"); env && *env) return env;
    return QUILLON_RESOURCES_DIR;
}
