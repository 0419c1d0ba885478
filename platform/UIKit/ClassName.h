#pragma once
// The readable class name of an object ("UILabel", "ZBScoreCell"), for logs and the tree dump.
//
// Threading: pure function.
#include <string>
#include <typeinfo>

std::string demangledClassName(const std::type_info& type);
template <class T>
std::string classNameOf(const T& object) {
    return demangledClassName(typeid(object));
}
