#include "ZBPracticeHistoryService.h"

#include "Dispatch.h"
#include "NSDate+Extention.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBTableRefresh.h"

namespace {

std::shared_ptr<ZBPracticeHistoryModel> record(const std::optional<std::string>& id, long long time,
                                               const std::optional<std::string>& subject, const Value& total,
                                               const Value& right, long long type) {
    auto history = std::make_shared<ZBPracticeHistoryModel>();
    history->setPracticeId(id);
    history->setTimeStamp(time);
    history->setRightNum(right);
    history->setTotalNum(total);
    history->setSubject(subject);
    const auto seconds = static_cast<NSTimeInterval>(time / 1000);
    history->setMonth(std::to_string(NSDateExtention::month(seconds)) + "月");
    history->setTimeString(NSDateExtention::getDateStringWithFormatter(seconds, "yyyy-MM-dd"));
    history->setPraticeType(type);
    return history;
}

bool isOne(const Value& status) {
    return status.isNumber() && status.longLongValue() == 1;
}

}  // namespace

std::shared_ptr<ZBPracticeHistoryModel> ZBPracticeHistoryService::recordOfPractice(
    const ZBPracticeModel& practice) {
    if (!isOne(practice.submitStatus())) return nullptr;
    return record(practice.practiceId(), practice.time(), practice.subject(), practice.totalCount(),
                  practice.rightCount(), ZBPracticeViewModel::PracticeTypeSelf);
}

std::shared_ptr<ZBPracticeHistoryModel> ZBPracticeHistoryService::recordOfTutor(const ZBTutorModel& tutor) {
    if (!isOne(tutor.correctStatus())) return nullptr;
    return record(tutor.tutorId(), tutor.time(), tutor.subject(), tutor.totalCount(), tutor.rightCount(),
                  ZBPracticeViewModel::PracticeTypeTutor);
}

ZBPracticeHistoryService::Months ZBPracticeHistoryService::storedMonths() {
    return ZBPracticeHistoryModel::listAllByMonth().value_or(Months{});
}

void ZBPracticeHistoryService::refreshWithCompletion(std::function<void(const Months&)> completion) {
    auto group = DispatchGroup::create();
    // The records in one transaction; one the store refuses is logged there and the stored months stay.
    auto store = [](const ZBPracticeHistoryModel::List& records) {
        if (records.empty()) return;
        ZBTableRefresh refresh(ZBPracticeHistoryModel::cls());
        for (const auto& made : records) refresh.write(made);
        refresh.run();
    };
    group->enter();
    ZBPracticeService::getPracticeListWithSuccess(
        [group, store](const ZBPracticeService::PracticeList& list) {
            ZBPracticeHistoryModel::List records;
            for (const auto& practice : list.practices)
                if (practice)
                    if (auto made = recordOfPractice(*practice)) records.push_back(made);
            store(records);
            group->leave();
        },
        [group](const ValueArray&, const ZBNetWorkError&) { group->leave(); });
    group->enter();
    ZBPracticeService::getTutorListWithSuccess(
        [group, store](const ZBPracticeService::TutorList& list) {
            ZBPracticeHistoryModel::List records;
            for (const auto& tutor : list.tutors)
                if (tutor)
                    if (auto made = recordOfTutor(*tutor)) records.push_back(made);
            store(records);
            group->leave();
        },
        [group](const ZBNetWorkError&) { group->leave(); });
    group->notify(DispatchQueue::main(), [completion] {
        if (completion) completion(storedMonths());
    });
}

void ZBPracticeHistoryService::openRecord(const ZBPracticeHistoryModel& record,
                                          std::function<void(std::shared_ptr<ZBPracticeViewModel>)> success,
                                          std::function<void(const ZBNetWorkError&)> failure) {
    const std::string id = record.practiceId().value_or("");
    const long long type = record.praticeType() == ZBPracticeViewModel::PracticeTypeTutor
                               ? ZBPracticeViewModel::PracticeTypeTutor
                               : ZBPracticeViewModel::PracticeTypeSelf;
    auto viewModel = std::make_shared<ZBPracticeViewModel>(type);
    // The record of the practice gives the view model its id, subject and date.
    if (type == ZBPracticeViewModel::PracticeTypeTutor) {
        auto tutor = std::make_shared<ZBTutorModel>();
        tutor->setTutorId(id);
        tutor->setSubject(record.subject());
        tutor->setTime(record.timeStamp());
        viewModel->setTutorModel(tutor);
    } else {
        auto practice = std::make_shared<ZBPracticeModel>();
        practice->setPracticeId(id);
        practice->setSubject(record.subject());
        practice->setTime(record.timeStamp());
        viewModel->setFocusPracticeModel(practice);
    }
    auto withAnalyses = [viewModel, success](const ZBPracticeProblemAnalysisModel::List& analyses) {
        viewModel->setAnalysisArr(analyses);
        success(viewModel);
    };
    auto withProblems = [viewModel, id, type, withAnalyses,
                         failure](const ZBPracticeProblemModel::List& problems) {
        viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
        if (type == ZBPracticeViewModel::PracticeTypeTutor)
            ZBPracticeService::getTutorAnalysisWithTutorId(id, true, withAnalyses, failure);
        else
            ZBPracticeService::getPracticeAnalysisWithPracticeId(id, true, withAnalyses, failure);
    };
    auto problemFailure = [failure](const ValueArray&, const ZBNetWorkError& error) { failure(error); };
    if (type == ZBPracticeViewModel::PracticeTypeTutor)
        ZBPracticeService::getTutorProblemWithTutorId(id, withProblems, problemFailure);
    else
        ZBPracticeService::getPracticeProblemWithPracticeId(id, withProblems, problemFailure);
}
