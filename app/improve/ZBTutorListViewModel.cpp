/*
 * Turns the list of assigned practices into what the list screen draws. The constructor first
 * splits the practices into runs of one day and then builds a row item for each, so groups, dates
 * and items share the same section and row indices. A caller without service texts takes the
 * content lines from storedContents and passes them to the constructor. The current time comes in
 * as an argument, so the urgency of a deadline is fixed when the model is built.
 */
#include "ZBTutorListViewModel.h"

#include <cmath>

#include "NSDateFormatter.h"
#include "UIColor.h"
#include "ZBPalette.h"
#include "ZBTableItem.h"
#include "ZBUtility.h"

namespace {

const char* const kFirstStoredContent = "老师给你布置练习啦，是专门针对你的知识点掌握情况量身定制的哦。";
const char* const kStoredContents[] = {
    kFirstStoredContent,
    "%@同学，老师为针对你最近学习掌握情况精心布置了练习哦。",
    "根据你的考试知识点掌握状况，老师专门给你布置了针对你薄弱知识点的提分练习。",
    "老师分析你的薄弱知识点，并对薄弱知识点布置练习，这些是你提分的重点突破口。",
};

// Replaces just the first "%@". A pattern without one comes back unchanged, and the inserted value
// is not searched again, so a "%@" inside a name stays as text.
std::string filled(std::string pattern, const std::string& value) {
    const std::size_t at = pattern.find("%@");
    if (at != std::string::npos) pattern.replace(at, 2, value);
    return pattern;
}

UIColorPtr accent() {
    return ZBPalette::brandRed();
}
UIColorPtr secondary() {
    return ZBPalette::textGrey();
}

// The deadline text and colour of phases 1 and 2.
void setDeadline(ZBTableItem& item, const ZBTutorModel& tutor, double now) {
    // The service value is in milliseconds: 1700000000000 becomes 1700000000 seconds. A value that
    // is neither number nor string becomes 0, which counts as no deadline below.
    const double deadline = tutor.deadline().isNumber() || tutor.deadline().isString()
                                ? tutor.deadline().doubleValue() / 1000.0
                                : 0;
    const bool finite = std::isfinite(deadline);
    // Exactly three days still counts as urgent: with now = 1000000, a deadline of 1259200 gets
    // the accent colour and 1259201 the grey one. A missing deadline (0) is not after now, so it
    // is urgent too.
    const bool urgent = !finite || !(deadline > now) || deadline - now <= ZBTutorListViewModel::urgentSeconds;
    item.setAdditionTextOneColor(urgent ? accent() : secondary());
    // The colour is already set at this point, so the error text also appears in the accent
    // colour. Leaving here keeps a non-finite or zero time away from the formatter.
    if (!finite || deadline == 0) {
        item.setAdditionTextOne("数据异常");
        return;
    }
    const NSDateFormatter formatter("yyyy-MM-dd");
    item.setAdditionTextOne("截止时间：" + formatter.stringFromDate(deadline));
}

}  // namespace

std::string ZBTutorListViewModel::dayText(long long milliseconds) {
    const NSDateFormatter formatter("yyyy-MM-dd");
    // Integer division drops the milliseconds, so 1999 counts as second 1.
    return formatter.stringFromDate(static_cast<NSTimeInterval>(milliseconds / 1000));
}

