// The settings screen with the QQ group invitation and the exit button, and the cache screen.
#include <gtest/gtest.h>

#include "DemoSettingRoutes.h"
#include "LayoutLint.h"
#include "MeScreensTestSupport.h"
#include "NSNotificationCenter.h"
#include "RemoteImageCache.h"
#include "RemoteImageLoader.h"
#include "UIImage+Ext.h"
#include "UINavigationBar.h"
#include "UIPasteboard.h"
#include "UITabBarController.h"
#include "UITableViewCell.h"
#include "UnwritableStore.h"
#include "ZBAboutViewController.h"
#include "ZBApplicationContext.h"
#include "ZBClearCacheViewController.h"
#include "ZBEnvManager.h"
#include "ZBFeedbackViewController.h"
#include "ZBInfoSettingViewController.h"
#include "ZBQQGroupService.h"
#include "ZBSettingViewController.h"
#include "ZBShellNotifications.h"

namespace {

// The stored pair must differ from what DemoSettingRoutes answers with, or the service tests could
// not tell a stored group from a fetched one.
const std::string kStoredNumber = "987654321";
// Hex digits throughout, because joinURLWithGroup refuses a key with other characters and the
// invitation tests would then end in the "找不到QQ" notice instead of an opened URL.
const std::string kStoredKey = "00aa11bb22cc33dd44ee55ff66778899aabbccddeeff00112233445566778899";

// Clears the table before inserting, so that one row is left whatever was there. The ASSERT ends
// this helper but not the calling test, which goes on with an empty table after a failed insert.
void storeGroup(const std::string& number, const std::string& key) {
    auto group = std::make_shared<ZBQQGroup>();
    group->setGroupNumber(number);
    group->setGroupKey(key);
    ZBQQGroup::removeAll();
    ASSERT_TRUE(group->insertOrReplace());
}

// Joins the findings into one string, so that a comparison with "" both demands that there are
// none and prints the text of those found.
std::string all(const std::vector<LayoutFinding>& findings) {
    std::string text;
    for (const auto& finding : findings) text += finding.text() + "\n";
    return text;
}

// The expected address is spelled out here rather than taken from ZBQQGroupService, so a change of
// its parameters or their order fails the tests. Number and key go in unescaped.
std::string joinURL(const std::string& number, const std::string& key) {
    return "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=" + number + "&key=" + key +
           "&card_type=group&source=external";
}

class SettingsScreenTest : public MeScreenTest {
protected:
    void SetUp() override {
        MeScreenTest::SetUp();
        // No service here: the group fetch fails at once (nothing listens on the discard port).
        PLXFireworkAdapter::sharedInstance().setBaseUrl("http://127.0.0.1:9");
        signInLocally();
    }
    // Makes a new root, navigation and settings screen on each call, so a test may call it again
    // in a loop. The settings screen goes on top of a plain root, which gives the exit button
    // something to return to.
    std::shared_ptr<ZBSettingViewController> pushSettings() {
        root_ = std::make_shared<ZBViewController>();
        navigation_ = showRoot(root_);
        settings_ = std::make_shared<ZBSettingViewController>();
        navigation_->pushViewController(settings_, false);
        driver_.settle();
        return settings_;
    }
    // Reads the row's item, not the drawn label, so tests look for the label separately. Section
    // 0, row 1 is "清除缓存"; the call needs pushSettings() first, as settings_ is null until then.
    std::string cacheRowDetail() { return settings_->tableItems().at(0).at(1)->detailText(); }
    // Waits for the background clearing of the image cache to come back to the main queue.
    bool waitForMain(const std::function<bool()>& predicate) {
        // The result is taken before settling, so it tells whether the predicate came true within
        // the limit. Settling afterwards lets the views catch up before the next look-up.
        bool done = RunLoop::main().runUntil(predicate, 5);
        driver_.settle();
        return done;
    }
    std::shared_ptr<ZBViewController> root_;
    std::shared_ptr<ZBNavigationController> navigation_;
    std::shared_ptr<ZBSettingViewController> settings_;
};

TEST_F(SettingsScreenTest, RowsInOrderWithTheCacheSize) {
    auto& cache = RemoteImageLoader::sharedLoader().imageCache();
    // The size comes from the bytes handed over, not from the 1 by 1 image: 1572864 / 1024 / 1024
    // = 1.5, shown as "1.50M". They are stored before the screen is pushed, so that its row starts
    // with this size.
    cache.storeImage(imageWithColor(UIColor::redColor(), CGSizeMake(1, 1)), Bytes(1572864, 7),
                     "http://img/1");
    pushSettings();
    EXPECT_EQ(settings_->titleLabel()->text(), "设置");
    std::vector<std::string> titles;
    for (const auto& item : settings_->tableItems().at(0)) titles.push_back(item->text());
    EXPECT_EQ(titles, (std::vector<std::string>{"学习信息", "清除缓存", "产品建议", "用户反馈", "关于我们"}));
    EXPECT_EQ(cacheRowDetail(), "1.50M");
    // The item's detail text could be right while the cell shows something else, so the visible
    // label is looked for too.
    EXPECT_TRUE(driver_.findViewWithText("1.50M"));
    EXPECT_EQ(AnalyticsClient::sharedInstance().openPages(), std::vector<std::string>{"PageMeSetting"});
}

TEST_F(SettingsScreenTest, BothListsStartFifteenBelowTheBarWithNothingForTheLayoutLint) {
    // The grouped table's own blank above its rows, less the screens' 20: 15 points of page below the bar.
    auto firstRowTop = [&](const std::string& title) {
        // Finds the title's label, climbs to the cell around it and gives the top of that cell.
        auto label = driver_.findViewWithText(title);
        std::shared_ptr<UIView> cell = label;
        while (cell && !std::dynamic_pointer_cast<UITableViewCell>(cell)) cell = cell->superview();
        // A missing label, or one outside a table cell, gives -1, which fails the position check
        // instead of dereferencing null.
        if (!cell) return CGFloat(-1);
        // A null target view means window coordinates, the same ones barBottom is measured in.
        return cell->convertRectToView(cell->bounds(), nullptr).origin.y;
    };
    const CGFloat barBottom = UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight;
    pushSettings();
    // (The screens' tables have section headers of 0.001.)
    EXPECT_NEAR(firstRowTop("学习信息"), barBottom + 15, 0.01);
    EXPECT_EQ(all(lintKeyWindow()), "");
    ASSERT_TRUE(driver_.tapText("清除缓存"));
    // Time passes before the measurement, so that a push still under way does not shift the row.
    driver_.pass(1);
    EXPECT_NEAR(firstRowTop("系统缓存"), barBottom + 15, 0.01);
    EXPECT_EQ(all(lintKeyWindow()), "");
}

TEST_F(SettingsScreenTest, QuestionCacheClearingEmptiesTheCachesAndUpdatesBothScreens) {
    auto& cache = RemoteImageLoader::sharedLoader().imageCache();
    cache.storeImage(imageWithColor(UIColor::redColor(), CGSizeMake(1, 1)), Bytes(1572864, 7),
                     "http://img/1");
    pushSettings();
    ASSERT_TRUE(driver_.tapText("清除缓存"));
    driver_.pass(1);
    // The cast yields null if another screen is on top, so the ASSERT below also proves that the
    // row opened the cache screen.
    auto clear = std::dynamic_pointer_cast<ZBClearCacheViewController>(navigation_->topViewController());
    ASSERT_TRUE(clear);
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"click_mine_clearcache"});
    EXPECT_EQ(clear->itemsArray().at(1)->detailText(), "1.50M");
    EXPECT_TRUE(driver_.findViewWithText("系统缓存主要包括通知信息，查看过的大学详情内的信息"));

    // The system cache leaves the question cache's size alone.
    ASSERT_TRUE(driver_.tapText("系统缓存"));
    // Without this check, a tap on the wrong row or a handler clearing both caches would go
    // unnoticed, since the question cache is emptied a few lines on anyway.
    EXPECT_EQ(clear->itemsArray().at(1)->detailText(), "1.50M");
    EXPECT_EQ(cache.getSize(), 1572864u);

    ASSERT_TRUE(driver_.tapText("试题缓存"));
    // The clearing runs in the background, so the row is waited for. Once it reads "0.00M" the
    // cache itself must already be empty, which the next check holds it to.
    ASSERT_TRUE(waitForMain([&] { return clear->itemsArray().at(1)->detailText() == "0.00M"; }));
    EXPECT_EQ(cache.getSize(), 0u);
    EXPECT_TRUE(driver_.findViewWithText("0.00M"));
    // The events add up over the test in the order of the taps: the entry from the settings
    // screen, then the system cache, then the question cache.
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::string>{"click_mine_clearcache", "click_mine_clearcache_system",
                                        "click_mine_clearcache_question"}));

    // Back on the settings screen the row reads the new size.
    navigation_->popViewControllerAnimated(false);
    driver_.settle();
    // This is the same settings screen that showed "1.50M" before; it stayed on the stack below,
    // so it has to refresh its row on coming back.
    EXPECT_EQ(cacheRowDetail(), "0.00M");
}

