/*
 * Turns practices and tutorings into history records, stores them, and reopens a record as a full
 * view model. `refreshWithCompletion` requests both lists at once, makes records of the finished
 * items and, when both have answered, reports the months with the first storage error. If a write
 * fails, its records are kept in memory and `monthsWith` merges them with the stored rows.
 * `openRecord` works in sequence instead: problems first, then analyses, then the success
 * callback.
 */
#include "ZBPracticeHistoryService.h"

#include <algorithm>

#include "Dispatch.h"
#include "NSDate+Extention.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBTableRefresh.h"

namespace {

// Both kinds of record are made here, so month and date are derived alike. `time` is in
// milliseconds and the division drops the remainder: 1488715200999 becomes 1488715200 seconds,
// which is 5 March 2017 in UTC, giving "3月" and "2017-03-05".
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
    // The number test comes first, so a null or textual status counts as not finished.
    return status.isNumber() && status.longLongValue() == 1;
}

}  // namespace

// Returns null for a practice that isn't submitted; the refresh skips such results, so unfinished
// work gets no record.
std::shared_ptr<ZBPracticeHistoryModel> ZBPracticeHistoryService::recordOfPractice(
    const ZBPracticeModel& practice) {
    if (!isOne(practice.submitStatus())) return nullptr;
    return record(practice.practiceId(), practice.time(), practice.subject(), practice.totalCount(),
                  practice.rightCount(), ZBPracticeViewModel::PracticeTypeSelf);
}

std::shared_ptr<ZBPracticeHistoryModel> ZBPracticeHistoryService::recordOfTutor(const ZBTutorModel& tutor) {
    // A tutoring is judged by its correction status, not by submission, so it gets a record only
    // once that status is 1.
    if (!isOne(tutor.correctStatus())) return nullptr;
    return record(tutor.tutorId(), tutor.time(), tutor.subject(), tutor.totalCount(), tutor.rightCount(),
                  ZBPracticeViewModel::PracticeTypeTutor);
}

ZBPracticeHistoryService::Months ZBPracticeHistoryService::storedMonths() {
    // A listing without a value is treated as no months, so callers can iterate without a check.
    return ZBPracticeHistoryModel::listAllByMonth().value_or(Months{});
}

void ZBPracticeHistoryService::refreshWithCompletion(Completion completion) {
    auto group = DispatchGroup::create();
    // Records the store refused; shown with the stored ones, in place of a stored record of the same id.
    auto unstored = std::make_shared<ZBPracticeHistoryModel::List>();
    // The first refusal of a list's rows or of the records, for the screen to tell.
    auto refusal = std::make_shared<std::optional<ZBNetWorkError>>();
    auto refused = [refusal](const ZBNetWorkError& error) {
        if (error.isStorageFailure() && !*refusal) *refusal = error;
    };
    // The records in one transaction; one the store refuses is logged there and the stored months stay.
    auto store = [unstored, refused](const ZBPracticeHistoryModel::List& records) {
        // An empty list returns before a table refresh is set up, so it can't add a refusal.
        if (records.empty()) return;
        ZBTableRefresh refresh(ZBPracticeHistoryModel::cls());
        for (const auto& made : records) refresh.write(made);
        if (refresh.run()) return;
        // The transaction succeeds or fails as a whole, so every record of the list is kept, not
        // just the refused one: with 20 records and one refusal, all 20 go into `unstored`.
        unstored->insert(unstored->end(), records.begin(), records.end());
        refused(refresh.storageError());
    };
    // The records made of a list's items (a practice's or a tutoring's maker), stored together.
    auto storeMadeOf = [store](const auto& items, auto make) {
        ZBPracticeHistoryModel::List records;
        // Null items and items whose maker returns null are both passed over, so `records` holds
        // no null pointers.
        for (const auto& item : items)
            if (item)
                if (auto made = make(*item)) records.push_back(made);
        store(records);
    };
    auto storePractices = [storeMadeOf](const ZBPracticeModel::List& practices) {
        storeMadeOf(practices, [](const ZBPracticeModel& practice) { return recordOfPractice(practice); });
    };
    auto storeTutors = [storeMadeOf](const ZBTutorModel::List& tutors) {
        storeMadeOf(tutors, [](const ZBTutorModel& tutor) { return recordOfTutor(tutor); });
    };
    // A list the store refused still gives its records; any other failure of a list goes untold.
    group->enter();
    ZBPracticeService::getPracticeListWithSuccess(
        [group, storePractices](const ZBPracticeService::PracticeList& list) {
            // Storing comes before `leave`, because the final block reads `unstored` and `refusal`
            // as soon as the group is empty. Each callback has to leave once; a missed `leave`
            // would keep the completion from ever running.
            storePractices(list.practices);
            group->leave();
        },
        [group, storePractices, refused](const ZBPracticeService::PracticeList& answered,
                                         const ZBNetWorkError& error) {
            // Noted before the records are stored, so the list's own refusal takes precedence over
            // one its records may cause.
            refused(error);
            storePractices(answered.practices);
            group->leave();
        });
    // The group is entered before the request starts and before `notify` is set up, so an early
    // answer to the first list can't complete the refresh on its own.
    group->enter();
    ZBPracticeService::getTutorListWithSuccess(
        [group, storeTutors](const ZBPracticeService::TutorList& list) {
            storeTutors(list.tutors);
            group->leave();
        },
        [group, storeTutors, refused](const ZBPracticeService::TutorList& answered,
                                      const ZBNetWorkError& error) {
            refused(error);
            storeTutors(answered.tutors);
            group->leave();
        });
    group->notify(DispatchQueue::main(), [completion, unstored, refusal] {
        // The months are read only now, after both lists have been written. The merge is needed
        // only if a write failed; otherwise the stored months already hold everything.
        if (completion) completion(unstored->empty() ? storedMonths() : monthsWith(*unstored), *refusal);
    });
}

