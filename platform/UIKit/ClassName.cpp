/*
 * Turns a runtime type's mangled name into readable text, falling back to the raw name.
 */
#include "ClassName.h"

#include <cxxabi.h>

#include <cstdlib>

std::string demangledClassName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}
