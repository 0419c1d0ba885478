#pragma once
// ZBSchool: a school (id, name, province, city, region code). A plain record; the account keeps its
// school in its own fields instead.
//
// Threading: a plain value object; not synchronised.
#include <optional>
#include <string>

#include "ZBModel.h"

class ZBSchool : public ZBModelClass<ZBSchool> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& schoolId() const { return schoolId_; }
    void setSchoolId(std::optional<std::string> v) { schoolId_ = std::move(v); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    const std::optional<std::string>& provinceName() const { return provinceName_; }
    void setProvinceName(std::optional<std::string> v) { provinceName_ = std::move(v); }
    const std::optional<std::string>& cityName() const { return cityName_; }
    void setCityName(std::optional<std::string> v) { cityName_ = std::move(v); }
    const std::optional<std::string>& regionCode() const { return regionCode_; }
    void setRegionCode(std::optional<std::string> v) { regionCode_ = std::move(v); }

private:
    std::optional<std::string> schoolId_;
    std::optional<std::string> name_;
    std::optional<std::string> provinceName_;
    std::optional<std::string> cityName_;
    std::optional<std::string> regionCode_;
};
