#pragma once
// ZBQAReportProgressSource: what the progress card reads — the exam's subjects, each subject's and the
// total's grade defeat share at this exam and at the previous one (0 where there was none), and the
// progress text. The all-subject report's view model gives it; the improve plan's view model gives the
// same six fields for the improve tab's copy of the card.
//
// Threading: read on the main thread.
#include <string>
#include <vector>

#include "Value.h"

class ZBQAReportProgressSource {
public:
    virtual ~ZBQAReportProgressSource() = default;
    virtual const std::vector<std::string>& subjects() const = 0;
    virtual const ValueArray& subjectsGradeDefeatPercent() const = 0;
    virtual const ValueArray& previousGradeDefeatPercent() const = 0;
    virtual const Value& totalGradeDefeatPercent() const = 0;
    virtual const Value& previousTotalGradeDefeatPercent() const = 0;
    virtual const std::string& progressJudge() const = 0;
};
