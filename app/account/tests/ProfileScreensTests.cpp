// The profile, its editors, the study-info screens, the account bindings and the bound-student screen
// against the demo service: edits are sent and shown on return, a picked avatar is scaled, uploaded and
// set, and the exam years follow the base year with July as the turn.
#include <ctime>

#include "AccountScreenTestSupport.h"
#include "LayoutLint.h"
#include "MBProgressHUD.h"
#include "PhotoAlbumMultiPicker.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBExamTimeViewController.h"
#include "ZBGenderEditViewController.h"
#include "ZBInfoSettingViewController.h"
#include "ZBLearnStageViewController.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineAddTestTicketViewController.h"
#include "ZBMineBindingPersonalInformationViewController.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBNameEditViewController.h"
#include "ZBProfileViewController.h"

namespace {

// Opens the profile and account screens over a plain root controller, taps their rows and follows
// each edit through three places: the form body the demo service received, the account record, and
// the text shown once the editor has been left. Edits are asynchronous, so the tests poll until
// the expected controller is back on top before they read the account. Some tests write odd values
// straight into the signed-in account to reach layouts that normal input would not give. signIn()
// comes first wherever a screen shows account data, while the exam-year rules are checked as plain
// functions of a date and a stage.
class ProfileScreensTest : public AccountScreenFixture {
protected:
    std::shared_ptr<ZBProfileViewController> openProfile() {
        auto profile = std::make_shared<ZBProfileViewController>();
        showStack({std::make_shared<ZBViewController>(), profile});
        return profile;
    }
    // The row comes before the section: tapRow(table, 0, 1) taps the first row of the second
    // section.
    void tapRow(const std::shared_ptr<ZBTableView>& table, long row, long section = 0) {
        table->tapRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
        settle();
    }
    // Whether the latest form body sent to `path`, percent-decoded, holds `fragment`.
    bool lastBodyOf(const std::string& path, const std::string& fragment) {
        auto requests = demo().requests();
        // Walks backwards, so the first match on the path is the latest request; earlier ones to
        // the same path are not consulted.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == path) {
                std::string body;
                for (std::size_t i = 0; i < it->body.size(); ++i) {
                    // An escape such as "%E5" becomes one byte and i skips its two digits; the
                    // bytes of a Chinese character line up again as UTF-8, so fragments can be
                    // written in plain text. The bound lets an escape that ends the body through
                    // (size 3, i = 0: 2 < 3) and copies a cut-off one as it stands.
                    if (it->body[i] == '%' && i + 2 < it->body.size()) {
                        body += static_cast<char>(std::stoi(it->body.substr(i + 1, 2), nullptr, 16));
                        i += 2;
                    } else {
                        body += it->body[i] == '+' ? ' ' : it->body[i];
                    }
                }
                // The fragment must appear in one piece, so one that spans an "&" also fixes the
                // order of the two fields.
                if (body.find(fragment) != std::string::npos) return true;
                // Reports the raw body here, because the caller's EXPECT_TRUE would say no more
                // than "false". When nothing was sent to the path, the result is false without
                // this message.
                ADD_FAILURE() << "last body of " << path << ": " << it->body;
                return false;
            }
        }
        return false;
    }
};

TEST_F(ProfileScreensTest, NicknameAndGenderEditsAreSentAndShownOnReturn) {
    signIn("13800000002");
    auto profile = openProfile();
    // Section 1 holds the nickname in row 0 and the gender in row 1; the avatar is alone at the
    // top, in section 0, row 0.
    tapRow(profile->tableView(), 0, 1);
    auto name = std::dynamic_pointer_cast<ZBNameEditViewController>(top());
    ASSERT_TRUE(name);
    name->nameTextField()->setText("小明同学");
    ASSERT_TRUE(driver_.tap(name->confirmButton()));
    // The account and the shown text are read after the editor has closed, since the edit has to
    // reach the service first.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == profile;
    }));
    EXPECT_EQ(center().account()->nickname(), "小明同学");
    EXPECT_TRUE(showsText("小明同学"));
    EXPECT_TRUE(lastBodyOf("/v1/user-center/public-info", "nick=小明同学"));

    tapRow(profile->tableView(), 1, 1);
    auto gender = std::dynamic_pointer_cast<ZBGenderEditViewController>(top());
    ASSERT_TRUE(gender);
    // Kept to prove below that row 1 was not already selected, so that the tap really was a
    // change.
    const long before = gender->selectedRow();
    tapRow(gender->tableView(), 1);
    EXPECT_EQ(gender->selectedRow(), 1);  // marked at once
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == profile;
    }));
    EXPECT_NE(before, 1);
    EXPECT_EQ(center().account()->gender(), "女");
    EXPECT_TRUE(showsText("女"));
    // Rows count from 0 but the service's values do not: row 1 is sent as gender=2.
    EXPECT_TRUE(lastBodyOf("/v1/user-center/public-info", "gender=2"));
}

