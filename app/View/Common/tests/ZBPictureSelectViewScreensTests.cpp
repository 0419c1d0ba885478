// The picture row with its screens: the add menu, the picker, the browser and the camera screen presented
// from the host, their results changing both lists in step.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "CameraStandIn.h"
#include "CommonTestSupport.h"
#include "NSFileManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoBrowserController.h"
#include "QPPhotoCell.h"
#include "QPPhotoManagerController.h"
#include "QPPhotoModel.h"
#include "QPPhotoPickerController.h"
#include "UIImagePickerController.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITextField.h"
#include "ZBPictureSelectView.h"
#include "ZBPopUpMenuView.h"

namespace {

class ZBPictureSelectViewScreensTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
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
        UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default);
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
        return std::dynamic_pointer_cast<QPPhotoManagerController>(nav_->presentedViewController()
                                                                       ? nav_->presentedViewController()
                                                                       : host_->presentedViewController());
    }

    std::shared_ptr<UIImagePickerController> presentedCamera() {
        return std::dynamic_pointer_cast<UIImagePickerController>(host_->presentedViewController());
    }
    void setBarStyles(UIBarStyle bar, UIStatusBarStyle status) {
        nav_->navigationBar()->setBarStyle(bar);
        UIApplication::sharedApplication().setStatusBarStyle(status);
    }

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

// A field being edited when the add button is tapped (the row ends editing) has the focus again once the
// menu has gone, and once the camera screen or the picker opened from it has gone, as after an alert.
TEST_F(ZBPictureSelectViewScreensTest, AFieldBeingEditedGetsTheFocusBackAfterTheMenuAndItsScreens) {
    auto field = UITextField::create(CGRectMake(20, 400, 200, 30));
    host_->view()->addSubview(field);
    driver_.settle();
    const struct {
        const char* entry;  // null: the menu's own cancel
        std::function<bool()> opened;
    } ways[] = {
        {nullptr, [] { return true; }},
        {"相册", [this] { return presented() != nullptr; }},
        {"拍照", [this] { return presentedCamera() != nullptr; }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.entry ? way.entry : "取消");
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(driver_.tap(driver_.findViewWithAccessibilityIdentifier("add_normal")));
        advance(1);
        EXPECT_FALSE(field->isFirstResponder());
        if (way.entry) {
            ASSERT_TRUE(driver_.tapText(way.entry));
            advance(1);
            ASSERT_TRUE(way.opened());
            EXPECT_FALSE(field->isFirstResponder()) << "the focus came back under the screen";
        }
        ASSERT_TRUE(driver_.tapText("取消"));
        advance(1);
        driver_.settle();
        EXPECT_FALSE(presented());
        EXPECT_FALSE(presentedCamera());
        EXPECT_TRUE(field->isFirstResponder());
    }
}

// The camera screen over the host: "使用照片" appends the picture, and only once the screen is gone do the
// host's bars get their dark look back.
TEST_F(ZBPictureSelectViewScreensTest, CameraScreenUsePictureAppendsItThenRestoresTheBars) {
    auto chosen = UIImage::imageWithColor(UIColor::redColor(), {40, 30});
    CameraStandIn::sharedInstance().setChosenImage(chosen);
    int changes = 0;
    row_->setCompleteSelectPicture([&] { ++changes; });
    setBarStyles(UIBarStyle::Default, UIStatusBarStyle::Default);

    addWith("拍照");
    auto camera = presentedCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(driver_.topViewController(), camera);
    EXPECT_EQ(camera->image(), chosen);
    EXPECT_FALSE(driver_.findViewWithAccessibilityIdentifier("cameraNoPicture"));

    ASSERT_TRUE(driver_.tapText("使用照片"));
    EXPECT_TRUE(camera->isBeingDismissed());
    EXPECT_EQ(nav_->navigationBar()->barStyle(), UIBarStyle::Default);  // not before the screen is gone
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::Default);
    driver_.tap(camera->useButton());  // a second tap while it leaves adds nothing
    advance(1);

    EXPECT_FALSE(host_->presentedViewController());
    EXPECT_EQ(nav_->navigationBar()->barStyle(), UIBarStyle::Black);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
    ASSERT_EQ(row_->photos().size(), 1u);
    ASSERT_EQ(row_->photoUrls().size(), 1u);
    EXPECT_TRUE(isAssetsLibraryURL(row_->photoUrls()[0]));
    const CGSize kept = row_->photos()[0]->size();  // the chosen picture, upright, in pixels
    EXPECT_DOUBLE_EQ(kept.width * 3, kept.height * 4);
    EXPECT_EQ(changes, 1);
}

// Cancelling the camera screen, with a picture or on its "no picture" state, adds nothing and restores
// the bars the same way.
TEST_F(ZBPictureSelectViewScreensTest, CameraScreenCancelAddsNothing) {
    unsetenv("QUILLON_CAMERA_PICTURE");
    struct Case {
        const char* what;
        std::shared_ptr<UIImage> chosen;
    };
    const Case cases[] = {
        {"picture", UIImage::imageWithColor(UIColor::redColor(), {40, 30})},
        {"no picture", nullptr},
    };
    for (const auto& c : cases) {
        CameraStandIn::sharedInstance().reset();
        if (c.chosen) CameraStandIn::sharedInstance().setChosenImage(c.chosen);
        setBarStyles(UIBarStyle::Default, UIStatusBarStyle::Default);
        addWith("拍照");
        auto camera = presentedCamera();
        ASSERT_TRUE(camera) << c.what;
        auto note = driver_.findViewWithAccessibilityIdentifier("cameraNoPicture");
        if (c.chosen) {
            EXPECT_FALSE(note) << c.what;
        } else {
            ASSERT_TRUE(note) << c.what;
            EXPECT_TRUE(driver_.isVisible(*note));
            EXPECT_NE(std::dynamic_pointer_cast<UILabel>(note)->text().find("没有相机照片"),
                      std::string::npos);
            EXPECT_FALSE(driver_.findViewWithText("使用照片")) << c.what;
        }
        ASSERT_TRUE(driver_.tapText("取消")) << c.what;
        advance(1);
        EXPECT_FALSE(host_->presentedViewController()) << c.what;
        EXPECT_EQ(nav_->navigationBar()->barStyle(), UIBarStyle::Black) << c.what;
        EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent)
            << c.what;
        EXPECT_TRUE(row_->photos().empty()) << c.what;
        EXPECT_TRUE(row_->photoUrls().empty()) << c.what;
    }
}

}  // namespace
