// The exam subjects screen against the demo service: the stored choice marked, toggling, the update's
// body, and the account changed only by a save the service accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "CollegeTestSupport.h"
#include "Crypto.h"
#include "ZBExamSubjectSelectViewController.h"
#include "ZBNavigationController.h"
#include "ZBTableViewCell.h"

namespace {

// Path of the update that save() triggers; the fault below and the request log both go by it, so
// all three must name the same endpoint.
constexpr const char* studyInfoPath = "/v1/user-center/study-info";

class ExamSubjectsScreenTest : public CollegeFixture {
protected:
    // Looked up on each call rather than held, so the checks read the account as the last save
    // left it.
    std::shared_ptr<ZBAccount> account() { return AuthorizationCenter::defaultCenter().account(); }
    // The screen goes on top of a plain root controller, because an accepted save has to leave it
    // and that needs something underneath. A test sets the account's stored choice before calling
    // this.
    void show() {
        screen_ = std::make_shared<ZBExamSubjectSelectViewController>();
        screen_->provinceName = "上海";
        screen_->provinceCode = "001031";
        navigation_ = ZBNavigationController::create(std::make_shared<ZBViewController>());
        window_->setRootViewController(navigation_);
        settle();
        navigation_->pushViewController(screen_, false);
        settle();
    }
    // The subjects shown as chosen, in row order.
    std::vector<std::string> marked() {
        std::vector<std::string> names;
        for (long row = 0; row < long(screen_->dataSource().size()); ++row) {
            // A row counts as chosen only if it has a cell, its accessory is an image view and
            // that view shows the selected image; anything else is passed over without failing.
            auto cell = screen_->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
            auto mark = cell ? std::dynamic_pointer_cast<UIImageView>(cell->accessoryView()) : nullptr;
            if (mark && mark->image() == UIImage::imageNamed("list_select_selected"))
                names.push_back(cell->textLabel()->text());
        }
        return names;
    }
    // ASSERT macros need a void function and end only the helper they stand in: after a failed tap
    // the test is marked failed but runs on.
    void tapSubject(const std::string& name) {
        ASSERT_TRUE(driver_.tapText(name));
        settle();
    }
    void save() {
        ASSERT_TRUE(driver_.tapText("保存"));
        // The log keeps earlier updates, so the wait is for a running total. The second save of a
        // test waits for two entries, the refused one included.
        ++saves_;
        ASSERT_TRUE(waitFor([&] { return requestLog(studyInfoPath).size() == saves_; }));
        // A logged request has only reached the service; the screen still needs time to handle the
        // answer.
        passTime(0.5);
    }
    // The last update's form fields, in order (arrays travel as repeated "name[]" fields).
    std::vector<std::pair<std::string, std::string>> lastBody() {
        std::vector<std::pair<std::string, std::string>> fields;
        auto requests = requestLog(studyInfoPath);
        // With no update sent yet the list is empty, so field() gives "" and sentSubjects() gives
        // nothing.
        if (requests.empty()) return fields;
        std::stringstream in(requests.back().body);
        std::string pair;
        while (std::getline(in, pair, '&')) {
            // A pair without "=" becomes a name with an empty value: substr(0, npos) takes the
            // whole pair.
            auto equals = pair.find('=');
            std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
            // This must come before the percent decoding. A real plus travels as %2B and becomes
            // "+" only when decoded, so the other order would turn it into a space.
            std::replace(value.begin(), value.end(), '+', ' ');
            fields.emplace_back(percentDecode(pair.substr(0, equals)).value_or(""),
                                percentDecode(value).value_or(""));
        }
        return fields;
    }
    std::vector<std::string> sentSubjects() {
        std::vector<std::string> subjects;
        for (const auto& [name, value] : lastBody())
            if (name == "examSubject[]") subjects.push_back(value);
        return subjects;
    }
    // The first match wins, and a missing field looks the same as an empty one.
    std::string field(const std::string& wanted) {
        for (const auto& [name, value] : lastBody())
            if (name == wanted) return value;
        return "";
    }

    std::shared_ptr<ZBExamSubjectSelectViewController> screen_;
    std::shared_ptr<ZBNavigationController> navigation_;
    std::size_t saves_ = 0;
};

TEST_F(ExamSubjectsScreenTest, StoredChoiceShowsAndTogglesAndSavesWithProvinceAndType) {
    ASSERT_TRUE(signInToDemo());
    // 化学 and 物理 stored, and one outside the nine that stays chosen.
    account()->setExamSubject(Value::array({"物理", "化学", "技术"}));
    show();
    EXPECT_EQ(screen_->titleLabel()->text(), "要参加的高考");
    // 技术 has no row among the nine, so it can't be marked, yet the save below must still carry it.
    EXPECT_EQ(marked(), (std::vector<std::string>{"物理", "化学"}));
    EXPECT_EQ(screen_->dataSource().size(), 9u);

    tapSubject("数学");
    tapSubject("化学");
    tapSubject("语文");
    tapSubject("语文");  // twice: as it was
    EXPECT_EQ(marked(), (std::vector<std::string>{"数学", "物理"}));

    // A refused save changes nothing and keeps the screen.
    demo().setFault(studyInfoPath, envelopeFault(1));
    save();
    EXPECT_EQ(navigation_->topViewController(), screen_);
    EXPECT_EQ(account()->examSubject(), Value::array({"物理", "化学", "技术"}));
    // Checked here so that the same code found after the accepted save proves that this save wrote
    // it.
    EXPECT_NE(account()->regionCode(), "001031");
    demo().clearFaults();
    passTime(2);  // the toast goes

    save();
    EXPECT_EQ(field("examProvince"), "001031");
    EXPECT_EQ(field("scienceType"), "3");
    // The order is that of the choice, not of the rows: 物理, 化学, 技术 loses 化学, gains 数学 at the end,
    // and 语文 comes and goes. marked() showed 数学 first because it reads by row.
    EXPECT_EQ(sentSubjects(), (std::vector<std::string>{"物理", "技术", "数学"}));
    EXPECT_NE(navigation_->topViewController(), screen_);
    EXPECT_EQ(account()->regionCode(), "001031");
    EXPECT_EQ(account()->regionName(), "上海");
    // The update carries the code "3", while the account keeps the word for it.
    EXPECT_EQ(account()->scienceType(), "其他");
    EXPECT_EQ(account()->examSubject(), Value::array({"物理", "技术", "数学"}));
}

TEST_F(ExamSubjectsScreenTest, NothingChosenSavesAnEmptyList) {
    ASSERT_TRUE(signInToDemo());
    account()->setExamSubject(Value::array({"语文"}));
    show();
    tapSubject("语文");
    EXPECT_TRUE(marked().empty());
    save();
    // An empty list has no field of its own in a form.
    EXPECT_TRUE(sentSubjects().empty());
    EXPECT_EQ(field("scienceType"), "3");
    // The old choice is replaced by an empty array; leaving out the field must not leave 语文 in the
    // account.
    EXPECT_EQ(account()->examSubject(), Value::emptyArray());
}

}  // namespace
