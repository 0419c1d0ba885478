// The practice list screen against the in-process demo: the loaded list (subjects, weak-point texts, day
// sections, banner), the start checks in order with nothing sent when one stops, a start the service
// refuses, the stored practices standing in for a failed refresh, what the service answered shown when the
// store refuses it (weak points per subject, the newest exam's tags), and the first-use guide's step and
// stored key.
#include <gtest/gtest.h>

#include <iterator>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "DemoPracticeRoutes.h"
#include "Log.h"
#include "UIImage.h"
#include "UIWindow.h"
#include "UnwritableStore.h"
#include "ZBAccount.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNavigationController.h"
#include "ZBPracticeListCell.h"
#include "ZBPracticeListStackView.h"
#include "ZBPracticeListViewController.h"
#include "ZBPracticeListViewModel.h"
#include "ZBPracticeScreens.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBScreenArguments.h"
#include "ZBScreenRegistry.h"

namespace {

class PracticeListScreenTest : public AnalysisFixture {
protected:
    PracticeListScreenTest() { needs_.keyWindow = true; }
    void SetUp() override {
        AnalysisFixture::SetUp();
        pointAppAtDemo();
        // What the improve tab fetches: the weak knowledge points to practise from.
        bool done = false;
        ZBPracticeService::getWeakKnowledgesWithSuccess([&] { done = true; },
                                                        [&](const ZBNetWorkError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    // The first-use guide done, so that its overlay stays away.
    void guideDone() {
        auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
        Value flags = setting->userKeyValue();
        flags.set(ZBPracticeListViewController::guideKey, Value(1));
        setting->setUserKeyValue(flags);
    }
    std::shared_ptr<ZBPracticeListViewController> openList(bool forJump = false) {
        list_ = forJump ? std::make_shared<ZBPracticeListViewController>(initForJump)
                        : std::make_shared<ZBPracticeListViewController>();
        navigation_ = ZBNavigationController::create(list_);
        window_->setRootViewController(navigation_);
        settle();
        EXPECT_TRUE(waitFor([&] { return list_->viewModel() != nullptr; }));
        settle();
        return list_;
    }
    std::size_t startRequests() {
        std::size_t n = 0;
        for (const auto& request : demo().requests())
            n += request.method == "POST" && request.path == "/v1/practices/specifics";
        return n;
    }
    long indexOf(const std::string& subject) {
        const auto& subjects = list_->viewModel()->subjectArr();
        auto found = std::find(subjects.begin(), subjects.end(), subject);
        return found == subjects.end() ? -1 : static_cast<long>(found - subjects.begin());
    }
    // The list opened by name, as the improve tab opens it with weak points it was answered but could not
    // store; waits for the list's load.
    void openHandedPoints(const ZBKnowledgePointModel::List& points) {
        ZBPracticeScreens::registerScreens();
        auto opened = std::dynamic_pointer_cast<ZBPracticeListViewController>(ZBScreenRegistry::make(
            "ZBPracticeListViewController", ZBScreenArguments().set("weakKnowledgePoints", points)));
        ZBScreenRegistry::unregisterScreen("ZBPracticeListViewController");
        ZBScreenRegistry::unregisterScreen("ZBPracticeViewController");
        ASSERT_TRUE(opened);
        list_ = opened;
        navigation_ = ZBNavigationController::create(list_);
        window_->setRootViewController(navigation_);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return list_->viewModel() != nullptr;
        }));
        settle();
    }
    std::size_t events(const std::string& id) {
        std::size_t n = 0;
        for (const auto& event : AnalyticsClient::sharedInstance().events()) n += event.name == id;
        return n;
    }
    std::shared_ptr<ZBPracticeListViewController> list_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

}  // namespace

TEST_F(PracticeListScreenTest, ListShowsSubjectsWeakPointsAndPracticesByDay) {
    guideDone();
    std::vector<std::string> warnings;
    Log::setCapture([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warning) warnings.push_back(line);
    });
    auto list = openList();
    Log::setCapture(nullptr);
    // The header is sized to its grid before it is laid out: no layout relation of it is broken.
    for (const auto& line : warnings) EXPECT_EQ(line.find("unable to satisfy"), std::string::npos) << line;
    EXPECT_EQ(list->titleLabel()->text(), "自主练习");
    const auto& model = *list->viewModel();
    ASSERT_FALSE(model.subjectArr().empty());
    EXPECT_EQ(model.knowledgeArr().size(), model.subjectArr().size());
    const auto& items = list->listView()->headerView()->items();
    ASSERT_EQ(items.size(), model.subjectArr().size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->contentLabel()->text(),
                  ZBPracticeListStackView::knowledgeText(model.knowledgeArr()[i]));
    // 王小明 has submitted a practice: no banner; his two practices are on two days.
    EXPECT_FALSE(model.isShowBanner());
    EXPECT_EQ(model.dateArr().size(), 2u);
    EXPECT_TRUE(driver_.findViewWithText("继续练习"));
    std::size_t reports = 0;
    for (const auto& section : model.tableviewItemArr())
        for (const auto& row : section) reports += row->additionTextTwo() == "查看报告";
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(list->listView()->emptyDataLabel()->alpha(), 0);
}