// The nickname takes at most its limit of characters, however they come: what goes past it is cut to
// what fits, whole characters only, and one toast says the limit.
TEST_F(ProfileScreensTest, TheNicknameTakesWhatFitsAndSaysItsLimit) {
    signIn("13800000002");
    auto profile = openProfile();
    tapRow(profile->tableView(), 0, 1);
    auto name = std::dynamic_pointer_cast<ZBNameEditViewController>(top());
    ASSERT_TRUE(name);
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    // The limit is 20 characters, not bytes: 20 times "字" is 60 bytes of UTF-8 and fits without a
    // toast, and 19 letters plus one emoji make exactly 20. In the first case 5000 pairs are cut
    // to 10 pairs, and 18 letters leave room for the "bc" of "bcd".
    const struct {
        const char* what;
        std::string before, typed, after;
        bool toast;
    } cases[] = {
        {"a paste of 10000 characters", "", repeated("😀长", 5000), repeated("😀长", 10), true},
        {"a paste of 25", "", repeated("字", 25), repeated("字", 20), true},
        {"a paste that meets the limit midway", std::string(18, 'a'), "bcd", std::string(18, 'a') + "bc",
         true},
        {"emoji count one each", std::string(19, 'a'), "😀", std::string(19, 'a') + "😀", false},
        {"one past the limit", std::string(20, 'a'), "b", std::string(20, 'a'), true},
        {"Chinese up to the limit", "", repeated("字", 20), repeated("字", 20), false},
    };
    // Counts the toasts instead of looking for one, so that a long paste which raised a toast per
    // character would fail.
    auto toasts = [&] {
        long count = 0;
        for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
            if (hud->detailsLabelText() == "昵称最多20个字") ++count;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting text is set directly and the limit is exercised by the typing after it; the
        // tap gives the field the focus that typeText() needs.
        name->nameTextField()->setText(c.before);
        ASSERT_TRUE(driver_.tap(name->nameTextField()));
        ASSERT_TRUE(driver_.typeText(c.typed));
        EXPECT_EQ(name->nameTextField()->text(), c.after);
        EXPECT_EQ(toasts(), c.toast ? 1 : 0);
        // A toast still on screen would be counted again in the next case.
        passTime(3);  // the toast goes
    }
    // Backspace always works, even on a text over the limit set from outside.
    name->nameTextField()->setText(std::string(25, 'a'));
    ASSERT_TRUE(driver_.tap(name->nameTextField()));
    // From 25 to 24 characters the text is still over the limit of 20, so a check that refused any
    // result above the limit would block the deletion.
    name->nameTextField()->deleteBackward();
    EXPECT_EQ(name->nameTextField()->text(), std::string(24, 'a'));
}

// A nickname too long for its row is cut with an ellipsis; the row's title keeps its whole width.
TEST_F(ProfileScreensTest, ALongNicknameLeavesTheRowTitleWhole) {
    signIn("13800000002");
    std::string nickname;
    for (int i = 0; i < 300; ++i) nickname += "长😀";
    // Written to the account directly, since the editor would cut these 600 characters to 20. It
    // has to happen before the profile is opened and its rows are filled.
    center().account()->setNickname(nickname);
    auto profile = openProfile();
    settle();
    auto cell = profile->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1));
    ASSERT_TRUE(cell && cell->textLabel() && cell->detailTextLabel());
    // The frames below are valid only after the cell has been laid out.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->text(), "昵称");
    // The title must be at least as wide as its text asks for; the half point allows for rounding.
    EXPECT_GE(cell->textLabel()->frame().size.width + 0.5, cell->textLabel()->intrinsicContentSize().width);
    const CGRect detail = cell->detailTextLabel()->frame();
    EXPECT_GE(detail.origin.x, CGRectGetMaxX(cell->textLabel()->frame()));
    EXPECT_LE(CGRectGetMaxX(detail), cell->contentView()->bounds().size.width);
    // The checks above would also hold for a detail label squeezed to nothing, so a minimum width
    // is required as well.
    EXPECT_GT(detail.size.width, 100);
}

