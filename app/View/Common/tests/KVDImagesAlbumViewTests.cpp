// The full-screen viewer over library photos: opening at a start page, paging, zoom by double tap,
// closing on a single tap, keeping pages for an equal list, and saving a picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "ALAssetsLibrary.h"
#include "AppTest.h"
#include "Dispatch.h"
#include "KVDImagesAlbumView.h"
#include "KVDZoomingContentView.h"
#include "NSFileManager.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoModel.h"
#include "ScreenDriver.h"
#include "UIActionSheet.h"
#include "UIScreen.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {

class KVDImagesAlbumViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        KVDZoomingContentView::resetDoubleTapStateForTesting();
        QPAssetsLibraryManager::shareManager().setSelectAlbumID("");
        // The seeded library: three camera-roll photos and two album photos, five URLs in all.
        auto& manager = QPAssetsLibraryManager::shareManager();
        manager.fetchPhotosWithHandle([this](auto photos) { rollPhotos_ = photos; });
        RunLoop::main().runUntilIdle();
        std::vector<std::shared_ptr<QPAlbumModel>> albums;
        manager.fetchAlbumListWithHandle([&](auto list) { albums = list; });
        RunLoop::main().runUntilIdle();
        for (const auto& photo : rollPhotos_) urls_.push_back(photo->url());
        for (const auto& album : albums) {
            if (album->name() == ALAssetsLibrarySavedPhotosFolder) continue;
            manager.setSelectAlbumID(album->ID());
            manager.fetchPhotosWithHandle([this](auto photos) { albumPhotos_ = photos; });
            RunLoop::main().runUntilIdle();
        }
        manager.setSelectAlbumID("");
        for (const auto& photo : albumPhotos_) urls_.push_back(photo->url());
        ASSERT_EQ(urls_.size(), 5u);

        window_ = UIWindow::create(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        KVDZoomingContentView::resetDoubleTapStateForTesting();
        window_.reset();
        AppTest::TearDown();
    }
    // Opens the viewer as the screens do.
    void open(const std::shared_ptr<KVDImagesAlbumView>& viewer, long index) {
        viewer->setImages(urls_);
        viewer->rootScrollView()->setContentOffset({index * W, 0}, false);
        viewer->setCurrentIndex(index);
        window_->addSubview(viewer);
        RunLoop::main().runUntilIdle();
    }
    static constexpr CGFloat W = 375;
    static constexpr CGFloat H = 667;
    std::vector<std::shared_ptr<QPPhotoModel>> rollPhotos_, albumPhotos_;
    std::vector<std::string> urls_;
};

TEST_F(KVDImagesAlbumViewTest, OpensAtStartPageFitsPicturesAndPages) {
    auto viewer = KVDImagesAlbumView::create({{0, 0}, {W, H}});
    open(viewer, 1);
    EXPECT_EQ(viewer->indexLabel()->text(), "2/5");
    EXPECT_EQ(viewer->rootScrollView()->contentSize().width, 5 * W);
    EXPECT_EQ(viewer->rootScrollView()->subviews().size(), 5u);
    EXPECT_EQ(viewer->rootScrollView()->contentOffset().x, W);

    // Camera roll photo 1 is 640 × 480: full width, centred vertically.
    auto wide = viewer->pageAtIndex(0)->imageView();
    ASSERT_TRUE(wide->image());
    EXPECT_NEAR(wide->frame().size.height, 480 * W / 640, 0.01);
    EXPECT_NEAR(wide->frame().origin.y, (H - 480 * W / 640) / 2, 0.01);
    // The album's 450 × 800 photo (a 144 × 256 thumbnail) fitted to the width is about as tall as the
    // screen; the page scrolls over its full height.
    auto tall = viewer->pageAtIndex(4)->imageView();
    ASSERT_TRUE(tall->image());
    const CGFloat fitted = 256 * W / 144;
    EXPECT_NEAR(tall->frame().size.height, fitted, 0.01);
    EXPECT_NEAR(tall->frame().origin.y, fitted >= H ? 0 : (H - fitted) / 2, 0.01);
    EXPECT_NEAR(viewer->pageAtIndex(4)->contentSize().height, fitted, 0.01);

    // A swipe to the next page: the label follows and the page left behind is zoomed out.
    viewer->pageAtIndex(1)->doubleTap();
    EXPECT_EQ(viewer->pageAtIndex(1)->zoomScale(), 2);
    viewer->rootScrollView()->setContentOffset({2 * W, 0}, false);
    viewer->scrollViewDidEndDecelerating(*viewer->rootScrollView());
    EXPECT_EQ(viewer->indexLabel()->text(), "3/5");
    EXPECT_EQ(viewer->pageAtIndex(1)->zoomScale(), 1);
    // A swipe that settles on the same page changes nothing.
    viewer->pageAtIndex(2)->setZoomScale(1.5);
    viewer->scrollViewDidEndDecelerating(*viewer->rootScrollView());
    EXPECT_EQ(viewer->pageAtIndex(2)->zoomScale(), 1.5);
    EXPECT_EQ(viewer->currentIndex(), 2);
}