// Each footer holds its whole text, wrapped, inside its own band above the next section's row.
TEST_F(SettingsScreenTest, CacheFootersHoldTheirWholeText) {
    showRoot(std::make_shared<ZBClearCacheViewController>());
    driver_.settle();
    const auto screenRect = [](const UIView& view) { return view.convertRectToScreen(view.bounds()); };
    // Climbs from a view to the table cell holding it, and gives null when there is none.
    const auto cellOf = [](std::shared_ptr<UIView> view) {
        while (view && !std::dynamic_pointer_cast<UITableViewCell>(view)) view = view->superview();
        return view;
    };
    const std::string footers[] = {"系统缓存主要包括通知信息，查看过的大学详情内的信息",
                                   "缓存过的试题可再断网的情况下查看，清空缓存候，需要流量加载"};
    for (const auto& text : footers) {
        SCOPED_TRACE(text);
        auto label = std::dynamic_pointer_cast<UILabel>(driver_.findViewWithText(text));
        ASSERT_TRUE(label);
        const CGRect shown = screenRect(*label);
        // Compares the height shown with the height the text needs at that width; 10000 leaves the
        // height practically unbounded. Rounding both up forgives fractions of a point: 33.2 shown
        // against 33.9 needed passes as 34 against 34, while a missing line of text still fails.
        EXPECT_GE(std::ceil(shown.size.height),
                  std::ceil(label->sizeThatFits({shown.size.width, 10000}).height));
        // The label's superview is taken as the footer's band, so a change in how footers are
        // nested changes what is measured here.
        const CGRect band = screenRect(*label->superview());
        EXPECT_GE(shown.origin.y, band.origin.y);
        EXPECT_LE(CGRectGetMaxY(shown), CGRectGetMaxY(band));
    }
    auto firstFooter = driver_.findViewWithText(footers[0]);
    auto nextRow = cellOf(driver_.findViewWithText("试题缓存"));
    ASSERT_TRUE(nextRow);
    // Staying inside the band is not enough if the band itself runs into the next section, so the
    // first footer is also compared with the row below it.
    EXPECT_LE(CGRectGetMaxY(screenRect(*firstFooter)), screenRect(*nextRow).origin.y);
}