TEST_F(PracticeListScreenTest, StartChecksStopInOrderWithoutARequest) {
    guideDone();
    auto list = openList();
    demo().clearRequests();
    // An unsubmitted practice of the subject is stored.
    const long math = indexOf("数学");
    ASSERT_GE(math, 0);
    list->whiteButtonDidPressWithIndex(math);
    settle();
    EXPECT_TRUE(driver_.findViewContainingText("您已经发起了本学科的练习"));
    passTime(1.5);
    // No bound student: checked before the open practice.
    auto account = AuthorizationCenter::defaultCenter().account();
    const std::string name = account->bindingStudentName();
    account->setBindingStudentName(std::string());
    list->whiteButtonDidPressWithIndex(math);
    settle();
    EXPECT_TRUE(driver_.findViewContainingText("你还没有绑定学生哦！"));
    passTime(1.5);
    // Nothing to practise from: checked first of all.
    ZBExamModel::removeAll();
    ZBKnowledgePointModel::removeAll();
    list->whiteButtonDidPressWithIndex(math);
    settle();
    EXPECT_TRUE(driver_.findViewWithText("温馨提示"));
    EXPECT_TRUE(driver_.tapText("我知道了"));
    passTime(1);
    account->setBindingStudentName(name);
    EXPECT_EQ(startRequests(), 0u);
    EXPECT_EQ(events("click_qv_set_exercises"), 3u);
}

TEST_F(PracticeListScreenTest, AStartTheServiceRefusesOpensNothing) {
    guideDone();
    auto list = openList();
    const long physics = indexOf("物理");
    ASSERT_GE(physics, 0);
    demo().clearRequests();
    failEnvelope("/v1/practices/specifics", DemoPracticeRoutes::nothingToPractiseCode);
    list->whiteButtonDidPressWithIndex(physics);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return startRequests() == 1 && waitUntilNothingInFlight();
    }));
    settle();
    EXPECT_EQ(navigation_->topViewController(), list);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

