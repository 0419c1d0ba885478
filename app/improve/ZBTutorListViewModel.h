#pragma once
// ZBTutorListViewModel: the teacher-assigned practice list as the list screen shows it — the practices
// grouped by the day they were assigned (consecutive practices of one day in list order, in the device's
// time zone), one date per group, and per practice its row: teacher and subject, the content line, the
// deadline (accent colour once it is at most three days away or passed; "数据异常" without one) or the
// state text, the action button's title and state, the preview button, and the teacher's picture address
// or the subject's icon. The sample-report banner shows while no practice is marked.
//
// A content list shorter than the practices leaves the rows past its end without a content line.
//
// Threading: built and read on the main thread; immutable after construction.
#include <memory>
#include <string>
#include <vector>

#include "ZBTutorModel.h"

class ZBTableItem;

class ZBTutorListViewModel {
public:
    using ItemGroups = std::vector<std::vector<std::shared_ptr<ZBTableItem>>>;
    static constexpr double urgentSeconds = 259200;  // three days

    // `now` is the wall time in seconds since 1970.
    ZBTutorListViewModel(ZBTutorModel::List tutors, std::vector<std::string> contents, double now);

    const ZBTutorModel::List& originalTutorArr() const { return originalTutorArr_; }
    const std::vector<ZBTutorModel::List>& tutorArr() const { return tutorArr_; }
    const ItemGroups& tableviewItemArr() const { return tableviewItemArr_; }
    const std::vector<std::string>& dateArr() const { return dateArr_; }
    bool isShowBanner() const { return isShowBanner_; }

    // The day of a time in milliseconds, "yyyy-MM-dd" in the device's zone.
    static std::string dayText(long long milliseconds);
    // The row of one practice (its content line empty when there is none).
    static std::shared_ptr<ZBTableItem> itemOfTutor(const ZBTutorModel& tutor, const std::string* content,
                                                    double now);
    // The content lines of stored practices (shown when the service has no list): four texts in turn,
    // the first with the practice's subject, the second with the student's name.
    static std::vector<std::string> storedContents(const ZBTutorModel::List& tutors,
                                                   const std::string& studentName);

private:
    ZBTutorModel::List originalTutorArr_;
    std::vector<ZBTutorModel::List> tutorArr_;
    ItemGroups tableviewItemArr_;
    std::vector<std::string> dateArr_;
    bool isShowBanner_ = true;
};