TEST_F(ProfileScreensTest, PickedAvatarIsScaledUploadedAndSet) {
    // A higher source value gives the lower upload quality: 0.6 becomes 0.5, while 0.3 is passed
    // on at the full 1.0.
    EXPECT_FLOAT_EQ(ZBProfileViewController::uploadQuality(0.6f), 0.5f);
    EXPECT_FLOAT_EQ(ZBProfileViewController::uploadQuality(0.3f), 1.0f);

    auto& env = ZBEnvManager::sharedInstance();
    // The upload takes its hosts from this shared environment, so all three are pointed at the
    // demo service, and setEnvironmentParams() follows once they are set.
    env.setProductionHosts({demo().baseURL(), demo().baseURL(), demo().baseURL()});
    env.setEnvironmentParams();
    signIn("13800000002");
    center().setNetworkState(2);
    // The old address is the reference for the wait below: the upload counts as finished when the
    // account's avatar differs from it.
    const std::string before = center().account()->avatar();
    auto profile = openProfile();
    tapRow(profile->tableView(), 0, 0);
    auto picker = std::dynamic_pointer_cast<PhotoAlbumMultiPicker>(profile->presentedViewController());
    ASSERT_TRUE(picker);
    // The photos are loaded after the picker appears; an index can be toggled only once the list
    // is filled.
    ASSERT_TRUE(waitFor([&] { return !picker->assets().empty(); }));
    ASSERT_TRUE(picker->toggleAssetAtIndex(0));
    EXPECT_FALSE(picker->toggleAssetAtIndex(1));  // limited to one photo
    picker->finish();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return center().account()->avatar() != before;
    }));
    // The picker's dismissal is waited for separately, because the account may change before the
    // picker has gone.
    EXPECT_TRUE(waitFor([&] {
        settle();
        return !profile->presentedViewController();
    }));
    EXPECT_TRUE(lastBodyOf("/v1/user-center/public-info", "avatar="));
    // Compares the image objects: the profile must no longer hold the placeholder.
    EXPECT_NE(profile->imageHolder(), UIImage::imageNamed("default_avatar"));
    const auto events = AnalyticsClient::sharedInstance().events();
    // Stops the test on an empty list, where front() would be undefined behaviour.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "click_mine_avatar");
    // The environment is a singleton and would carry the demo hosts into later tests.
    env.resetToDefaults();
}

// A photo tapped in the picker's view after the picker itself has gone (its view still fading out)
// reaches nothing: no crash, no selection.
TEST_F(ProfileScreensTest, ATapOnThePickersViewAfterThePickerWentDoesNothing) {
    signIn("13800000002");
    auto profile = openProfile();
    tapRow(profile->tableView(), 0, 0);
    auto picker = std::dynamic_pointer_cast<PhotoAlbumMultiPicker>(profile->presentedViewController());
    ASSERT_TRUE(picker);
    // Both conditions are needed: the assets may be loaded before the view for the first one
    // exists.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !picker->assets().empty() && driver_.findViewWithAccessibilityIdentifier("photo0");
    }));
    auto photo = std::dynamic_pointer_cast<UIControl>(driver_.findViewWithAccessibilityIdentifier("photo0"));
    ASSERT_TRUE(photo);
    // The view is held on its own while the picker is watched through a weak pointer, so the
    // picker can be destroyed with its view and the photo control still alive.
    auto view = picker->view();
    std::weak_ptr<PhotoAlbumMultiPicker> gone = picker;
    picker->cancel();
    // Drops the test's own reference; otherwise the weak pointer could not expire.
    picker.reset();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !profile->presentedViewController();
    }));
    // If another owner still holds the picker, the situation under test did not arise, so the test
    // is skipped rather than passed.
    if (!gone.expired()) GTEST_SKIP() << "the picker is still kept elsewhere";
    EXPECT_NO_THROW(photo->sendActionsForControlEvents(UIControlEventTouchUpInside));
    // The selection is shared between pickers and must not reach the next test.
    PhotoAlbumMultiPicker::resetSharedSelection();
}

