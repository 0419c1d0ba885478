#pragma once
// ZBAnalyticReportDataController: fills the report view models for the analysis report screen. The two
// `updateViewModel` calls fill a view model from the account database at once (the stored score rows of
// the exam and, for a subject, the subject's history over the exams still stored, oldest first); the two
// `addModelTo...` calls then fetch the paper's question statistics or the exam's deep report and the
// school configuration, store what arrived and call back with the completed view model. A failed fetch
// (transport, HTTP, a body that is no envelope, a code of failure or data of the wrong kind) writes
// nothing and completes the view model from what earlier fetches stored; the block runs exactly once. A
// write the store refuses (a read-only or full file) keeps the stored rows and is logged once with the
// database's reason; the view model still shows what arrived, and the refusal goes to the `refused` block
// (when given) before the completion, for the screen to tell.
//
// Threading: main thread. The reads block on the account database's queue; the blocks run on the main
// queue.
#include <functional>
#include <memory>
#include <string>

#include "ZBNetWorkError.h"

class ZBQAAllReportViewModel;
class ZBQASingleReportViewModel;

class ZBAnalyticReportDataController {
public:
    using SingleCallBack = std::function<void(const std::shared_ptr<ZBQASingleReportViewModel>&)>;
    using AllCallBack = std::function<void(const std::shared_ptr<ZBQAAllReportViewModel>&)>;
    // A write of the fetched report that the store refused (once per refused write).
    using RefusalCallBack = std::function<void(const ZBNetWorkError&)>;

    // The view model with `paperId` and `subject` set, filled from the stored rows of exam `examId`.
    static std::shared_ptr<ZBQASingleReportViewModel> updateViewModel(
        const std::shared_ptr<ZBQASingleReportViewModel>& viewModel, const std::string& examId);
    // The statistics step from the rows earlier fetches of the paper stored (what a failed fetch falls
    // back to): question types in stored order, questions newest row first.
    static void updateViewModelFromStoredStatistics(ZBQASingleReportViewModel& viewModel);
    static void addModelToSingleViewModel(const std::shared_ptr<ZBQASingleReportViewModel>& viewModel,
                                          SingleCallBack callBack, RefusalCallBack refused = {});
    // The view model with `examId` set, filled from the stored exam; nullptr (and nothing set) when the
    // exam is not stored.
    static std::shared_ptr<ZBQAAllReportViewModel> updateViewModel(
        const std::shared_ptr<ZBQAAllReportViewModel>& viewModel);
    static void addModelToAllViewModel(const std::shared_ptr<ZBQAAllReportViewModel>& viewModel,
                                       AllCallBack callBack, RefusalCallBack refused = {});
};
