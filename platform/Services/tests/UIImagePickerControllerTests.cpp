// The camera screen: what it shows for the camera stand-in's picture or its absence, and what its
// delegate hears from "使用照片" and "取消".
#include <gtest/gtest.h>
#include <stdlib.h>

#include "CameraStandIn.h"
#include "ScreenDriver.h"
#include "ServicesTestSupport.h"
#include "UIButton.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UILabel.h"
#include "UIScreen.h"

namespace {

// Each callback dismisses the picker itself, so the tests can check host_ for a presented screen
// once the clock has moved on.
class RecordingDelegate : public UIImagePickerControllerDelegate {
public:
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                            const UIImagePickerMediaInfo& info) override {
        // Keeps the shared pointer, so a test can check that the very image object on the screen
        // was handed over, not an equal one.
        images.push_back(info.originalImage);
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewControllerAnimated(true);
    }
    std::vector<std::shared_ptr<UIImage>> images;
    int cancels = 0;
};

class CameraScreenTest : public TemporaryContainerTest {
protected:
    // The base class runs first because it creates root_, the folder writePicture() writes to.
    void SetUp() override {
        TemporaryContainerTest::SetUp();
        // Keeps the tests independent of any value the test run inherited from its environment.
        unsetenv("QUILLON_CAMERA_PICTURE");
        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        host_ = std::make_shared<UIViewController>();
        window_->setRootViewController(host_);
        window_->makeKeyAndVisible();
        driver_.settle();
    }
    void TearDown() override {
        window_->setHidden(true);
        CameraStandIn::sharedInstance().reset();
        TemporaryContainerTest::TearDown();
    }
    // Presents with animation, then moves the clock one second so that the screen has arrived
    // before the test goes on. The caller must hold on to the delegate for as long as it wants
    // callbacks.
    std::shared_ptr<UIImagePickerController> present(
        const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) {
        auto camera = std::make_shared<UIImagePickerController>();
        camera->setDelegate(delegate);
        host_->presentViewController(camera, true);
        advance(1);
        return camera;
    }
    void advance(double seconds) {
        clock_.advance(seconds);
        driver_.settle();
    }
    // Writes a blank PNG at scale 1, so points equal pixels: writePicture(30, 20) reads back 30
    // wide. The path is fixed, so a second call in the same test replaces the first file.
    std::string writePicture(int width, int height) {
        const std::string path = root_ + "/shot.png";
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        EXPECT_TRUE(NSFileManager::defaultManager().writeAtomically(path, png));
        return path;
    }

    ScopedManualClock clock_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIViewController> host_;
    ScreenDriver driver_;
};

TEST_F(CameraScreenTest, UsePhotoHandsTheChosenFileToTheDelegateOnce) {
    CameraStandIn::sharedInstance().setChosenImagePath(writePicture(30, 20));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto camera = present(delegate);
    EXPECT_EQ(driver_.topViewController(), camera);
    ASSERT_TRUE(camera->image());
    EXPECT_EQ(camera->image()->size().width, 30);
    EXPECT_FALSE(camera->emptyLabel());

    ASSERT_TRUE(driver_.tapText("使用照片"));
    // The clock has not moved since the first tap, so the dismissal is still under way; this
    // second tap must not deliver the picture again.
    driver_.tap(camera->useButton());  // while the screen leaves
    advance(1);
    ASSERT_EQ(delegate->images.size(), 1u);
    EXPECT_EQ(delegate->images[0], camera->image());
    EXPECT_EQ(delegate->cancels, 0);
    EXPECT_FALSE(host_->presentedViewController());
}

TEST_F(CameraScreenTest, WithoutAPictureItSaysSoAndOffersOnlyCancel) {
    struct Case {
        const char* what;
        std::function<void(CameraStandIn&)> set;
        const char* note;
    };
    const Case cases[] = {
        {"nothing chosen", [](CameraStandIn&) {}, "没有相机照片"},
        {"unreadable file", [this](CameraStandIn& c) { c.setChosenImagePath(root_ + "/missing.png"); },
         "没有相机照片"},
        {"no camera",
         [](CameraStandIn& c) {
             // A picture is chosen here too, so only the missing camera can keep it from being
             // shown.
             c.setChosenImage(UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(4, 4)));
             c.setCameraAvailable(false);
         },
         "没有相机"},
    };
    for (const auto& c : cases) {
        auto& stand = CameraStandIn::sharedInstance();
        // The cases share one fixture, so the previous case's settings must be cleared by hand.
        stand.reset();
        c.set(stand);
        auto delegate = std::make_shared<RecordingDelegate>();
        auto camera = present(delegate);
        EXPECT_FALSE(camera->image()) << c.what;
        ASSERT_TRUE(camera->emptyLabel()) << c.what;
        EXPECT_TRUE(driver_.isVisible(*camera->emptyLabel())) << c.what;
        // rfind with position 0 matches only at the start, so the label may go on after the note.
        EXPECT_EQ(camera->emptyLabel()->text().rfind(c.note, 0), 0u) << c.what;
        EXPECT_FALSE(driver_.findViewWithText("使用照片")) << c.what;
        // There is no button to tap, so the action is called directly; it must neither report an
        // image nor close the screen, which 取消 still has to do.
        camera->usePhoto();  // nothing to use
        ASSERT_TRUE(driver_.tapText("取消")) << c.what;
        advance(1);
        EXPECT_TRUE(delegate->images.empty()) << c.what;
        EXPECT_EQ(delegate->cancels, 1) << c.what;
        EXPECT_FALSE(host_->presentedViewController()) << c.what;
    }
    // Relies on the "no camera" case being last, since its setting is still in force after the
    // loop.
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
}

TEST_F(CameraScreenTest, AScreenWhoseDelegateIsGoneDismissesItself) {
    CameraStandIn::sharedInstance().setChosenImage(
        UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(4, 4)));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto camera = present(delegate);
    // Drops the test's only reference, so RecordingDelegate cannot do the dismissing and the
    // picker has to.
    delegate.reset();
    ASSERT_TRUE(driver_.tapText("使用照片"));
    advance(1);
    EXPECT_FALSE(host_->presentedViewController());
}

}  // namespace
