// The picture row: its geometry, and the two lists kept in step through camera photos, the picker's
// and the browser's results and deletions, with the limit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "ALAssetsLibrary.h"
#include "AppTest.h"
#include "CameraStandIn.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "UIAlertView.h"
#include "UIGraphics.h"
#include "UIImageView.h"
#include "UIWindow.h"
#include "ZBPictureSelectView.h"

namespace {

// Draws an opaque bitmap at scale 1, so its size in points is also its size in pixels and a test
// can later recognise a picture by its width. Each begin needs its end, because image contexts
// form a stack and one left open would stay current for later drawing.
std::shared_ptr<UIImage> picture(int width, int height) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 0.9, 0.4, 0.3, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, width, height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class ZBPictureSelectViewTest : public AppTest {
protected:
    // The row gets its width before it joins the host, and every cell size expected below follows
    // from that 375.
    void SetUp() override {
        AppTest::SetUp();
        host_ = UIView::create({{0, 0}, {375, 667}});
        row_ = ZBPictureSelectView::create();
        row_->setMaxWidth(375);
        host_->addSubview(row_);
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        if (auto alert = UIAlertView::visibleAlertView()) alert->tapButtonWithTitle("确定");
        // The add button's menu brings its own window: it must not catch the next test's taps.
        for (auto& window : UIWindow::visibleWindows()) window->setHidden(true);
        RunLoop::main().runUntilIdle();
        CameraStandIn::sharedInstance().reset();
        ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusAuthorized);
        AppTest::TearDown();
    }
    // A picture from the camera screen, saved into the library first. The row has no host screen here:
    // the camera screen's answer comes straight to its delegate call.
    void useCameraPicture(const std::shared_ptr<UIImage>& image) {
        // The picker is only an argument for the delegate call. Saving the picture finishes
        // through the main run loop, so the lists may be read only after the loop has gone idle.
        auto camera = std::make_shared<UIImagePickerController>();
        row_->imagePickerControllerDidFinishPickingMediaWithInfo(*camera, {image});
        RunLoop::main().runUntilIdle();
    }
    void takePhoto() { useCameraPicture(picture(40, 30)); }
    // Finds the button by its accessibility identifier among the direct subviews. A null result is
    // how the tests see that the row offers no further picture.
    std::shared_ptr<UIButton> addButton() const {
        for (const auto& view : row_->subviews())
            if (view->accessibilityIdentifier() == "add_normal")
                return std::dynamic_pointer_cast<UIButton>(view);
        return nullptr;
    }
    std::shared_ptr<UIView> host_;
    std::shared_ptr<ZBPictureSelectView> row_;
};

TEST_F(ZBPictureSelectViewTest, GeometryByPictureCount) {
    // The 52 points are two margins of 14 and three gaps of 8, which leaves 323 points for four
    // cells.
    const CGFloat S = (375 - 52) / 4.0;  // 80.75
    EXPECT_DOUBLE_EQ(row_->thumbnailSide(), S);
    struct Row {
        int count;
        CGFloat height;
        bool add;
    };
    // The add button takes a cell too. Three pictures and the button fill one line of four, 94.75
    // high; four pictures make five cells and two lines, 189.5; eight make nine cells and three
    // lines, 284.25. Nine pictures also need three lines, but without the button the row is 14
    // higher, 298.25.
    const Row rows[] = {
        {0, S + 14, true},       {3, S + 14, true},
        {4, 2 * (S + 14), true},                                 // the add button starts the second line
        {8, 3 * (S + 14), true}, {9, 3 * (S + 14) + 14, false},  // at the limit: no add button
    };
    for (const auto& r : rows) {
        // The same row serves every case, so the counts hold only if each result replaces the one
        // before. Both vectors must have the same length, since a picture and its URL are matched
        // by position.
        std::vector<std::shared_ptr<UIImage>> images(r.count, picture(10, 10));
        std::vector<std::string> ids(r.count, "assets-library://asset/asset.PNG?id=X&ext=PNG");
        row_->selectionDidFinish(images, ids);
        EXPECT_DOUBLE_EQ(row_->frame().size.height, r.height) << r.count;
        EXPECT_EQ(addButton() != nullptr, r.add) << r.count;
        // Cells count from 0, so the cell with the number of pictures as its index is the first
        // free one. With 4 pictures that is cell 4, at the start of the second line.
        if (r.add) {
            EXPECT_EQ(addButton()->frame(), row_->cellFrame(r.count)) << r.count;
        }
    }
    EXPECT_EQ(row_->cellFrame(4).origin.y, 14 + S + 8);
    EXPECT_EQ(row_->cellFrame(0), (CGRect{{14, 14}, {S, S}}));
}