TEST_F(SettingsScreenTest, LeavingWhileTheCacheClearsChangesNothing) {
    auto clear = std::make_shared<ZBClearCacheViewController>();
    showRoot(clear);
    std::weak_ptr<ZBClearCacheViewController> weak = clear;
    // Row 0 of section 1 is the question cache, whose clearing finishes in the background. The
    // test does not wait between this tap and the change of root, so the screen goes while the
    // work is still to report back.
    clear->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1));
    setRootViewController(window_, std::make_shared<ZBViewController>());
    // The window let go of the screen with the new root, and this drops the test's own reference.
    // Whatever still keeps the screen alive after this is held by the clearing or by the screen
    // itself.
    clear.reset();
    RunLoop::main().runUntil([&] { return weak.expired(); }, 5);
    RunLoop::main().runUntil([] { return false; }, 0.2);  // the completion comes back and finds no screen
    // The result of the first wait is not looked at, so this is the check that fails if something
    // kept the screen alive.
    EXPECT_TRUE(weak.expired());
}

TEST_F(SettingsScreenTest, ExitSignsOutCancelsRemindersAndShowsTheLogin) {
    auto& application = UIApplication::sharedApplication();
    auto reminder = std::make_shared<UILocalNotification>();
    reminder->setAlertBody("复习时间到啦！");
    // An hour ahead on the test's clock, so the reminder is still pending when the exit button is
    // tapped and its absence afterwards comes from the cancelling.
    reminder->setFireDate(Clock::current().wallNow() + 3600);
    application.scheduleLocalNotification(reminder);
    ASSERT_EQ(application.scheduledLocalNotifications().size(), 1u);
    auto& context = ZBApplicationContext::sharedInstance();
    // Set to true beforehand, so that the false expected after the exit shows a reset and not just
    // an untouched flag.
    context.setIsManuallyLogInSuccess(true);
    ZBAppController::defaultController().setupLoginModuleWithWindow(window_);
    // Counts the posts instead of noting that one came, so that an exit announcing the login page
    // twice fails as well.
    int loginPages = 0;
    NSNotificationCenter::defaultCenter().addObserver(this, ZBShowLoginPageNotification,
                                                      [&](const NSNotification&) { ++loginPages; });

    pushSettings();
    ASSERT_TRUE(driver_.tapText("退出"));
    driver_.settle();
    // The observer's block holds a reference to the local loginPages, so it must be gone before
    // the test returns; a later post would write to a dead variable.
    NSNotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_EQ(AuthorizationCenter::defaultCenter().account(), nullptr);
    EXPECT_EQ(delegate_->signOuts, 1);
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
    EXPECT_EQ(loginPages, 1);
    // One controller left means that the settings screen was popped and the plain root is what
    // remains under the login window.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    auto loginWindow = ZBAppController::defaultController().loginWindow();
    ASSERT_TRUE(loginWindow);
    EXPECT_FALSE(loginWindow->isHidden());
    EXPECT_FALSE(context.isAutoLogInSuccess());
    EXPECT_FALSE(context.isRegisterSuccess());
    EXPECT_FALSE(context.isManuallyLogInSuccess());
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"click_loginoutbutton"});
}

