#pragma once
// ZBPracticeHistoryService: the practice records. A refresh fetches both practice lists at once, turns every
// submitted self practice and every corrected tutoring into a record (kind, subject, the date in the
// device's time zone, its month key without the year, the counts) and stores each list's records in one
// transaction, replacing the record of the same id; a list that fails stores nothing and says nothing.
// Once both have answered, the completion reads every stored record back, by month, with the records the
// store refused (of a list or of the records themselves) in place of stored ones of the same id, and the
// first storage refusal met on the way (none when everything answered was stored, or nothing was answered).
// Opening a record fetches its problems and its analyses (with the submitted answers) into a view model.
//
// Threading: main thread only; the service calls back on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ZBNetWorkError.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeModel.h"
#include "ZBTutorModel.h"

class ZBPracticeViewModel;

struct ZBPracticeHistoryService {
    using Months = std::vector<ZBPracticeHistoryModel::List>;
    using Completion = std::function<void(const Months&, const std::optional<ZBNetWorkError>& refusal)>;

    static void refreshWithCompletion(Completion completion);
    static Months storedMonths();
    // The stored records with `unstored` added (replacing those of the same id), by month.
    static Months monthsWith(const ZBPracticeHistoryModel::List& unstored);

    // The record of a submitted self practice or a corrected tutoring; none for any other.
    static std::shared_ptr<ZBPracticeHistoryModel> recordOfPractice(const ZBPracticeModel& practice);
    static std::shared_ptr<ZBPracticeHistoryModel> recordOfTutor(const ZBTutorModel& tutor);

    // The record's practice with problems and analyses, ready for the record screen.
    static void openRecord(const ZBPracticeHistoryModel& record,
                           std::function<void(std::shared_ptr<ZBPracticeViewModel>)> success,
                           std::function<void(const ZBNetWorkError&)> failure);
};