std::shared_ptr<ZBTableItem> ZBTutorListViewModel::itemOfTutor(const ZBTutorModel& tutor,
                                                               const std::string* content, double now) {
    auto item = std::make_shared<ZBTableItem>();
    item->setText(tutor.teacherName().value_or("") + "  " + tutor.subject().value_or(""));
    if (content) item->setDetailText(*content);
    switch (tutor.phase()) {
        case ZBTutorModel::PhaseNew:
        case ZBTutorModel::PhaseStarted:
            setDeadline(*item, tutor, now);
            item->setAdditionTextTwo(tutor.phase() == ZBTutorModel::PhaseNew ? "立即练习" : "继续练习");
            item->setAdditionTwoEnable(true);
            item->setIsShow(true);
            break;
        case ZBTutorModel::PhaseSubmitted:
            item->setAdditionTextOne("等待老师批改");
            item->setAdditionTextOneColor(secondary());
            item->setAdditionTextTwo("已提交");
            item->setAdditionTwoEnable(false);
            item->setIsShow(true);
            break;
        case ZBTutorModel::PhaseCorrected:
            item->setAdditionTextOne("已完成");
            item->setAdditionTextOneColor(secondary());
            item->setAdditionTextTwo("查看报告");
            item->setAdditionTwoEnable(true);
            item->setIsShow(false);
            break;
        default:
            // An unknown phase: the deadline as in the first phases, no action, no preview.
            setDeadline(*item, tutor, now);
            item->setAdditionTwoEnable(false);
            item->setIsShow(false);
            break;
    }
    const std::string avatar = tutor.teacherAvatar().value_or("");
    // additionJudge tells ZBTutorView::showAvatar how to read imageName: true for an address to
    // load, false for the name of a bundled image. The two must be set together.
    if (!avatar.empty()) {
        item->setImageName(avatar);
        item->setAdditionJudge(true);
    } else {
        item->setImageName(
            ZBUtility::getPracticeSubjectImageNameWithSubjectName(tutor.subject().value_or("")));
        item->setAdditionJudge(false);
    }
    return item;
}

ZBTutorListViewModel::ZBTutorListViewModel(ZBTutorModel::List tutors, std::vector<std::string> contents,
                                           double now)
    : originalTutorArr_(std::move(tutors)) {
    // The loop reads the member because the parameter has already been moved from.
    std::string previousDay;
    for (const auto& tutor : originalTutorArr_) {
        // Null entries stay in originalTutorArr_ but get no row, so its indices need not match the
        // grouped ones.
        if (!tutor) continue;
        if (tutor->phase() == ZBTutorModel::PhaseCorrected) isShowBanner_ = false;
        const std::string day = dayText(tutor->time());
        // Only the day of the preceding practice is compared, so the input order decides the
        // groups: days A, A, B, A give three groups, with A appearing twice.
        if (tutorArr_.empty() || day != previousDay) {
            tutorArr_.emplace_back();
            dateArr_.push_back(day);
        }
        tutorArr_.back().push_back(tutor);
        previousDay = day;
    }
    std::size_t contentIndex = 0;
    for (const auto& group : tutorArr_) {
        std::vector<std::shared_ptr<ZBTableItem>> items;
        for (const auto& tutor : group) {
            const std::string* content = nullptr;
            if (!contents.empty()) {
                if (contentIndex < contents.size()) content = &contents[contentIndex];
                // The index runs on across the groups: after a first group of two practices, the
                // second group starts with contents[2].
                ++contentIndex;
            }
            items.push_back(itemOfTutor(*tutor, content, now));
        }
        tableviewItemArr_.push_back(std::move(items));
    }
}

std::vector<std::string> ZBTutorListViewModel::storedContents(const ZBTutorModel::List& tutors,
                                                              const std::string& studentName) {
    std::vector<std::string> contents;
    for (std::size_t k = 0; k < tutors.size(); ++k) {
        std::string text = kStoredContents[k % 4];
        // The texts repeat every four practices, so the practice at k = 4 gets the subject text
        // again and k = 5 the one with the student's name. A null practice still takes a line,
        // with an empty subject.
        if (k % 4 == 0) {
            text = filled("老师给你布置%@练习啦，是专门针对你的知识点掌握情况量身定制的哦。",
                          tutors[k] ? tutors[k]->subject().value_or("") : "");
        } else if (k % 4 == 1) {
            text = filled(text, studentName);
        }
        contents.push_back(std::move(text));
    }
    return contents;
}