// A new practice the store refuses (a read-only container): the start is told with the storage text and
// opens nothing, but the practice the service made shows in the list at once, unfinished and first, and is
// continued from there on the answering screen; a second start of the subject is refused and leaves it.
TEST_F(PracticeListScreenTest, ANewPracticeTheStoreRefusesIsListedAtOnceAndContinued) {
    guideDone();
    auto list = openList();
    const long physics = indexOf("物理");
    ASSERT_GE(physics, 0);
    const auto before = list->viewModel()->originalPracticeArr();
    UnwritableStore refusing(ZBPracticeModel::cls());
    demo().clearRequests();
    auto startPhysics = [&] {
        ASSERT_TRUE(driver_.tap(list->listView()->headerView()->items().at(physics)->whiteButton()));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return startRequests() == 1 && waitUntilNothingInFlight();
        }));
        settle();
    };
    startPhysics();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError::storageFailureText));
    EXPECT_EQ(navigation_->topViewController(), list);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(ZBPracticeService::fetchStoredPractices().size(), before.size()) << "nothing is stored";

    // The new practice is the list's first row, 物理, unfinished, with its text; the others follow.
    const auto& model = *list->viewModel();
    ASSERT_EQ(model.originalPracticeArr().size(), before.size() + 1);
    const auto practice = model.practiceAt(0, 0);
    ASSERT_TRUE(practice);
    const std::string id = practice->practiceId().value_or("");
    for (const auto& old : before) EXPECT_NE(old->practiceId().value_or(""), id);
    EXPECT_EQ(practice->subject(), "物理");
    const auto item = model.itemAt(0, 0);
    EXPECT_EQ(item->additionTextOne(), "未完成");
    EXPECT_EQ(item->additionTextTwo(), "继续练习");
    EXPECT_FALSE(item->detailText().empty());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(model.originalPracticeArr()[i + 1]->practiceId(), before[i]->practiceId());
    auto cell = std::dynamic_pointer_cast<ZBPracticeListCell>(
        list->listView()->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "物理");
    passTime(1.5);

    // A second start of the subject: the service has its open practice and refuses; the row stays.
    demo().clearRequests();
    startPhysics();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(driver_.findViewContainingText("该科目还有未完成的练习"));
    EXPECT_EQ(navigation_->topViewController(), list);
    ASSERT_TRUE(list->viewModel()->practiceAt(0, 0));
    EXPECT_EQ(list->viewModel()->practiceAt(0, 0)->practiceId(), id);
    passTime(1.5);

    // Continued from its row: the answering screen of that practice.
    cell = std::dynamic_pointer_cast<ZBPracticeListCell>(
        list->listView()->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver_.tap(cell->redButton()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return std::dynamic_pointer_cast<ZBPracticeViewController>(navigation_->topViewController()) !=
               nullptr;
    }));
    auto screen = std::dynamic_pointer_cast<ZBPracticeViewController>(navigation_->topViewController());
    EXPECT_EQ(screen->viewModel()->practiceId(), id);
    EXPECT_GT(screen->itemTotalNum(), 0);
    passTime(1.5);
    navigation_->popViewControllerAnimated(false);
    waitUntilNothingInFlight();
    settle();
}

