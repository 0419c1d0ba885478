#pragma once
// ZBQASingleReportModel: the derived texts of one single-subject report.
// A stored record of the account database (table "ZBQASingleReportModel"); its behaviour comes with its
// feature.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"

class ZBQASingleReportModel : public ZBModelClass<ZBQASingleReportModel> {
public:
    static const ClassInfo& staticClassInfo();

    const std::optional<std::string>& paperId() const { return paperId_; }
    void setPaperId(std::optional<std::string> value) { paperId_ = std::move(value); }
    const std::optional<std::string>& simpleLostPoint() const { return simpleLostPoint_; }
    void setSimpleLostPoint(std::optional<std::string> value) { simpleLostPoint_ = std::move(value); }
    const std::optional<std::string>& middleLostPoint() const { return middleLostPoint_; }
    void setMiddleLostPoint(std::optional<std::string> value) { middleLostPoint_ = std::move(value); }
    const std::optional<std::string>& hardLostPoint() const { return hardLostPoint_; }
    void setHardLostPoint(std::optional<std::string> value) { hardLostPoint_ = std::move(value); }
    const std::optional<std::string>& simpleLostNames() const { return simpleLostNames_; }
    void setSimpleLostNames(std::optional<std::string> value) { simpleLostNames_ = std::move(value); }
    const std::optional<std::string>& hardGetNames() const { return hardGetNames_; }
    void setHardGetNames(std::optional<std::string> value) { hardGetNames_ = std::move(value); }
    const std::optional<std::string>& lostPointAnalyticJudge() const { return lostPointAnalyticJudge_; }
    void setLostPointAnalyticJudge(std::optional<std::string> value) {
        lostPointAnalyticJudge_ = std::move(value);
    }

private:
    std::optional<std::string> paperId_;
    std::optional<std::string> simpleLostPoint_;
    std::optional<std::string> middleLostPoint_;
    std::optional<std::string> hardLostPoint_;
    std::optional<std::string> simpleLostNames_;
    std::optional<std::string> hardGetNames_;
    std::optional<std::string> lostPointAnalyticJudge_;
};
