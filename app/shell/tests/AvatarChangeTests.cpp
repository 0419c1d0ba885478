// A new profile photo, end to end against the demo service: picked on the profile, uploaded to the avatar
// store, set as the account's avatar, and shown by the me tab's header and the profile, also after the app
// is started again on the same container.
#include <filesystem>
#include <fstream>

#include "ALAssetsLibrary.h"
#include "PhotoAlbumMultiPicker.h"
#include "ShellTestSupport.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "ZBMeHeaderView.h"
#include "ZBMeViewController.h"
#include "ZBProfileViewController.h"
#include "ZBTabBarController.h"

namespace {

// A colour that no picture of the me tab or the profile has.
constexpr int photoRed = 40, photoGreen = 170, photoBlue = 90;

class AvatarChangeTest : public ShellFixture {
protected:
    // The one photo of the library: a plain square of the colour above.
    void savePhoto() {
        const auto folder =
            std::filesystem::path(ALAssetsLibrary::libraryPath()) / ALAssetsLibrarySavedPhotosFolder;
        std::filesystem::create_directories(folder);
        const Bytes png = UIImagePNGRepresentation(UIImage::imageWithColor(
            UIColor::colorWithRGB(photoRed, photoGreen, photoBlue), CGSize{300, 300}));
        std::ofstream(folder / "IMG_0001.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Whether the middle of the picture has the photo's colour (within what JPEG keeps of it).
    static bool showsThePhoto(const std::shared_ptr<UIImage>& image) {
        if (!image || !image->CGImage()) return false;
        std::uint8_t rgba[4] = {};
        image->CGImage()->pixelAt(image->CGImage()->width() / 2, image->CGImage()->height() / 2, rgba);
        return std::abs(rgba[0] - photoRed) <= 8 && std::abs(rgba[1] - photoGreen) <= 8 &&
               std::abs(rgba[2] - photoBlue) <= 8;
    }

    std::shared_ptr<UINavigationController> meStack(const std::shared_ptr<AppDelegate>& delegate) {
        driver_.tapTab(2);
        return std::dynamic_pointer_cast<UINavigationController>(
            delegate->tabBarController()->selectedViewController());
    }
    std::shared_ptr<ZBMeViewController> meTab(const std::shared_ptr<AppDelegate>& delegate) {
        auto stack = meStack(delegate);
        return stack ? std::dynamic_pointer_cast<ZBMeViewController>(stack->viewControllers().front())
                     : nullptr;
    }
    // The me tab's header avatar, once it shows the photo.
    bool meHeaderShowsThePhoto(const std::shared_ptr<ZBMeViewController>& me) {
        return waitFor([&] {
            driver_.pass(0.1);
            return showsThePhoto(
                me->meHeaderView()->avatarButton()->backgroundImageForState(UIControlStateNormal));
        });
    }
    // Opens the profile from the me tab's header avatar (sent to the button: a first-use guide may lie
    // over the tab).
    std::shared_ptr<ZBProfileViewController> openProfile(const std::shared_ptr<ZBMeViewController>& me) {
        me->meHeaderView()->avatarButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        std::shared_ptr<ZBProfileViewController> profile;
        waitFor([&] {
            driver_.pass(0.1);
            profile = std::dynamic_pointer_cast<ZBProfileViewController>(
                me->navigationController()->topViewController());
            return profile != nullptr;
        });
        return profile;
    }
    std::shared_ptr<UIImageView> profileAvatar() {
        return std::dynamic_pointer_cast<UIImageView>(
            driver_.findViewWithAccessibilityIdentifier("profileAvatar"));
    }
};

TEST_F(AvatarChangeTest, ANewPhotoShowsOnTheMeTabAndTheProfileAlsoAfterARestart) {
    savePhoto();
    auto delegate = launch();
    ASSERT_TRUE(signInOnLoginScreen());
    auto me = meTab(delegate);
    ASSERT_TRUE(me);
    const std::string before = AuthorizationCenter::defaultCenter().account()->avatar();
    auto profile = openProfile(me);
    ASSERT_TRUE(profile);

    // 我的头像 → the photo → 完成.
    profile->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    driver_.settle();
    auto picker = std::dynamic_pointer_cast<PhotoAlbumMultiPicker>(profile->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitFor([&] { return !picker->assets().empty(); }));
    ASSERT_TRUE(picker->toggleAssetAtIndex(0));
    picker->finish();
    ASSERT_TRUE(waitFor([&] {
        driver_.pass(0.1);  // the picker leaves with an animation
        return AuthorizationCenter::defaultCenter().account()->avatar() != before &&
               !profile->presentedViewController();
    }));
    // The account's avatar is on the service's avatar store, with the image-scaling tag.
    const std::string avatar = AuthorizationCenter::defaultCenter().account()->avatar();
    const std::string store = demo().baseURL() + "/avatar/";
    EXPECT_EQ(avatar.rfind(store, 0), 0u) << avatar;
    EXPECT_NE(avatar.find("@base@tag=imgScale&w=100?" + store), std::string::npos) << avatar;

    // The profile shows the picture loaded from there, not the picked one it holds as the placeholder.
    ASSERT_TRUE(showsThePhoto(profile->imageHolder()));
    EXPECT_TRUE(waitFor([&] {
        driver_.pass(0.1);
        auto view = profileAvatar();
        return view && view->image() != profile->imageHolder() && showsThePhoto(view->image());
    }));
    me->navigationController()->popViewControllerAnimated(false);
    driver_.settle();
    EXPECT_TRUE(meHeaderShowsThePhoto(me));

    // Started again on the same container and service: the automatic sign-in's account information
    // brings the new avatar. The screens are opened once it has come: the sign-in's answer replaces the
    // stored account before the account information fills the avatar in again, and a screen built in
    // between draws the default until it is built again.
    UIApplication::sharedApplication().terminate();
    resetApp();
    demo().clearRequests();
    delegate = launch();
    EXPECT_TRUE(waitFor([&] {
        auto account = AuthorizationCenter::defaultCenter().account();
        return requestsTo("/mapi/v1/user-center/account-info") > 0 && account && account->avatar() == avatar;
    }));
    me = meTab(delegate);
    ASSERT_TRUE(me);
    EXPECT_TRUE(meHeaderShowsThePhoto(me));
    profile = openProfile(me);
    ASSERT_TRUE(profile);
    EXPECT_TRUE(waitFor([&] {
        driver_.pass(0.1);
        auto view = profileAvatar();
        return view && showsThePhoto(view->image());
    }));
}

}  // namespace
