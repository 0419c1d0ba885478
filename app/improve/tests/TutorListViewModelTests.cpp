// The teacher-assigned practice list's rows: day groups in a set time zone, deadline colours around the
// three-day edge, phases as a table, the banner rule, the content lines (also the stored fallback's).
#include <gtest/gtest.h>

#include "NSTimeZone.h"
#include "UIColor.h"
#include "ZBTableItem.h"
#include "ZBTutorListViewModel.h"
#include "ZBUtility.h"

namespace {

using VM = ZBTutorListViewModel;

// 2017-03-06 00:00:00 +08:00.
constexpr long long kMidnight = 1488729600000;
// In seconds, while practice times and deadlines are in milliseconds; that is why the cases below
// multiply by 1000.
constexpr double kNow = 1488787200;  // 2017-03-06 16:00 +08:00

// Builds a practice from the few fields the rows depend on. The default deadline of 0 gives the
// bad-data text, so tests that look at the deadline line pass their own.
std::shared_ptr<ZBTutorModel> tutor(long long time, long long phase = ZBTutorModel::PhaseNew,
                                    Value deadline = 0, std::string subject = "数学",
                                    std::string avatar = "") {
    auto model = std::make_shared<ZBTutorModel>();
    // The id comes from the time, so practices in one list need different times to have different
    // ids.
    model->setTutorId("t" + std::to_string(time));
    model->setTime(time);
    model->setTeacherName("赵老师");
    model->setSubject(subject);
    model->setTeacherAvatar(avatar);
    model->setDeadline(std::move(deadline));
    model->jumpToPhase(phase);
    return model;
}

// Compares colour values, not pointers; a null colour counts as a mismatch instead of being
// dereferenced.
bool sameColor(const UIColorPtr& color, int red, int green, int blue) {
    return color && *color == *UIColor::colorWithRGB(red, green, blue);
}

class TutorListViewModelTest : public ::testing::Test {
protected:
    // The default zone is shared by the whole process, so it is fixed here for the expected dates
    // and put back in TearDown, also after a test that switches it midway.
    void SetUp() override { NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600)); }
    void TearDown() override { NSTimeZone::resetDefaultTimeZone(); }
};

TEST_F(TutorListViewModelTest, DayGroupsFollowTheListOrderInTheDeviceZone) {
    const long long day = 86400000;
    // A group ends when the day changes and is not reopened: the times fall on the 6th, 6th, 5th,
    // 6th and 5th, which makes four groups, with both dates appearing twice.
    VM model({tutor(kMidnight + 1000), tutor(kMidnight + 2000), tutor(kMidnight - 1000),
              tutor(kMidnight + 3000), tutor(kMidnight - day)},
             {}, kNow);
    EXPECT_EQ(model.dateArr(),
              (std::vector<std::string>{"2017-03-06", "2017-03-05", "2017-03-06", "2017-03-05"}));
    ASSERT_EQ(model.tutorArr().size(), 4u);
    EXPECT_EQ(model.tutorArr()[0].size(), 2u);
    EXPECT_EQ(model.tableviewItemArr()[0].size(), 2u);
    EXPECT_EQ(model.tutorArr()[2][0]->time(), kMidnight + 3000);
    EXPECT_TRUE(model.isShowBanner());

    // The same two practices in another zone fall on one day.
    NSTimeZone::setDefaultTimeZone(NSTimeZone::GMT());
    // In GMT, local midnight is 16:00 on 5 March, so one second either side of it stays on the
    // 5th.
    EXPECT_EQ(VM({tutor(kMidnight + 1000), tutor(kMidnight - 1000)}, {}, kNow).dateArr().size(), 1u);

    // No practices means no groups, and the banner shows because none is marked.
    VM empty({}, {}, kNow);
    EXPECT_TRUE(empty.tutorArr().empty());
    EXPECT_TRUE(empty.dateArr().empty());
    EXPECT_TRUE(empty.isShowBanner());
}