ZBPracticeHistoryService::Months ZBPracticeHistoryService::monthsWith(
    const ZBPracticeHistoryModel::List& unstored) {
    // Unstored records go in first and stored rows follow unless replaced: unstored A with stored
    // A and B gives the new A and the stored B. `byMonth` then groups the combined list anew.
    ZBPracticeHistoryModel::List rows = unstored;
    for (const auto& month : storedMonths())
        for (const auto& row : month) {
            const bool replaced = std::any_of(unstored.begin(), unstored.end(), [&](const auto& record) {
                // The first test matters for records without an id: two absent ids compare equal,
                // and a stored row lacking one would otherwise be dropped.
                return record->practiceId() && record->practiceId() == row->practiceId();
            });
            if (!replaced) rows.push_back(row);
        }
    return ZBPracticeHistoryModel::byMonth(std::move(rows));
}

// Both callbacks are called without a check, so the caller must pass callable ones. A failure at
// either step ends the chain, and the half-filled view model is not handed over.
void ZBPracticeHistoryService::openRecord(const ZBPracticeHistoryModel& record,
                                          std::function<void(std::shared_ptr<ZBPracticeViewModel>)> success,
                                          std::function<void(const ZBNetWorkError&)> failure) {
    const std::string id = record.practiceId().value_or("");
    // Types other than the tutor one are treated as self practice, so the view model and the
    // requests below agree on one of two kinds.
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
    // The closures share ownership of the view model, which keeps it alive between the two
    // requests after this method has returned.
    auto withAnalyses = [viewModel, success](const ZBPracticeProblemAnalysisModel::List& analyses) {
        viewModel->setAnalysisArr(analyses);
        success(viewModel);
    };
    auto withProblems = [viewModel, id, type, withAnalyses,
                         failure](const ZBPracticeProblemModel::List& problems) {
        // Problems are set before the analyses are requested, so `success` receives a view model
        // with both.
        viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(problems));
        if (type == ZBPracticeViewModel::PracticeTypeTutor)
            ZBPracticeService::getTutorAnalysisWithTutorId(id, true, withAnalyses, failure);
        else
            ZBPracticeService::getPracticeAnalysisWithPracticeId(id, true, withAnalyses, failure);
    };
    // The problem requests report failure with an extra array; this adapter drops it so that both
    // steps can use the same `failure`.
    auto problemFailure = [failure](const ValueArray&, const ZBNetWorkError& error) { failure(error); };
    if (type == ZBPracticeViewModel::PracticeTypeTutor)
        ZBPracticeService::getTutorProblemWithTutorId(id, withProblems, problemFailure);
    else
        ZBPracticeService::getPracticeProblemWithPracticeId(id, withProblems, problemFailure);
}
