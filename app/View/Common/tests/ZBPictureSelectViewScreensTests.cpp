// The picture row with its screens: the add menu, the picker and the browser presented from the host,
// their results replacing both lists in step, and a camera that takes no picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "CameraStandIn.h"
#include "CommonTestSupport.h"
#include "NSFileManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoBrowserController.h"
#include "QPPhotoCell.h"
#include "QPPhotoManagerController.h"
#include "QPPhotoModel.h"
#include "QPPhotoPickerController.h"
#include "UINavigationController.h"
#include "ZBPictureSelectView.h"
#include "ZBPopUpMenuView.h"

namespace {

class ZBPictureSelectViewScreensTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-rowscreens-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        AppContainer::setRoot(root_);
        QPAssetsLibraryManager::shareManager().setSelectAlbumID("");
        host_ = std::make_shared<UIViewController>();
        // The container's view first: one loaded after its stack is set does not show its top screen.
        nav_ = std::make_shared<UINavigationController>();
        nav_->view();
        nav_->setViewControllers({host_}, false);
        setRootViewController(window_, nav_);
        driver_.settle();
        row_ = ZBPictureSelectView::create();
        row_->setTargetVc(host_);
        row_->setFrame({{0, 0}, {375, 0}});  // taps reach only what lies within the row's width
        row_->setMaxWidth(375);
        host_->view()->addSubview(row_);
        driver_.settle();
    }
    void TearDown() override {
        WindowTest::TearDown();
        CameraStandIn::sharedInstance().reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The add button, then an entry of the menu.
    void addWith(const std::string& entry) {
        auto add = driver_.findViewWithAccessibilityIdentifier("add_normal");
        ASSERT_TRUE(add);
        ASSERT_TRUE(driver_.tap(add));
        advance(1);
        ASSERT_TRUE(driver_.tapText(entry));
        advance(1);
    }
    std::shared_ptr<QPPhotoManagerController> presented() {
        return std::dynamic_pointer_cast<QPPhotoManagerController>(
            nav_->presentedViewController() ? nav_->presentedViewController() : host_->presentedViewController());
    }

    std::string root_;
    std::shared_ptr<UIViewController> host_;
    std::shared_ptr<UINavigationController> nav_;
    std::shared_ptr<ZBPictureSelectView> row_;
};

TEST_F(ZBPictureSelectViewScreensTest, AlbumThenBrowserReplaceBothListsInStep) {
    int changes = 0;
    row_->setCompleteSelectPicture([&] { ++changes; });
    addWith("相册");
    auto picker = presented();
    ASSERT_TRUE(picker);
    auto grid = picker->pickerVc();
    ASSERT_EQ(driver_.topViewController(), grid);
    for (const auto& cell : grid->collectionView()->visibleCells())
        ASSERT_TRUE(driver_.tap(std::dynamic_pointer_cast<QPPhotoCell>(cell)->selectBtn()));
    ASSERT_TRUE(driver_.tap(grid->compeletButton()));
    advance(1);
    ASSERT_EQ(row_->photos().size(), 3u);
    std::vector<std::string> urls;
    for (const auto& photo : grid->photos()) urls.push_back(photo->url());
    EXPECT_EQ(row_->photoUrls(), urls);
    EXPECT_EQ(changes, 1);

    // Opening the picker again preselects the row's pictures; cancelling keeps the row.
    addWith("相册");
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->pickerVc()->compeletButton()->titleForState(UIControlStateNormal), "完成(3)");
    ASSERT_TRUE(driver_.tapText("取消"));
    advance(1);
    EXPECT_EQ(row_->photoUrls(), urls);

    // Thumbnail 2 opens the browser there; deselecting it and tapping done leaves the others in order.
    ASSERT_EQ(row_->subviews().size(), 4u);  // three thumbnails and the add button
    ASSERT_TRUE(driver_.tap(row_->subviews()[1]));
    advance(1);
    auto browser = std::dynamic_pointer_cast<QPPhotoBrowserController>(driver_.topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(driver_.topTitle(), "2/3");
    ASSERT_TRUE(driver_.tap(browser->selectBtn()));
    ASSERT_TRUE(driver_.tap(browser->compeletButton()));
    advance(1);
    EXPECT_EQ(row_->photoUrls(), (std::vector<std::string>{urls[0], urls[2]}));
    EXPECT_EQ(row_->photos().size(), 2u);
    EXPECT_EQ(changes, 2);
}

TEST_F(ZBPictureSelectViewScreensTest, CameraEntryAppendsAndACameraWithoutPictureChangesNothing) {
    nav_->navigationBar()->setBarStyle(UIBarStyle::Default);
    addWith("拍照");  // nothing chosen: the camera screen is cancelled
    EXPECT_TRUE(row_->photos().empty());
    EXPECT_EQ(nav_->navigationBar()->barStyle(), UIBarStyle::Black);

    CameraStandIn::sharedInstance().setChosenImage(UIImage::imageWithColor(UIColor::redColor(), {40, 30}));
    addWith("拍照");
    ASSERT_EQ(row_->photos().size(), 1u);
    ASSERT_EQ(row_->photoUrls().size(), 1u);
    EXPECT_TRUE(isAssetsLibraryURL(row_->photoUrls()[0]));
}

}  // namespace
