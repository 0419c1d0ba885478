#pragma once
// ZBAnalysisReportService: the requests of the analysis reports. It fetches the question statistics of
// one subject paper, and the deep report of one exam followed by the school's report configuration, and
// hands each answer's `data` on unchanged; parsing, storing and falling back to stored data are the
// callers' (ZBAnalyticReportDataController). Failures reach the caller as the mapped ZBNetWorkError; an
// answer with code 10 or 11 counts as a failure.
//
// Threading: start on the main thread; every block runs on the main queue.
#include <functional>
#include <string>

#include "Value.h"
#include "ZBNetWorkError.h"

class ZBAnalysisReportService {
public:
    // `data` is nullptr when the envelope has no "data".
    using DataBlock = std::function<void(const Value* data)>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;

    static constexpr const char* questionStatPath = "/v1/analysis/question-stat";
    static constexpr const char* deepReportPath = "/v1/analysis/deep-report";
    static constexpr const char* schoolConfigPath = "/v1/config/school";

    // GET the question statistics of a paper.
    static void getAnalysisReportWithPaperId(const std::string& paperId, DataBlock success,
                                             FailureBlock failure);
    // GET the deep report, then (only when it succeeded) the school configuration. Orders: both succeed:
    // deepSuccess, configSuccess, finalCallBack; the deep report fails: deepFailure, finalCallBack; the
    // configuration fails: deepSuccess, finalCallBack. finalCallBack runs exactly once.
    static void getDeepAnalysisReportChainWithConfigirationWithExamId(const std::string& examId,
                                                                      DataBlock deepSuccess,
                                                                      FailureBlock deepFailure,
                                                                      DataBlock configSuccess,
                                                                      std::function<void()> finalCallBack);
};
