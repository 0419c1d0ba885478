#pragma once
// ZBProblemObjReference: one exam paper a problem was taken from. Wire form {"id", "region", "year",
// "name"}.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class ZBProblemObjReference {
public:
    static std::shared_ptr<ZBProblemObjReference> modelWithJSON(const Value& object);

    const std::optional<std::string>& id() const { return id_; }
    const std::optional<std::string>& region() const { return region_; }
    const std::optional<std::string>& year() const { return year_; }
    const std::optional<std::string>& name() const { return name_; }

private:
    std::optional<std::string> id_;
    std::optional<std::string> region_;
    std::optional<std::string> year_;
    std::optional<std::string> name_;
};