TEST_F(KVDImagesAlbumViewTest, DoubleTapTogglesBetweenOneAndTwoWithOneSharedFlag) {
    auto viewer = KVDImagesAlbumView::create({{0, 0}, {W, H}});
    open(viewer, 0);
    auto first = viewer->pageAtIndex(0);
    first->doubleTap();
    EXPECT_EQ(first->zoomScale(), 2);  // 4 asked, limited to the maximum
    first->doubleTap();
    EXPECT_EQ(first->zoomScale(), 1);

    first->doubleTap();
    auto second = viewer->pageAtIndex(1);
    second->doubleTap();  // the shared flag says "zoomed in": this one zooms out
    EXPECT_EQ(second->zoomScale(), 1);
    second->doubleTap();
    EXPECT_EQ(second->zoomScale(), 2);
}

TEST_F(KVDImagesAlbumViewTest, SingleTapClosesResettingZoomsAndEqualListKeepsPages) {
    auto viewer = KVDImagesAlbumView::create({{0, 0}, {W, H}});
    open(viewer, 3);
    EXPECT_EQ(viewer->indexLabel()->text(), "4/5");
    viewer->pageAtIndex(3)->doubleTap();
    auto page = viewer->pageAtIndex(3);
    page->dismiss();
    EXPECT_EQ(viewer->superview(), nullptr);
    EXPECT_EQ(page->zoomScale(), 1);

    // Reopening with an equal list (a new vector of the same texts) keeps the pages and pictures.
    const auto picture = page->imageView()->image();
    std::vector<std::string> same(urls_.begin(), urls_.end());
    viewer->setImages(same);
    EXPECT_EQ(viewer->pageAtIndex(3), page);
    EXPECT_EQ(page->imageView()->image(), picture);

    viewer->setImages({});
    EXPECT_TRUE(viewer->rootScrollView()->subviews().empty());
    EXPECT_EQ(viewer->rootScrollView()->contentSize().width, 0);
    viewer->setCurrentIndex(0);
    EXPECT_EQ(viewer->indexLabel()->text(), "1/0");
}

TEST_F(KVDImagesAlbumViewTest, FingerGesturesZoomCloseAndOfferSaving) {
    ScopedManualClock clock;
    auto controller = std::make_shared<UIViewController>();
    setRootViewController(window_, controller);
    auto viewer = KVDImagesAlbumView::create({{0, 0}, {W, H}});
    open(viewer, 0);
    ScreenDriver driver;
    driver.settle();
    auto page = viewer->pageAtIndex(0);
    ASSERT_TRUE(driver.doubleTap(page));
    clock.advance(1);
    EXPECT_EQ(page->zoomScale(), 2);
    EXPECT_EQ(viewer->superview(), window_) << "a double tap never closes the viewer";
    ASSERT_TRUE(driver.doubleTap(page));
    clock.advance(1);
    EXPECT_EQ(page->zoomScale(), 1);

    ASSERT_TRUE(driver.longPress(page->imageView()));
    clock.advance(1);
    auto sheet = UIActionSheet::visibleActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->tapButtonWithTitle("取消"));
    clock.advance(1);

    ASSERT_TRUE(driver.tap(page));
    clock.advance(1);
    EXPECT_EQ(viewer->superview(), nullptr);
}

TEST_F(KVDImagesAlbumViewTest, SavingPutsThePictureAsShownIntoSavedPhotos) {
    auto controller = std::make_shared<UIViewController>();
    setRootViewController(window_, controller);
    auto viewer = KVDImagesAlbumView::create({{0, 0}, {W, H}});
    open(viewer, 0);
    auto page = viewer->pageAtIndex(0);
    page->save(false);  // a press that is not beginning does nothing
    EXPECT_EQ(UIActionSheet::visibleActionSheet(), nullptr);
    page->save(true);
    RunLoop::main().runUntilIdle();
    auto sheet = UIActionSheet::visibleActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title().value_or(""), "保存到相册");
    EXPECT_TRUE(sheet->tapButtonWithTitle("保存"));
    RunLoop::main().runUntilIdle();

    std::vector<std::shared_ptr<QPPhotoModel>> roll;
    QPAssetsLibraryManager::shareManager().fetchPhotosWithHandle([&](auto photos) { roll = photos; });
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(roll.size(), 4u);
    // The page shows the library's aspect-ratio thumbnail, and that is what was saved.
    const auto saved =
        QPAssetsLibraryManager::shareManager().fetchullResolutionImageWithAsset(roll.back()->alAsset());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size().width, page->imageView()->image()->size().width);
}

}  // namespace