TEST_F(SettingsScreenTest, RowsOpenStudyInfoAndAbout) {
    pushSettings();
    ASSERT_TRUE(driver_.tapText("学习信息"));
    driver_.pass(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBInfoSettingViewController>(navigation_->topViewController()));
    // Opening the study information reports no event, which is why the list after the second row
    // holds just the "关于我们" click.
    EXPECT_TRUE(analyticsEvents().empty());
    navigation_->popViewControllerAnimated(false);
    driver_.settle();
    ASSERT_TRUE(driver_.tapText("关于我们"));
    driver_.pass(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZBAboutViewController>(navigation_->topViewController()));
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"click_mine_aboutus"});
}

TEST_F(SettingsScreenTest, FeedbackRowOpensTheFeedbackScreenInTheAccent) {
    pushSettings();
    ASSERT_TRUE(driver_.tapText("产品建议"));
    driver_.pass(1);
    auto feedback = std::dynamic_pointer_cast<ZBFeedbackViewController>(navigation_->topViewController());
    ASSERT_TRUE(feedback);
    // The settings screen exposes the feedback screen it opened, and the one on top must be that
    // same object, not a second one.
    EXPECT_EQ(feedback, settings_->feedBackVC());
    // Compares the colours by value; two equal colours may well be different objects.
    EXPECT_EQ(*feedback->titleLabel()->textColor(), *UIColor::colorWithRGB(238, 107, 82));
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"click_mine_feedback"});
}

TEST_F(SettingsScreenTest, InvitationUsesTheStoredGroupOffline) {
    storeGroup(kStoredNumber, kStoredKey);
    UIApplication::sharedApplication().registerInstalledScheme("mqqapi");
    // Starts the pasteboard from a known text, so that a copy made in spite of "取消" shows up
    // below.
    UIPasteboard::generalPasteboard().setString("");
    pushSettings();

    // "取消" changes nothing.
    ASSERT_TRUE(driver_.tapText("用户反馈"));
    EXPECT_TRUE(driver_.findViewContainingText("群号" + kStoredNumber + "已经复制进入剪贴板"));
    ASSERT_TRUE(driver_.answerAlert("取消"));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string().value_or(""), "");
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());

    ASSERT_TRUE(driver_.tapText("用户反馈"));
    ASSERT_TRUE(driver_.answerAlert("一键加群"));
    // Accepting does two things: it copies the number and opens the join address. Both are
    // checked, as either could work without the other.
    EXPECT_EQ(UIPasteboard::generalPasteboard().string().value_or(""), kStoredNumber);
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1u);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), joinURL(kStoredNumber, kStoredKey));
}