TEST_F(TutorListViewModelTest, DeadlineTextsAndColours) {
    // The urgent edge is inclusive: exactly urgentSeconds ahead is accented, one second more is
    // not, though both print the 9th. Zero and a missing value count as bad data, but a negative
    // time is still printed as a date. The last case is midnight in +08:00, which would print as
    // 2099-12-31 in GMT.
    struct Case {
        Value deadline;
        std::string text;
        bool accent;
    } cases[] = {
        {(kNow + VM::urgentSeconds) * 1000, "截止时间：2017-03-09", true},
        {(kNow + VM::urgentSeconds + 1) * 1000, "截止时间：2017-03-09", false},
        {(kNow - 1) * 1000, "截止时间：2017-03-06", true},
        {0, "数据异常", true},
        {Value(), "数据异常", true},
        {-86400000, "截止时间：1969-12-31", true},
        {4102416000000LL, "截止时间：2100-01-01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A started practice is used because submitted and marked ones replace the deadline with a
        // status text.
        auto item = VM::itemOfTutor(*tutor(kMidnight, ZBTutorModel::PhaseStarted, c.deadline), nullptr, kNow);
        EXPECT_EQ(item->additionTextOne(), c.text);
        EXPECT_TRUE(c.accent ? sameColor(item->additionTextOneColor(), 238, 107, 82)
                             : sameColor(item->additionTextOneColor(), 153, 138, 135));
    }
}

TEST_F(TutorListViewModelTest, PhasesAndBanner) {
    // A hundred seconds ago: the deadline is over but still on the same date, and phases 1 and 2
    // must keep their action enabled.
    const double passed = (kNow - 100) * 1000;
    // Phase 7 stands for a value outside the known ones: the row keeps its deadline but offers
    // neither an action nor a preview.
    struct Case {
        long long phase;
        std::string action, bottom;
        bool enabled, preview;
    } cases[] = {
        {1, "立即练习", "截止时间：2017-03-06", true, true},
        {2, "继续练习", "截止时间：2017-03-06", true, true},
        {3, "已提交", "等待老师批改", false, true},
        {4, "查看报告", "已完成", true, false},
        {7, "", "截止时间：2017-03-06", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        VM model({tutor(kMidnight, c.phase, passed)}, {}, kNow);
        const auto& item = model.tableviewItemArr()[0][0];
        EXPECT_EQ(item->additionTextTwo(), c.action);
        EXPECT_EQ(item->additionTextOne(), c.bottom);
        EXPECT_EQ(item->additionTwoEnable(), c.enabled);
        EXPECT_EQ(item->isShow(), c.preview);
        EXPECT_EQ(model.isShowBanner(), c.phase != 4);
        // With the deadline passed, an open practice would be accented; submitted and marked rows
        // must stay grey.
        if (c.phase >= 3 && c.phase <= 4) {
            EXPECT_TRUE(sameColor(item->additionTextOneColor(), 153, 138, 135));
        }
    }
    // One marked practice anywhere turns the banner off.
    EXPECT_FALSE(VM({tutor(kMidnight, 1), tutor(kMidnight, 3), tutor(kMidnight - 86400000, 4)}, {}, kNow)
                     .isShowBanner());

    // Steps go 1, 2, 3, 4 and then stay at 4; an unknown phase such as 7 is left as it is.
    auto model = std::make_shared<ZBTutorModel>();
    EXPECT_EQ(model->phase(), ZBTutorModel::PhaseNew);
    for (long long expected : {2, 3, 4, 4}) {
        model->transitionToNextPhase();
        EXPECT_EQ(model->phase(), expected);
    }
    model->jumpToPhase(7);
    model->transitionToNextPhase();
    EXPECT_EQ(model->phase(), 7);
}

TEST_F(TutorListViewModelTest, TitleAvatarAndContentLines) {
    // The three times are milliseconds apart, so all rows land in group 0. Two content lines for
    // three practices test the short list.
    VM model({tutor(kMidnight + 1, 1, 0, "物理", "https://pictures.example/t.png"),
              tutor(kMidnight + 2, 1, 0, "英语"), tutor(kMidnight + 3)},
             {"第一", "第二"}, kNow);
    const auto& items = model.tableviewItemArr()[0];
    EXPECT_EQ(items[0]->text(), "赵老师  物理");
    // A practice with an avatar address shows that and sets additionJudge; one without falls back
    // to its subject's picture and leaves it unset.
    EXPECT_EQ(items[0]->imageName(), "https://pictures.example/t.png");
    EXPECT_TRUE(items[0]->additionJudge());
    EXPECT_EQ(items[1]->imageName(), ZBUtility::getPracticeSubjectImageNameWithSubjectName("英语"));
    EXPECT_FALSE(items[1]->additionJudge());
    EXPECT_EQ(items[0]->detailText(), "第一");
    EXPECT_EQ(items[1]->detailText(), "第二");
    EXPECT_EQ(items[2]->detailText(), "");  // past the end of a short content list

    // Four texts rotate by position, so the fifth practice gets the first text again, filled with
    // its own subject. Only the second text uses the student's name.
    const auto contents =
        VM::storedContents({tutor(1, 1, 0, "数学"), tutor(2, 1, 0, "语文"), tutor(3, 1, 0, "英语"),
                            tutor(4, 1, 0, "物理"), tutor(5, 1, 0, "化学")},
                           "王小明");
    ASSERT_EQ(contents.size(), 5u);
    EXPECT_EQ(contents[0], "老师给你布置数学练习啦，是专门针对你的知识点掌握情况量身定制的哦。");
    EXPECT_EQ(contents[1], "王小明同学，老师为针对你最近学习掌握情况精心布置了练习哦。");
    EXPECT_EQ(contents[2], "根据你的考试知识点掌握状况，老师专门给你布置了针对你薄弱知识点的提分练习。");
    EXPECT_EQ(contents[3], "老师分析你的薄弱知识点，并对薄弱知识点布置练习，这些是你提分的重点突破口。");
    EXPECT_EQ(contents[4], "老师给你布置化学练习啦，是专门针对你的知识点掌握情况量身定制的哦。");
}

}  // namespace