// A picture of any shape shows as the square thumbnail of its cell, inside the row's margins.
TEST_F(ZBPictureSelectViewTest, APictureFillsItsSquareCell) {
    // One picture is wider than its cell's shape and one is taller, so stretching the cell to
    // either shape would show up.
    row_->selectionDidFinish(
        {picture(1200, 900), picture(300, 800)},
        {"assets-library://asset/asset.PNG?id=A&ext=PNG", "assets-library://asset/asset.PNG?id=B&ext=PNG"});
    row_->layoutIfNeeded();
    // A thumbnail carries its picture's index as its tag. The identifier test keeps the add button
    // from being taken for a thumbnail should its tag match.
    for (long index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        std::shared_ptr<UIButton> thumbnail;
        for (const auto& view : row_->subviews())
            if (view->tag() == index && view->accessibilityIdentifier() != "add_normal")
                thumbnail = std::dynamic_pointer_cast<UIButton>(view);
        ASSERT_TRUE(thumbnail);
        // The button places its image view during its own layout, so that pass has to run before
        // the image view is measured.
        thumbnail->layoutIfNeeded();
        const CGRect cell = row_->cellFrame(index);
        EXPECT_EQ(thumbnail->frame(), cell);
        // The image view's bounds are converted to the row's coordinates, because the cell frame
        // is given in those and the image view lies one level deeper.
        const CGRect shown =
            thumbnail->imageView()->convertRectToView(thumbnail->imageView()->bounds(), row_);
        EXPECT_NEAR(shown.origin.x, cell.origin.x, 0.5);
        EXPECT_NEAR(shown.origin.y, cell.origin.y, 0.5);
        EXPECT_NEAR(shown.size.width, cell.size.width, 0.5);
        EXPECT_NEAR(shown.size.height, cell.size.height, 0.5);
    }
}

TEST_F(ZBPictureSelectViewTest, CameraPhotoSavedThenAppendedWithItsUrlAndDeletesKeepListsInStep) {
    // The callback is expected once for each saved photo and once for a real deletion, which gives
    // 2 and then 3.
    int changes = 0;
    row_->setCompleteSelectPicture([&] { ++changes; });
    takePhoto();
    takePhoto();
    ASSERT_EQ(row_->photos().size(), 2u);
    ASSERT_EQ(row_->photoUrls().size(), 2u);
    EXPECT_EQ(changes, 2);
    for (const auto& url : row_->photoUrls()) EXPECT_TRUE(isAssetsLibraryURL(url)) << url;
    // Both photos have the same pixels, yet each one is stored as an asset of its own.
    EXPECT_NE(row_->photoUrls()[0], row_->photoUrls()[1]);

    // The URL really names the stored photo.
    std::shared_ptr<ALAsset> stored;
    // The answer arrives through the block, which writes to a local by reference, so the run loop
    // is drained before the result is read.
    ALAssetsLibrary().assetForURL(
        row_->photoUrls()[1], [&](auto asset) { stored = asset; }, nullptr);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(stored);

    // Taken as a copy, because the deletion moves this URL from index 1 to index 0.
    const std::string kept = row_->photoUrls()[1];
    row_->deletePicture(0);
    ASSERT_EQ(row_->photos().size(), 1u);
    ASSERT_EQ(row_->photoUrls().size(), 1u);
    EXPECT_EQ(row_->photoUrls()[0], kept);
    EXPECT_EQ(changes, 3);
    row_->deletePicture(5);  // a stale badge changes nothing
    EXPECT_EQ(row_->photos().size(), 1u);
}

