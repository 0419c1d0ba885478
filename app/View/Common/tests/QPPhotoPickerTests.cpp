// The app's own photo picker driven through its screens: the album list and the grid with the
// library's albums and counts, selection up to the limit, the browser, the done button returning the
// photos in album order; and the navigation bar overlay of the browser.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CommonTestSupport.h"
#include "LayoutLint.h"
#include "NSFileManager.h"
#include "QPAlbumCell.h"
#include "QPAssetsLibraryManager.h"
#include "QPPhotoBrowserController.h"
#include "QPPhotoCell.h"
#include "QPPhotoManagerController.h"
#include "QPPhotoModel.h"
#include "QPPhotoPickerController.h"
#include "UIAlertController.h"
#include "UINavigationBar+AlphaBar.h"
#include "UINavigationController.h"
#include "WindowInputCommands.h"

namespace {

class QPPhotoPickerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QPAssetsLibraryManager::shareManager().setSelectAlbumID("");
        // Seeds the library (three photos in the camera roll, two in "Quillon"), then adds a video.
        ALAssetsLibrary().enumerateGroupsWithTypes(
            ALAssetsGroupAll, [](auto, bool*) {}, [](const NSError&) {});
        RunLoop::main().runUntilIdle();
        std::ofstream(std::filesystem::path(ALAssetsLibrary::libraryPath()) / "Quillon" / "clip.mov")
            << "video";
        host_ = std::make_shared<UIViewController>();
        // The container's view first: one loaded after its stack is set does not show its top screen.
        auto nav = std::make_shared<UINavigationController>();
        nav->view();
        nav->setViewControllers({host_}, false);
        setRootViewController(window_, nav);
        driver_.settle();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QPAssetsLibraryManager::shareManager().setSelectAlbumID("");
    }

    void openPicker(std::vector<std::string> ids, long limit) {
        picker_ = QPPhotoManagerController::showPickerWithSelectAssetIDs(
            std::move(ids), limit,
            [this](auto images, auto ids) { images_ = images, ids_ = ids, ++completions_; });
        host_->presentViewController(picker_, true);
        advance(1);
    }
    std::shared_ptr<QPPhotoPickerController> grid() { return picker_->pickerVc(); }
    // The grid's (or browser's) visible cells by item.
    std::vector<std::shared_ptr<QPPhotoCell>> cells(const std::shared_ptr<UICollectionView>& view) {
        std::vector<std::shared_ptr<QPPhotoCell>> result;
        for (const auto& cell : view->visibleCells())
            result.push_back(std::dynamic_pointer_cast<QPPhotoCell>(cell));
        std::sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
            return view->indexPathForCell(a.get())->item() < view->indexPathForCell(b.get())->item();
        });
        return result;
    }
    std::shared_ptr<QPPhotoBrowserController> browser() {
        return std::dynamic_pointer_cast<QPPhotoBrowserController>(driver_.topViewController());
    }

    std::shared_ptr<UIViewController> host_;
    std::shared_ptr<QPPhotoManagerController> picker_;
    std::vector<std::shared_ptr<UIImage>> images_;
    std::vector<std::string> ids_;
    int completions_ = 0;
};

TEST_F(QPPhotoPickerTest, OpensOnTheCameraRollWithTheAlbumListOneStepBack) {
    openPicker({}, 0);
    EXPECT_EQ(driver_.topViewController(), grid());
    EXPECT_EQ(driver_.topTitle(), "胶卷相机");
    ASSERT_EQ(cells(grid()->collectionView()).size(), 3u);
    EXPECT_EQ(grid()->compeletButton()->titleForState(UIControlStateNormal), "完成");
    EXPECT_FALSE(grid()->compeletButton()->isEnabled());
    EXPECT_FALSE(grid()->perViewButton()->isEnabled());

    ASSERT_TRUE(driver_.tapBack());
    advance(1);
    EXPECT_EQ(driver_.topTitle(), "相册");
    // Newest group last in the enumeration, first in the list; the count includes the video.
    auto albums = driver_.findViewsOfClass<QPAlbumCell>();
    ASSERT_EQ(albums.size(), 2u);
    std::sort(albums.begin(), albums.end(),
              [](auto& a, auto& b) { return a->frame().origin.y < b->frame().origin.y; });
    EXPECT_EQ(albums[0]->nameLab()->text(), "Quillon");
    EXPECT_EQ(albums[0]->countLab()->text(), "3");
    EXPECT_EQ(albums[1]->nameLab()->text(), "Camera Roll");
    EXPECT_EQ(albums[1]->countLab()->text(), "3");
    EXPECT_EQ(albums[0]->posterView()->frame(), (CGRect{{10, 10}, {66, 66}}));

    ASSERT_TRUE(driver_.tapText("Quillon"));
    advance(1);
    EXPECT_EQ(driver_.topViewController(), grid());
    EXPECT_EQ(driver_.topTitle(), "Quillon");
    EXPECT_EQ(cells(grid()->collectionView()).size(), 2u);  // photos only

    // The choice holds the next time the picker opens.
    driver_.tapText("取消");
    advance(1);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_EQ(completions_, 0);
    openPicker({}, 0);
    EXPECT_EQ(grid()->photos().size(), 2u);
}