TEST_F(SettingsScreenTest, WithoutQQOrAUsableGroupTheInvitationSaysSo) {
    // The two unusable groups would alter the address if pasted in as they are: "12345&key=evil"
    // would yield "uin=12345&key=evil&key=...", with a key of its own ahead of the real one. They
    // must end in the same notice as a missing QQ.
    struct Case {
        const char* name;
        std::string number, key;
        bool qqInstalled;
    } cases[] = {
        {"QQ missing", kStoredNumber, kStoredKey, false},
        {"number not digits", "12345&key=evil", kStoredKey, true},
        {"key not hex", kStoredNumber, "zz/../x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last round left in the application, so the "mqqapi" scheme is registered
        // just for the cases that ask for it.
        UIApplication::sharedApplication().resetForTesting();
        if (c.qqInstalled) UIApplication::sharedApplication().registerInstalledScheme("mqqapi");
        storeGroup(c.number, c.key);
        pushSettings();
        ASSERT_TRUE(driver_.tapText("用户反馈"));
        ASSERT_TRUE(driver_.answerAlert("一键加群"));
        EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
        EXPECT_TRUE(driver_.findViewWithText("找不到QQ！请更新最新版QQ再试。"));
        // The number is copied even when no address can be opened, and exactly as stored, so the
        // person can still search for the group by hand.
        EXPECT_EQ(UIPasteboard::generalPasteboard().string().value_or(""), c.number);
        // Lets the notice run out; one left over from this round would satisfy the next round's
        // look-up.
        driver_.pass(2);
    }
}

TEST_F(SettingsScreenTest, FirstUseOfflineFallsBackToTheConfiguredGroup) {
    // The deployment settings go back to their defaults after each test.
    ZBEnvManager::sharedInstance().applySettings(
        *Value::fromJSON(R"({"clients": {"qqGroupNumber": "111222333", "qqGroupKey": "abcdef0123456789"}})"));
    pushSettings();
    // With no stored group and a failing fetch, the group stays null until the failure has come
    // back, so the test waits for it before reading the fields.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return settings_->qqGroup() != nullptr; }, 5));
    EXPECT_EQ(settings_->qqGroup()->groupNumber().value_or(""), "111222333");
    EXPECT_EQ(settings_->qqGroup()->groupKey().value_or(""), "abcdef0123456789");
}

TEST(QQJoinURL, MadeOnlyFromDigitsAndHex) {
    EXPECT_EQ(ZBQQGroupService::joinURLWithGroup("123", "ab12"), joinURL("123", "ab12"));
    // Refused are an empty part, a space, an "&" that would start another parameter, Arabic-Indic
    // digits, which are digits in Unicode but not in ASCII, and a number of 21 digits, which is
    // too long.
    for (const auto& [number, key] :
         std::vector<std::pair<std::string, std::string>>{{"", "ab"},
                                                          {"12", ""},
                                                          {"1 2", "ab"},
                                                          {"12", "ab&x=1"},
                                                          {"١٢", "ab"},
                                                          {std::string(21, '1'), "ab"}})
        EXPECT_FALSE(ZBQQGroupService::joinURLWithGroup(number, key)) << number << " / " << key;
}

class SettingsServiceTest : public MeServiceScreenTest {};

TEST_F(SettingsServiceTest, FetchReplacesTheStoredGroup) {
    ASSERT_TRUE(signInToDemo());
    storeGroup(kStoredNumber, kStoredKey);
    // The first round replaces a different group and the second one the same group again; after
    // either, a single row must be stored.
    for (int round = 0; round < 2; ++round) {
        // fromLocal starts as true, so finding it false proves that the success block ran and set
        // it. Both blocks set done, so a failed fetch ends the wait at once and shows up as an
        // empty list.
        bool done = false, fromLocal = true;
        ZBQQGroupService::GroupList groups;
        ZBQQGroupService::getQQGroupWithSuccess(
            [&](const ZBQQGroupService::GroupList& g, bool local) {
                groups = g;
                fromLocal = local;
                done = true;
            },
            [&](const ZBNetWorkError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_FALSE(fromLocal);
        auto stored = ZBQQGroup::listAllObjects();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front()->groupNumber().value_or(""), DemoSettingRoutes::groupNumber);
        EXPECT_EQ(stored.front()->groupKey().value_or(""), DemoSettingRoutes::groupKey);
    }
    // A group the store refuses (a read-only container) fails as storage and keeps the stored one.
    storeGroup(kStoredNumber, kStoredKey);
    // The rows are read before the store starts refusing and again after release(), so the two
    // readings are taken under the same conditions and differ only if the failed fetch changed
    // something.
    const auto before = UnwritableStore::rowsOf(ZBQQGroup::cls(), {ZBQQGroup::tableName()});
    UnwritableStore store(ZBQQGroup::cls());
    bool done = false, succeeded = false;
    std::optional<ZBNetWorkError> error;
    // The success block sets succeeded as well as done, so a fetch that wrongly reports success is
    // told apart from one that fails as expected.
    ZBQQGroupService::getQQGroupWithSuccess(
        [&](const ZBQQGroupService::GroupList&, bool) { done = succeeded = true; },
        [&](const ZBNetWorkError& e) { done = true, error = e; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(succeeded);
    store.expectToldAsStorage(error);
    store.release();
    EXPECT_EQ(UnwritableStore::rowsOf(ZBQQGroup::cls(), {ZBQQGroup::tableName()}), before);
}

TEST_F(SettingsServiceTest, InvitationJoinsTheServiceGroup) {
    ASSERT_TRUE(signInToDemo());
    UIApplication::sharedApplication().registerInstalledScheme("mqqapi");
    auto root = std::make_shared<ZBViewController>();
    auto navigation = showRoot(root);
    auto settings = std::make_shared<ZBSettingViewController>();
    navigation->pushViewController(settings, false);
    driver_.settle();
    // The test stores no group itself, so it waits for the screen to get one before tapping; the
    // address checked at the end shows that it was the service's.
    ASSERT_TRUE(waitFor([&] { return settings->qqGroup() != nullptr; }));
    ASSERT_TRUE(driver_.tapText("用户反馈"));
    ASSERT_TRUE(driver_.answerAlert("一键加群"));
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1u);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(),
              joinURL(DemoSettingRoutes::groupNumber, DemoSettingRoutes::groupKey));
}

// A group the store refuses is still the one joined: the answered group, not the stored one.
TEST_F(SettingsServiceTest, AGroupTheStoreRefusedIsTheOneJoined) {
    ASSERT_TRUE(signInToDemo());
    storeGroup(kStoredNumber, kStoredKey);
    // Made after storeGroup(), whose insert has to succeed, and kept to the end of the test so
    // that the store goes on refusing while the group is joined.
    UnwritableStore refusing(ZBQQGroup::cls());
    UIApplication::sharedApplication().registerInstalledScheme("mqqapi");
    auto navigation = showRoot(std::make_shared<ZBViewController>());
    auto settings = std::make_shared<ZBSettingViewController>();
    navigation->pushViewController(settings, false);
    driver_.settle();
    // A group being there is not enough, as it could be the stored one. The logged refusal shows
    // that the service's answer arrived and that saving it was tried.
    ASSERT_TRUE(waitFor([&] { return refusing.reasonsLogged() > 0 && settings->qqGroup() != nullptr; }));
    waitUntilNothingInFlight();
    driver_.settle();
    ASSERT_TRUE(driver_.tapText("用户反馈"));
    ASSERT_TRUE(driver_.answerAlert("一键加群"));
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1u);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(),
              joinURL(DemoSettingRoutes::groupNumber, DemoSettingRoutes::groupKey));
    // The old number is still in the store, so the address above can only have been made from the
    // answer held in memory.
    EXPECT_EQ(ZBQQGroup::listAllObjects().front()->groupNumber().value_or(""), kStoredNumber);
}

}  // namespace
