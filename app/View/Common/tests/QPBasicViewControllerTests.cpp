// The picker's shared done step and limit: images with their identifiers in album order, the limit
// alert, "取消" without a completion, and the count badge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "AppTest.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPBasicViewController.h"
#include "QPNumberView.h"
#include "QPPhotoModel.h"
#include "UIAlertController.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

// Presents the screen from a plain host controller, so a test can see that the picker has closed
// by the host no longer presenting anything.
class QPBasicViewControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The shared manager may still hold an album chosen elsewhere; the empty ID makes the
        // fetch below read the camera roll.
        QPAssetsLibraryManager::shareManager().setSelectAlbumID("");
        QPAssetsLibraryManager::shareManager().fetchPhotosWithHandle([this](auto list) { photos_ = list; });
        RunLoop::main().runUntilIdle();
        // The tests index these photos directly. A fatal failure in SetUp makes the framework skip
        // the test body, so they never run on a shorter list.
        ASSERT_EQ(photos_.size(), 3u);
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        host_ = std::make_shared<UIViewController>();
        setRootViewController(window_, host_);
        window_->makeKeyAndVisible();
        screen_ = std::make_shared<QPBasicViewController>();
        screen_->setPhotos(photos_);
        host_->presentViewController(screen_, false);
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        window_.reset();
        AppTest::TearDown();
    }
    // Being a member, the clock is in place before SetUp presents the screen, and as the first one
    // declared here it is destroyed after the controllers below.
    ScopedManualClock clock_;  // the picker's animated dismissal ends on this clock
    std::vector<std::shared_ptr<QPPhotoModel>> photos_;
    std::shared_ptr<UIViewController> host_;
    std::shared_ptr<QPBasicViewController> screen_;
};

TEST_F(QPBasicViewControllerTest, DoneReturnsSelectedImagesAndUrlsInAlbumOrder) {
    // Selecting photo 2 before photo 0 separates the two possible orders: the result must be 0, 2
    // as in the album, not 2, 0 as ticked.
    photos_[2]->setIsSelect(true);  // selected first, but later in the album
    photos_[0]->setIsSelect(true);
    std::vector<std::shared_ptr<UIImage>> images;
    std::vector<std::string> ids;
    int calls = 0;
    screen_->setCompeletionHandle([&](auto i, auto d) { images = i, ids = d, ++calls; });
    // The selection was written straight to the models and not through the screen, so the test
    // enables the button itself before sending the touch.
    screen_->compeletButton()->setEnabled(true);
    screen_->compeletButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    clock_.advance(1);
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(ids, (std::vector<std::string>{photos_[0]->url(), photos_[2]->url()}));
    // Widths 640 and 600 belong to the first and third photos, so the images are in the same order
    // as their identifiers.
    EXPECT_EQ(images[0]->size().width, 640);  // full resolution
    EXPECT_EQ(images[1]->size().width, 600);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(QPBasicViewControllerTest, ReadyImagesComeBackAsTheyAre) {
    // These models carry a finished picture and no library asset, so done has to return the very
    // same picture object, which the pointer comparison below checks.
    std::vector<std::shared_ptr<QPPhotoModel>> ready;
    for (int i = 0; i < 3; ++i) {
        auto model = QPPhotoModel::create();
        model->setImage(UIImage::imageWithColor(UIColor::blackColor(), {10.0 + i, 10}));
        model->setUrl("assets-library://asset/asset.PNG?id=" + std::to_string(i) + "&ext=PNG");
        model->setIsSelect(true);
        ready.push_back(model);
    }
    screen_->setPhotos(ready);
    std::vector<std::string> ids;
    std::vector<std::shared_ptr<UIImage>> images;
    screen_->setCompeletionHandle([&](auto i, auto d) { images = i, ids = d; });
    screen_->compeletAction();
    // No clock step or run loop turn comes before this, so the handler must already have been
    // called when compeletAction returns.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[1], ready[1]->image());
    EXPECT_EQ(ids[2], ready[2]->url());
}

TEST_F(QPBasicViewControllerTest, LimitAlertAtTheLimitAndCancelCallsNothing) {
    // The question is whether one more photo would be too many, so reaching the limit already
    // counts as over: with a limit of 3, two selected pass and three don't. A limit of 0 stands
    // for the default of 9, hence 8 passes and 9 doesn't.
    struct Case {
        long maxPickerCount;
        long selected;
        bool over;
        const char* title;
    };
    std::vector<std::shared_ptr<QPPhotoModel>> many;
    for (int i = 0; i < 10; ++i) many.push_back(QPPhotoModel::create());
    const Case cases[] = {
        {0, 8, false, ""},
        {0, 9, true, "最多只能选择9张图片"},
        {3, 2, false, ""},
        {3, 3, true, "最多只能选择3张图片"},
        {2, 3, true, "最多只能选择2张图片"},  // preselected beyond a lowered limit
    };
    for (const auto& c : cases) {
        // The same ten models serve each row, so every flag is rewritten; otherwise the nine
        // selected in the second row would leak into the third.
        for (int i = 0; i < 10; ++i) many[i]->setIsSelect(i < c.selected);
        screen_->setPhotos(many);
        screen_->setMaxPickerCount(c.maxPickerCount);
        // This is more than a query: when the answer is true, the call also raises the limit alert
        // that the following lines look for and close.
        EXPECT_EQ(screen_->isOverMaxPickerCount(), c.over) << c.maxPickerCount << "/" << c.selected;
        RunLoop::main().runUntilIdle();
        auto alert = visibleAlertController();
        EXPECT_EQ(alert != nullptr, c.over);
        if (alert) {
            EXPECT_EQ(alert->alertTitle().value_or(""), c.title);
            EXPECT_TRUE(alert->tapActionWithTitle("确定"));
            // Lets the alert finish closing, so that the next row doesn't find this one still on
            // screen.
            clock_.advance(1);
        }
    }

    int calls = 0;
    screen_->setCompeletionHandle([&](auto, auto) { ++calls; });
    screen_->view();
    ASSERT_TRUE(screen_->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen_->navigationItem().rightBarButtonItem()->title(), "取消");
    // Cancelling closes the picker just as done does, but the completion handler must stay silent,
    // so the caller keeps what it had.
    screen_->navigationItem().rightBarButtonItem()->performAction();
    clock_.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

// A count of 0 hides the badge instead of showing "0", and a later positive number has to bring it
// back.
TEST(QPNumberViewTest, HiddenAtZeroShownWithItsNumber) {
    auto badge = std::make_shared<QPNumberView>(CGRect{{0, 0}, {30, 30}});
    badge->setNumber(0);
    EXPECT_TRUE(badge->isHidden());
    badge->setNumber(5);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->numberLab()->text(), "5");
}

}  // namespace