TEST_F(ZBPictureSelectViewTest, PickerAndBrowserResultsReplaceBothLists) {
    // The camera photo is there to be replaced: if the picker's result were appended, the row
    // would hold four URLs instead of three.
    takePhoto();
    const std::vector<std::string> ids{"assets-library://a", "assets-library://b", "assets-library://c"};
    row_->selectionDidFinish({picture(10, 10), picture(20, 20), picture(30, 30)}, ids);
    EXPECT_EQ(row_->photoUrls(), ids);
    // The browser returns the pictures still selected, in order: picture 2 was deselected.
    row_->selectionDidFinish({row_->photos()[0], row_->photos()[2]}, {ids[0], ids[2]});
    ASSERT_EQ(row_->photos().size(), 2u);
    // The widths 10, 20 and 30 tell the pictures apart. Width 30 at index 1, next to the third
    // URL, shows that both lists lost the same entry.
    EXPECT_EQ(row_->photos()[1]->size().width, 30);
    EXPECT_EQ(row_->photoUrls()[1], ids[2]);
    // A picture the library could not read leaves with its URL.
    row_->selectionDidFinish({picture(10, 10), nullptr}, {ids[0], ids[1]});
    EXPECT_EQ(row_->photoUrls(), std::vector<std::string>{ids[0]});

    // Moving the row to another superview empties it.
    UIView::create()->addSubview(row_);
    // The new superview is a temporary, but the fixture still owns the row, so its lists can be
    // read here.
    EXPECT_TRUE(row_->photos().empty());
    EXPECT_TRUE(row_->photoUrls().empty());
}

TEST_F(ZBPictureSelectViewTest, LimitTakesEffectAtTheAddButtonAndDropsAPhotoOverIt) {
    row_->setMaxPhotosNumber(3);
    EXPECT_EQ(row_->maxPictures(), 9);  // not before the add button is tapped
    ASSERT_TRUE(addButton());
    // Sending the control event runs the button's action without a touch. This is the moment the
    // stored limit of 3 replaces the 9 in force until then.
    addButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(row_->maxPictures(), 3);
    // Three photos reach the limit exactly, so the third is still accepted and only then does the
    // add button go away.
    takePhoto();
    takePhoto();
    takePhoto();
    EXPECT_EQ(row_->photos().size(), 3u);
    EXPECT_FALSE(addButton());

    // A camera photo arriving at the limit is dropped with the alert.
    useCameraPicture(picture(5, 5));
    EXPECT_EQ(row_->photos().size(), 3u);
    auto alert = UIAlertView::visibleAlertView();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), "最多支持3张图片");
}

TEST_F(ZBPictureSelectViewTest, RefusalsExplainThemselves) {
    // The first function sets up the obstacle, the second presses the button that runs into it,
    // and the message is the full text the alert must show.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> act;
        const char* message;
    };
    const Case cases[] = {
        {"no camera", [] { CameraStandIn::sharedInstance().setCameraAvailable(false); },
         [this] { row_->cameraButtonTapped(); }, "设备不支持拍照"},
        {"camera denied",
         [] { CameraStandIn::sharedInstance().setAuthorizationStatus(AVAuthorizationStatusDenied); },
         [this] { row_->cameraButtonTapped(); },
         "请在iPhone的\"设置－隐私－相机\"选项中，允许Quillon访问你的相机"},
        {"library denied", [] { ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusDenied); },
         [this] { EXPECT_FALSE(row_->albumButtonTapped()); },
         "请在iPhone的\"设置－隐私－照片\"选项中，允许Quillon访问你的手机相册"},
    };
    // Each round closes its alert and restores both permissions, so the next case meets only its
    // own obstacle. An absent camera left over from the first case, for example, could hide the
    // denied access of the second.
    for (const auto& c : cases) {
        c.set();
        c.act();
        RunLoop::main().runUntilIdle();
        auto alert = UIAlertView::visibleAlertView();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->title().value_or(""), "提示") << c.what;
        EXPECT_EQ(alert->message().value_or(""), c.message) << c.what;
        alert->tapButtonWithTitle("确定");
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(row_->photos().empty()) << c.what;
        CameraStandIn::sharedInstance().reset();
        ALAssetsLibrary::setAuthorizationStatus(ALAuthorizationStatusAuthorized);
    }
    // With the permission restored, the same call that returned false above now returns true.
    EXPECT_TRUE(row_->albumButtonTapped());
}

}  // namespace
