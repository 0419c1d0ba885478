#pragma once
// ZBScreenArguments: what a screen opened by its registered name needs to start with (an exam, a subject,
// a question id), by name. The opener sets values; the maker reads them back by the same name and type and
// gets its fallback for a value that is missing or of another type, so a screen opened with too little
// still opens (empty) instead of failing.
//
// Threading: a value object; no thread of its own.
#include <any>
#include <map>
#include <string>
#include <utility>

class ZBScreenArguments {
public:
    template <class T>
    ZBScreenArguments& set(const std::string& name, T value) {
        values_[name] = std::move(value);
        return *this;
    }

    template <class T>
    T get(const std::string& name, T fallback = T{}) const {
        auto found = values_.find(name);
        if (found == values_.end()) return fallback;
        if (const T* value = std::any_cast<T>(&found->second)) return *value;
        return fallback;
    }

    bool has(const std::string& name) const { return values_.count(name) > 0; }

private:
    std::map<std::string, std::any> values_;
};