// The avatar: a 64 pt circle centred in its row, 14 pt inside the screen's right edge.
TEST_F(ProfileScreensTest, AvatarSitsInItsRowFourteenPointsFromTheRight) {
    signIn("13800000001");
    openProfile();
    auto avatar = driver_.findViewWithAccessibilityIdentifier("profileAvatar");
    ASSERT_TRUE(avatar);
    // Screen coordinates make the avatar comparable with the screen edge and with the title, which
    // may have different parent views.
    const CGRect shown = avatar->convertRectToScreen(avatar->bounds());
    EXPECT_EQ(shown.size, CGSizeMake(64, 64));
    // On a screen 320 pt wide, for example, the right edge has to be at 306.
    EXPECT_EQ(CGRectGetMaxX(shown), UIScreen::mainScreen().bounds().size.width - 14);
    auto title = driver_.findViewWithText("我的头像");
    ASSERT_TRUE(title);
    // The title's vertical centre stands for that of the row; half a point is allowed for
    // rounding.
    EXPECT_NEAR(CGRectGetMidY(shown), CGRectGetMidY(title->convertRectToScreen(title->bounds())), 0.5);
}

TEST_F(ProfileScreensTest, FirstRowStartsBelowTheFifteenPointInset) {
    signIn("13800000001");
    auto profile = openProfile();
    auto table = profile->tableView();
    auto title = driver_.findViewWithText("我的头像");
    ASSERT_TRUE(title);
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    // Both rectangles are converted to screen coordinates, so their difference is the gap as seen,
    // wherever the table itself sits.
    const CGRect tableShown = table->convertRectToScreen(table->bounds());
    const CGRect rowShown = cell->convertRectToScreen(cell->bounds());
    EXPECT_NEAR(rowShown.origin.y - tableShown.origin.y, 15, 0.01);
}

TEST_F(ProfileScreensTest, ExamYearsFollowTheBaseYearAndJuly) {
    // Builds a local date as seconds: std::tm counts years from 1900 and months from 0, so June
    // 2017 is 117 and 5. Noon keeps the time away from the day's edges, and tm_isdst = -1 lets
    // mktime() work out daylight saving.
    auto at = [](int year, int month, int day) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        return static_cast<double>(std::mktime(&local));
    };
    using Years = std::vector<std::string>;
    struct Case {
        double date;
        const char* stage;
        Years years;
        const char* title;
    };
    // The base year is the calendar year until 30 June and the next year from 1 July, so 31
    // December 2017 and 1 January 2018 both give 2018. "初中" and "高中" offer base + 1 to base + 3,
    // "中考" and "高考" the base year alone, and an empty stage or "小学" base to base + 3 without a
    // title.
    const Case cases[] = {
        {at(2017, 6, 30), "初中", {"2018", "2019", "2020"}, "中考时间"},
        {at(2017, 6, 30), "高中", {"2018", "2019", "2020"}, "高考时间"},
        {at(2017, 6, 30), "中考", {"2017"}, "中考时间"},
        {at(2017, 6, 30), "高考", {"2017"}, "高考时间"},
        {at(2017, 6, 30), "", {"2017", "2018", "2019", "2020"}, ""},
        {at(2017, 7, 1), "高考", {"2018"}, "高考时间"},
        {at(2017, 12, 31), "初中", {"2019", "2020", "2021"}, "中考时间"},
        {at(2018, 1, 1), "小学", {"2018", "2019", "2020", "2021"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.date));
        EXPECT_EQ(ZBExamTimeViewController::examYears(c.stage, ZBExamTimeViewController::baseYear(c.date)),
                  c.years);
        EXPECT_EQ(ZBExamTimeViewController::examTitle(c.stage), c.title);
    }
}