TEST_F(QPPhotoPickerTest, SelectsUpToTheLimitAndDoneReturnsPhotosInAlbumOrder) {
    openPicker({}, 2);
    auto grid_cells = cells(grid()->collectionView());
    ASSERT_EQ(grid_cells.size(), 3u);
    ASSERT_TRUE(driver_.tap(grid_cells[2]->selectBtn()));
    ASSERT_TRUE(driver_.tap(grid_cells[0]->selectBtn()));
    EXPECT_TRUE(grid_cells[2]->selectBtn()->isSelected());
    EXPECT_EQ(grid()->compeletButton()->titleForState(UIControlStateNormal), "完成(2)");
    EXPECT_TRUE(grid()->perViewButton()->isEnabled());

    // A third photo over the limit: the alert, and nothing changes.
    ASSERT_TRUE(driver_.tap(grid_cells[1]->selectBtn()));
    auto alert = visibleAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "最多只能选择2张图片");
    ASSERT_TRUE(driver_.answerAlert("确定"));
    advance(1);
    EXPECT_FALSE(grid_cells[1]->selectBtn()->isSelected());
    EXPECT_FALSE(grid()->photos()[1]->isSelect());

    // Deselecting is always allowed.
    ASSERT_TRUE(driver_.tap(grid_cells[0]->selectBtn()));
    ASSERT_TRUE(driver_.tap(grid_cells[1]->selectBtn()));
    EXPECT_EQ(grid()->compeletButton()->titleForState(UIControlStateNormal), "完成(2)");

    ASSERT_TRUE(driver_.tap(grid()->compeletButton()));
    advance(1);
    ASSERT_EQ(completions_, 1);
    ASSERT_EQ(images_.size(), 2u);
    EXPECT_EQ(ids_, (std::vector<std::string>{grid()->photos()[1]->url(), grid()->photos()[2]->url()}));
    for (const auto& id : ids_) EXPECT_TRUE(isAssetsLibraryURL(id)) << id;
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(QPPhotoPickerTest, PreselectedIdentifiersAndTheBrowserShareTheGridsSelection) {
    std::vector<std::shared_ptr<QPPhotoModel>> roll;
    QPAssetsLibraryManager::shareManager().fetchPhotosWithHandle([&](auto list) { roll = list; });
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(roll.size(), 3u);
    openPicker({roll[0]->url(), roll[2]->url()}, 0);
    EXPECT_EQ(grid()->compeletButton()->titleForState(UIControlStateNormal), "完成(2)");
    EXPECT_TRUE(cells(grid()->collectionView())[2]->isSelected());

    // A tap on a photo opens the browser on every photo, at that photo.
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[1]->photoView()));
    advance(1);
    ASSERT_TRUE(browser());
    EXPECT_EQ(driver_.topTitle(), "2/3");
    EXPECT_FALSE(browser()->selectBtn()->isSelected());
    ASSERT_TRUE(overView(*picker_->navigationBar()));

    // Select this one, swipe on: the title and the check follow the page once it settles.
    ASSERT_TRUE(driver_.tap(browser()->selectBtn()));
    EXPECT_EQ(browser()->compeletButton()->titleForState(UIControlStateNormal), "完成(3)");
    // A finger drag of a whole page (a photo and the gap).
    browser()->collectionView()->dragBy({browser()->collectionView()->frame().size.width, 0});
    advance(1);
    EXPECT_EQ(driver_.topTitle(), "3/3");
    EXPECT_TRUE(browser()->selectBtn()->isSelected());
    ASSERT_TRUE(driver_.tap(browser()->selectBtn()));  // deselects the third

    // A tap on the page goes back to the grid, whose bar shows the new count and no overlay.
    ASSERT_TRUE(driver_.tap(browser()->collectionView()));
    advance(1);
    EXPECT_EQ(driver_.topViewController(), grid());
    EXPECT_FALSE(overView(*picker_->navigationBar()));
    EXPECT_EQ(grid()->compeletButton()->titleForState(UIControlStateNormal), "完成(2)");

    // The preview button opens the browser on the selected photos only, at the first.
    ASSERT_TRUE(driver_.tap(grid()->perViewButton()));
    advance(1);
    ASSERT_TRUE(browser());
    EXPECT_EQ(driver_.topTitle(), "1/2");
    ASSERT_TRUE(driver_.tap(browser()->compeletButton()));
    advance(1);
    ASSERT_EQ(completions_, 1);
    EXPECT_EQ(ids_, (std::vector<std::string>{roll[0]->url(), roll[1]->url()}));
    EXPECT_EQ(images_.size(), 2u);
}

