#pragma once
// ZBAdvertisementView: the splash advertisement's screen part: the image full screen in a window of its
// own at alert level, with a skip button over a dimmed patch in the top right corner. Taps on the image
// or the button go to the owner (ZBAdvertisementService, which keeps the count-down and what a tap opens).
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIView.h"
#include "UIWindow.h"

class ZBAdvertisementView : public std::enable_shared_from_this<ZBAdvertisementView> {
public:
    // `fromImage`: the image was tapped (true) or the skip button (false).
    using TapHandler = std::function<void(bool fromImage)>;

    // Shows the image at once, the button reading `skipTitle`.
    static std::shared_ptr<ZBAdvertisementView> show(const std::shared_ptr<UIImage>& image,
                                                     const std::string& skipTitle, TapHandler onTap);

    void setSkipTitle(const std::string& title);
    // Fades the image out while it grows to twice its size, then takes everything away and calls `done`.
    void closeWithAnimation(std::function<void()> done);
    // Takes everything away at once.
    void close();

    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UIButton>& skipButton() const { return skipButton_; }
    const std::shared_ptr<UIWindow>& window() const { return window_; }

private:
    ZBAdvertisementView() = default;
    void build(const std::shared_ptr<UIImage>& image, const std::string& skipTitle, TapHandler onTap);
    void removeViews();

    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> blackBackgroundView_;
    std::shared_ptr<UIButton> skipButton_;
    std::shared_ptr<UIWindow> window_;
};