TEST_F(ProfileScreensTest, StudyInfoRowsAndTheStageChooser) {
    signIn("13800000002");
    // Sets a known start on the account itself: a stage with its own row title and an exam year
    // that the first choice below must carry over.
    center().account()->setLearnningStage("小学");
    center().account()->setExamYear("2019");
    auto info = std::make_shared<ZBInfoSettingViewController>();
    showStack({std::make_shared<ZBViewController>(), info});
    EXPECT_TRUE(showsText("小升初时间"));
    tapRow(info->tableView(), 1);
    EXPECT_EQ(top(), info);  // no chooser for this stage

    tapRow(info->tableView(), 0);
    auto stage = std::dynamic_pointer_cast<ZBLearnStageViewController>(top());
    ASSERT_TRUE(stage);
    // -1 means that no row is marked: "小学" is not among the stages offered.
    EXPECT_EQ(stage->selectedRow(), -1);
    tapRow(stage->tableView(), 0);  // "初中" keeps the account's exam year
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == info;
    }));
    // The stage and the year travel in one request, so the unchanged 2019 is sent along with the
    // new stage.
    EXPECT_TRUE(lastBodyOf("/v1/user-center/study-info", "entranceExamTime=2019&studySection=初中"));
    EXPECT_EQ(center().account()->learnningStage(), "初中");
    EXPECT_TRUE(showsText("中考时间"));

    tapRow(info->tableView(), 0);
    stage = std::dynamic_pointer_cast<ZBLearnStageViewController>(top());
    ASSERT_TRUE(stage);
    // The chooser is created anew and reads the stage just stored, which puts the mark on row 0.
    EXPECT_EQ(stage->selectedRow(), 0);
    tapRow(stage->tableView(), 3);  // "高考" sets the exam year to the base year
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == info;
    }));
    // Taken from the current date like the screen's own value, so the expectation does not go
    // stale with the calendar.
    const std::string base = std::to_string(ZBExamTimeViewController::currentBaseYear());
    EXPECT_EQ(center().account()->learnningStage(), "高考");
    EXPECT_EQ(center().account()->examYear(), base);
    EXPECT_TRUE(lastBodyOf("/v1/user-center/study-info", "entranceExamTime=" + base + "&studySection=高考"));
    tapRow(info->tableView(), 1);
    EXPECT_EQ(top(), info);  // a final-year stage cannot open the exam-year chooser
}

TEST_F(ProfileScreensTest, BindingsAndBoundStudentRowsFollowTheAccount) {
    signIn("13800000001");
    auto bindings = std::make_shared<ZBMineBindingPersonalInformationViewController>();
    showStack({std::make_shared<ZBViewController>(), bindings});
    // An assertion that stops the test, because the next line indexes into the rows.
    ASSERT_EQ(bindings->dataSource().size(), 3u);
    EXPECT_EQ(bindings->dataSource()[1]->detailText(), "13800000001");
    tapRow(bindings->tableView(), 1);
    EXPECT_EQ(top(), bindings);  // a bound phone opens nothing

    auto student = std::make_shared<ZBMineAccountCenterBindingStudentViewController>();
    navigation_->pushViewController(student, false);
    settle();
    const auto& sections = student->dataSource();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0][0]->detailText(), "王小明");
    EXPECT_EQ(sections[2].back()->text(), "新增学号");
    EXPECT_EQ(sections[3].back()->text(), "新增准考证号");
    // The count includes the closing "新增准考证号" row, so that row is at index tickets - 1. With 3
    // rows the tap goes to index 2; after the addition there are 4, the new number is at index 2
    // and the closing row has moved to 3.
    const std::size_t tickets = sections[3].size();
    tapRow(student->tableView(), static_cast<long>(tickets - 1), 3);
    auto add = std::dynamic_pointer_cast<ZBMineAddTestTicketViewController>(top());
    ASSERT_TRUE(add);
    add->testTicketTextField()->setText("");
    add->redButtonAction();  // the service decides: an empty number is refused
    // Also ends when the screen is left, so a number accepted by mistake fails at the check below
    // instead of waiting for the timeout.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("证件号有误") || top() != add;
    }));
    EXPECT_EQ(top(), add);
    add->testTicketTextField()->setText("1709090909");
    add->redButtonAction();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return top() == student;
    }));
    const auto& updated = student->dataSource()[3];
    ASSERT_EQ(updated.size(), tickets + 1);
    EXPECT_EQ(updated[tickets - 1]->detailText(), "1709090909");
    EXPECT_EQ(updated.back()->text(), "新增准考证号");
}

// A number made only of a zero-width space (the service takes any text that is not empty) still gets
// a row with a label the layout lint has nothing to say about.
TEST_F(ProfileScreensTest, AnInvisibleNumberStillLaysOutItsRow) {
    signIn("13800000001");
    // The three bytes are the UTF-8 form of the zero-width space. They go straight into the
    // account, so both kinds of number are covered without a request.
    center().account()->setBindingStudentTestTicket(Value::array({"\xE2\x80\x8B"}));
    center().account()->setBindingStudentNumber(Value::array({"\xE2\x80\x8B"}));
    auto student = std::make_shared<ZBMineAccountCenterBindingStudentViewController>();
    showStack({std::make_shared<ZBViewController>(), student});
    settle();
    // Each finding becomes a failure of its own with its text; an empty result passes.
    for (const auto& finding : lintKeyWindow()) ADD_FAILURE() << finding.text();
}

}  // namespace