// The grid, the browser and the count are one selection: what is ticked or unticked in the browser shows
// in the grid when it comes back, a check tapped there acts on what it shows, and done hands back exactly
// what is shown ticked.
TEST_F(QPPhotoPickerTest, TheGridShowsWhatTheBrowserChanged) {
    openPicker({}, 0);
    auto ticks = [&] {
        std::vector<bool> shown;
        for (const auto& cell : cells(grid()->collectionView()))
            shown.push_back(cell->selectBtn()->isSelected());
        return shown;
    };
    auto done = [&] { return grid()->compeletButton()->titleForState(UIControlStateNormal); };
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[0]->selectBtn()));
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[2]->selectBtn()));
    EXPECT_EQ(done(), "完成(2)");

    // In the browser on every photo: the second ticked, the third unticked.
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[1]->photoView()));
    advance(1);
    ASSERT_TRUE(browser());
    ASSERT_TRUE(driver_.tap(browser()->selectBtn()));
    browser()->collectionView()->dragBy({browser()->collectionView()->frame().size.width, 0});
    advance(1);
    ASSERT_EQ(driver_.topTitle(), "3/3");
    ASSERT_TRUE(driver_.tap(browser()->selectBtn()));
    EXPECT_EQ(browser()->compeletButton()->titleForState(UIControlStateNormal), "完成(2)");

    ASSERT_TRUE(driver_.tap(browser()->collectionView()));
    advance(1);
    ASSERT_EQ(driver_.topViewController(), grid());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(done(), "完成(2)");

    // The second photo's check in the grid: off, then on again, the count with it.
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[1]->selectBtn()));
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(done(), "完成(1)");
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[1]->selectBtn()));
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(done(), "完成(2)");

    ASSERT_TRUE(driver_.tap(grid()->compeletButton()));
    advance(1);
    ASSERT_EQ(completions_, 1);
    EXPECT_EQ(ids_, (std::vector<std::string>{grid()->photos()[0]->url(), grid()->photos()[1]->url()}));
    EXPECT_EQ(images_.size(), 2u);
}

TEST_F(QPPhotoPickerTest, BrowserOverReadyPicturesReturnsThoseStillSelected) {
    std::vector<std::shared_ptr<UIImage>> pictures;
    const std::vector<std::string> urls{"assets-library://a", "assets-library://b", "assets-library://c"};
    for (int i = 0; i < 3; ++i)
        pictures.push_back(UIImage::imageWithColor(UIColor::blackColor(), {10.0 + i, 10}));
    picker_ = QPPhotoManagerController::showBrowserWithImages(
        pictures, urls, 1, [this](auto images, auto ids) { images_ = images, ids_ = ids, ++completions_; });
    host_->presentViewController(picker_, true);
    advance(1);
    ASSERT_TRUE(browser());
    EXPECT_EQ(driver_.topTitle(), "2/3");
    EXPECT_TRUE(browser()->selectBtn()->isSelected());
    // A tap on the page does nothing: the browser is its container's only screen.
    driver_.tap(browser()->collectionView());
    advance(1);
    EXPECT_TRUE(browser());
    ASSERT_TRUE(driver_.tap(browser()->selectBtn()));
    ASSERT_TRUE(driver_.tap(browser()->compeletButton()));
    advance(1);
    ASSERT_EQ(completions_, 1);
    EXPECT_EQ(ids_, (std::vector<std::string>{urls[0], urls[2]}));
    EXPECT_EQ(images_, (std::vector<std::shared_ptr<UIImage>>{pictures[0], pictures[2]}));
}