// A refresh that fails for want of an answer shows the stored practices (newest first, without content
// texts) with the stored weak-point counts, on a screen that had shown nothing yet; only code 1 is untold.
TEST_F(PracticeListScreenTest, AFailedRefreshShowsTheStoredPractices) {
    guideDone();
    openList();  // stores 王小明's two practices
    const auto stored = ZBPracticeService::fetchStoredPractices();
    ASSERT_EQ(stored.size(), 2u);
    const std::string listPath = ZBPracticeService::practiceListPath;
    struct Failure {
        const char* what;
        std::function<void()> fail;
        std::string toast;  // "" where no text is checked
    };
    const Failure failures[] = {
        {"code 1", [&] { failEnvelope(listPath, 1); }, ""},
        {"code 2", [&] { failEnvelope(listPath, 2); }, ""},
        {"service down", [&] { demo().stop(); }, ""},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        demo().clearFaults();
        failure.fail();
        auto list = openList();
        ASSERT_TRUE(list->viewModel());
        const auto& model = *list->viewModel();
        ASSERT_EQ(model.originalPracticeArr().size(), stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(model.originalPracticeArr()[i]->practiceId(), stored[i]->practiceId());
        std::size_t rows = 0;
        for (const auto& section : list->listView()->dataSource())
            for (const auto& row : section) {
                EXPECT_EQ(row->detailText(), "");
                ++rows;
            }
        EXPECT_EQ(rows, stored.size());
        EXPECT_EQ(list->listView()->emptyDataLabel()->alpha(), 0);
        ASSERT_EQ(model.knowledgeArr().size(), model.subjectArr().size());
        long points = 0;
        for (long count : model.knowledgeArr()) points += count;
        EXPECT_GT(points, 0);
        if (!failure.toast.empty()) {
            EXPECT_TRUE(driver_.findViewContainingText(failure.toast));
        }
        passTime(1.5);
    }
}

TEST_F(PracticeListScreenTest, GuideTapStoresItsKeyAndStartsTheFirstSubject) {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    ASSERT_TRUE(setting);
    EXPECT_FALSE(setting->userKeyValue().contains(ZBPracticeListViewController::guideKey));
    // A tap before the list has loaded does nothing.
    auto early = std::make_shared<ZBPracticeListViewController>();
    early->guideViewTapAction();
    EXPECT_FALSE(setting->userKeyValue().contains(ZBPracticeListViewController::guideKey));
    EXPECT_EQ(events("click_qv_set_exercises"), 0u);
    auto list = openList();
    demo().clearRequests();
    list->guideViewTapAction();
    settle();
    EXPECT_EQ(setting->userKeyValue()[ZBPracticeListViewController::guideKey].longLongValue(), 1);
    EXPECT_EQ(events("click_qv_set_exercises"), 1u);
    // The first subject is 数学, whose open practice stops the start.
    EXPECT_TRUE(driver_.findViewContainingText("您已经发起了本学科的练习"));
    EXPECT_EQ(startRequests(), 0u);
}

TEST_F(PracticeListScreenTest, OtherFeaturesOpenAPracticeAndTheListByName) {
    ZBPracticeScreens::registerScreens();
    auto model = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeTutor);
    auto practice = std::dynamic_pointer_cast<ZBPracticeViewController>(
        ZBScreenRegistry::make("ZBPracticeViewController", ZBScreenArguments().set("viewModel", model)));
    auto list = ZBScreenRegistry::make("ZBPracticeListViewController", ZBScreenArguments());
    for (const char* name : {"ZBPracticeViewController", "ZBPracticeListViewController"})
        ZBScreenRegistry::unregisterScreen(name);
    ASSERT_TRUE(practice);
    EXPECT_EQ(practice->viewModel(), model);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBPracticeListViewController>(list));
}

// A store that refuses what the service answered (a read-only container with nothing stored yet) hides
// none of it: the list shows the answered practices with their texts and, handed over by the improve tab,
// the answered weak points per subject; the storage toast says why nothing was kept.
TEST_F(PracticeListScreenTest, AnAnswerTheStoreRefusedIsShownAsAnswered) {
    guideDone();
    ZBKnowledgePointModel::removeAll();
    ZBExamModel::removeAll();
    UnwritableStore refusing(ZBPracticeModel::cls());
    ZBKnowledgePointModel::List answeredPoints;
    bool done = false;
    ZBPracticeService::getWeakKnowledgesWithSuccess(
        [&] { done = true; },
        [&](const ZBKnowledgePointModel::List& answered, const ZBNetWorkError& error) {
            EXPECT_TRUE(error.isStorageFailure()) << error.localizedDescription();
            answeredPoints = answered;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(answeredPoints.size(), 16u);
    passTime(1.5);

    openHandedPoints(answeredPoints);
    if (HasFatalFailure()) return;

    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError::storageFailureText));
    EXPECT_EQ(ZBPracticeModel::count(), 0);
    const auto& model = *list_->viewModel();
    // 王小明's two practices, with the texts the service sent.
    ASSERT_EQ(model.originalPracticeArr().size(), 2u);
    std::size_t rows = 0, texts = 0;
    for (const auto& section : list_->listView()->dataSource())
        for (const auto& row : section) {
            ++rows;
            texts += !row->detailText().empty();
        }
    EXPECT_EQ(rows, 2u);
    EXPECT_GT(texts, 0u);
    EXPECT_EQ(list_->listView()->emptyDataLabel()->alpha(), 0);
    // Each subject counts its answered points: 王小明's weak points of the newest exam.
    const std::pair<const char*, const char*> expected[] = {
        {"数学", "共2个薄弱知识点"},
        {"英语", "共3个薄弱知识点"},
        {"物理", "共4个薄弱知识点"},
        {"化学", "共3个薄弱知识点"},
    };
    const auto& items = list_->listView()->headerView()->items();
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->titleLabel()->text(), expected[i].first);
        EXPECT_EQ(items[i]->contentLabel()->text(), expected[i].second) << expected[i].first;
    }
    passTime(1.5);

    // With no exam stored, the answered points still let a practice start: no "nothing to practise" alert.
    const long physics = indexOf("物理");
    ASSERT_GE(physics, 0);
    demo().clearRequests();
    list_->whiteButtonDidPressWithIndex(physics);
    settle();
    EXPECT_FALSE(driver_.findViewWithText("温馨提示"));
    EXPECT_TRUE(waitFor([&] {
        settle();
        return startRequests() == 1;
    }));
    waitUntilNothingInFlight();
    settle();
}