TEST(UINavigationBarAlphaBarTest, OneOverlayUntilReleased) {
    auto bar = std::make_shared<UINavigationBar>(CGRect{{0, 20}, {375, 44}});
    qp_releast(*bar);  // without an overlay: only the background image is reset
    EXPECT_FALSE(overView(*bar));
    qp_setBackGroudColor(*bar, UIColor::redColor());
    auto first = overView(*bar);
    ASSERT_TRUE(first);
    EXPECT_EQ(bar->subviews().front(), first);
    EXPECT_EQ(first->frame(), (CGRect{{0, -20}, {UIScreen::mainScreen().bounds().size.width, 64}}));
    const auto blue = UIColor::blueColor();
    qp_setBackGroudColor(*bar, blue);
    EXPECT_EQ(overView(*bar), first);
    EXPECT_EQ(first->backgroundColor(), blue);
    EXPECT_TRUE(bar->backgroundImage());
    qp_releast(*bar);
    EXPECT_FALSE(overView(*bar));
    EXPECT_FALSE(first->superview());
    EXPECT_FALSE(bar->backgroundImage());
}

}  // namespace

TEST_F(QPPhotoPickerTest, EscapeClosesThePickerAsCancelStepsBackFromTheBrowserAndClosesABrowserAlone) {
    // On the grid: as "取消", the whole picker goes without the completion.
    openPicker({}, 0);
    ASSERT_TRUE(WindowInputCommands::goBack());
    advance(1);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_EQ(completions_, 0);

    // A browser opened from the grid: back to the grid, the picker stays.
    openPicker({}, 0);
    ASSERT_TRUE(driver_.tap(cells(grid()->collectionView())[0]->photoView()));
    advance(1);
    ASSERT_TRUE(browser());
    ASSERT_TRUE(WindowInputCommands::goBack());
    advance(1);
    EXPECT_EQ(driver_.topViewController(), grid());
    EXPECT_EQ(host_->presentedViewController(), picker_);
    driver_.tapText("取消");
    advance(1);

    // A browser of ready pictures on its own: a tap on the page does nothing, Escape closes it without
    // the completion (the pictures stay as they were), as a cancelled browser.
    picker_ = QPPhotoManagerController::showBrowserWithImages(
        {UIImage::imageWithColor(UIColor::blackColor(), {10, 10})}, {"assets-library://a"}, 0,
        [this](auto images, auto ids) { images_ = images, ids_ = ids, ++completions_; });
    host_->presentViewController(picker_, true);
    advance(1);
    ASSERT_TRUE(browser());
    browser()->tapAction();
    advance(1);
    EXPECT_EQ(host_->presentedViewController(), picker_);
    ASSERT_TRUE(WindowInputCommands::goBack());
    advance(1);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_EQ(completions_, 0);
}

// The browser hides the screen it was opened over: its pages lie on opaque black across the whole
// of its view. The picker's bar buttons take the bar's white tint.
TEST_F(QPPhotoPickerTest, TheBrowserIsOpaqueAndTheBarButtonsAreWhite) {
    openPicker({}, 0);
    auto cancel = std::dynamic_pointer_cast<UIButton>(driver_.findView([](UIView& view) {
        auto button = dynamic_cast<UIButton*>(&view);
        return button && button->titleForState(UIControlStateNormal).value_or("") == "取消";
    }));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(*cancel->titleColorForState(UIControlStateNormal), *UIColor::whiteColor());
    ASSERT_TRUE(driver_.tap(cancel));
    advance(1);
    ASSERT_EQ(host_->presentedViewController(), nullptr);

    picker_ = QPPhotoManagerController::showBrowserWithImages(
        {UIImage::imageWithColor(UIColor::redColor(), {10, 10})}, {"assets-library://a"}, 0,
        [this](auto images, auto ids) { images_ = images, ids_ = ids, ++completions_; });
    host_->presentViewController(picker_, true);
    advance(1);
    ASSERT_TRUE(browser());
    const auto& pager = browser()->collectionView();
    ASSERT_TRUE(pager->backgroundColor());
    EXPECT_EQ(*pager->backgroundColor(), *UIColor::blackColor());
    const CGRect covered = pager->convertRectToScreen(pager->bounds());
    const CGRect screen = browser()->view()->convertRectToScreen(browser()->view()->bounds());
    EXPECT_LE(covered.origin.x, screen.origin.x);
    EXPECT_LE(covered.origin.y, screen.origin.y);
    EXPECT_GE(CGRectGetMaxX(covered), CGRectGetMaxX(screen));
    EXPECT_GE(CGRectGetMaxY(covered), CGRectGetMaxY(screen));
}

// Each screen of the picker owns the whole screen, its bar included: nothing of the screen it was opened
// over (a title in the bar, a "+" at the bottom) shows through to mix with its own texts; the layout lint
// finds nothing on any of them.
TEST_F(QPPhotoPickerTest, EachScreenHidesTheScreenItWasOpenedOver) {
    host_->setTitle("产品建议");
    auto plus = UIButton::create();
    plus->setTitle("+", UIControlStateNormal);
    plus->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    // Right under the done button of the picker's bottom bar.
    const CGSize area = host_->view()->bounds().size;
    plus->setFrame({{area.width - 87, area.height - 46}, {73, 36}});
    host_->view()->addSubview(plus);
    driver_.settle();

    auto openBrowserAlone = [&] {
        picker_ = QPPhotoManagerController::showBrowserWithImages(
            {UIImage::imageWithColor(UIColor::redColor(), {10, 10}),
             UIImage::imageWithColor(UIColor::blueColor(), {10, 10})},
            {"assets-library://a", "assets-library://b"}, 0, [](auto, auto) {});
        host_->presentViewController(picker_, true);
        advance(1);
    };
    struct {
        const char* screen;
        std::function<void()> open;
    } cases[] = {
        {"the grid", [&] { openPicker({}, 1); }},
        {"the album list",
         [&] {
             openPicker({}, 1);
             driver_.tapBack();
             advance(1);
         }},
        {"the browser over the grid",
         [&] {
             openPicker({}, 1);
             driver_.tap(cells(grid()->collectionView())[0]->photoView());
             advance(1);
         }},
        {"the browser alone", openBrowserAlone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.open();
        driver_.settle();
        ASSERT_EQ(host_->presentedViewController(), picker_);
        for (const auto& finding : lintKeyWindow()) ADD_FAILURE() << finding.text();
        picker_->dismissViewControllerAnimated(false);
        advance(1);
        ASSERT_EQ(host_->presentedViewController(), nullptr);
    }
}

// The limit notice says something and has one button that only closes it: Escape closes it, leaving the
// picker and its selection as they were, and a second Escape closes the picker (before, the notice
// answered Escape and stayed, and nothing Escape or back did could leave it).
TEST_F(QPPhotoPickerTest, EscapeClosesTheLimitNoticeAndThenThePicker) {
    openPicker({}, 1);
    auto grid_cells = cells(grid()->collectionView());
    ASSERT_GE(grid_cells.size(), 2u);
    ASSERT_TRUE(driver_.tap(grid_cells[0]->selectBtn()));
    ASSERT_TRUE(driver_.tap(grid_cells[1]->selectBtn()));
    ASSERT_TRUE(visibleAlertController());
    ASSERT_TRUE(WindowInputCommands::goBack());
    advance(1);
    EXPECT_FALSE(visibleAlertController());
    EXPECT_EQ(driver_.topViewController(), grid());
    EXPECT_TRUE(grid_cells[0]->selectBtn()->isSelected());
    EXPECT_FALSE(grid_cells[1]->selectBtn()->isSelected());
    ASSERT_TRUE(WindowInputCommands::goBack());
    advance(1);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_EQ(completions_, 0);
}