// With the store refusing, the header is what a load the service answered shows: each subject counts the
// handed points the table would keep (one per id and subject, so subjects sharing an id each count theirs),
// and the 优势/劣势 tags are the newest stored exam's.
TEST_F(PracticeListScreenTest, ARefusedListCountsEachSubjectsPointsAndTagsTheNewestExam) {
    guideDone();
    auto exam = [](const char* id, const char* strong, const char* weak) {
        auto record = std::make_shared<ZBExamModel>();
        record->setExamId(std::string(id));
        record->setAdvantageSubject(std::string(strong));
        record->setDisAdvantageSubject(std::string(weak));
        return record;
    };
    // Stored newest first, as the score service stores them; the two swap their strong and weak subject.
    ZBExamModel::removeAll();
    ZBExamModel::saveModalObjectsInArray({exam("newest", "英语", "物理"), exam("oldest", "物理", "英语")});
    auto point = [](const char* id, const char* subject) {
        auto record = std::make_shared<ZBKnowledgePointModel>();
        record->setKnowledgeId(std::string(id));
        record->setSubject(std::string(subject));
        record->setScore(Value(3));
        return record;
    };
    // K1 in three subjects, and 英语's K1 answered twice.
    const ZBKnowledgePointModel::List points{point("K1", "数学"), point("K1", "英语"), point("K2", "英语"),
                                             point("K1", "物理"), point("K1", "英语")};
    UnwritableStore refusing(ZBPracticeModel::cls());
    openHandedPoints(points);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(driver_.findViewWithText(ZBNetWorkError::storageFailureText));

    // The tag an item shows, by the picture it draws.
    auto tagOf = [](const ZBPracticeListStackView& item) -> std::string {
        const auto& image = item.tagImageview()->image();
        if (!image) return "";
        if (image == UIImage::imageNamed("against_title_advantage")) return "优势";
        if (image == UIImage::imageNamed("against_title_disadvantage")) return "劣势";
        return "another picture";
    };
    struct Item {
        const char* subject;
        const char* points;
        const char* tag;
    };
    const Item expected[] = {
        {"数学", "共1个薄弱知识点", ""},
        {"英语", "共2个薄弱知识点", "优势"},
        {"物理", "共1个薄弱知识点", "劣势"},
        {"化学", "暂无薄弱知识点", ""},
    };
    const auto& items = list_->listView()->headerView()->items();
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].subject);
        EXPECT_EQ(items[i]->titleLabel()->text(), expected[i].subject);
        EXPECT_EQ(items[i]->contentLabel()->text(), expected[i].points);
        EXPECT_EQ(tagOf(*items[i]), expected[i].tag);
    }
    passTime(1.5);
}
