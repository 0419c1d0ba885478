#pragma once
// The base of every full-screen screen. It hides the navigation controller's bar and draws its own
// chrome: a white 20 pt strip under the status bar, a white 44 pt bar with a back button, a centred title
// and an optional bottom hairline, and below them `contentView`, where subclasses put their views. It
// also brackets loads with a spinner, shows two timed full-screen overlays (an image with a caption, an
// attributed text), and offers placeholders for a lost network, a new student, a server error and a
// plain text.
//
// Subclasses override initSubViews and addConstraint (calling the base first) and backAction and
// rightBarButtonPressed. Views are made by their getters on first use and kept for the screen's life.
//
// Threading: main thread only; the overlays' fade-out is scheduled on the main queue.
#include <functional>
#include <memory>
#include <string>

#include "CAShapeLayer.h"
#include "NSAttributedString.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIViewController.h"

// Tells initForJump from plain construction.
struct InitForJump {};
inline constexpr InitForJump initForJump{};

class ZBViewController : public UIViewController {
public:
    ZBViewController() = default;
    // A screen opened by a jump (a tapped notice, the splash advertisement): it fetches from the server.
    explicit ZBViewController(InitForJump) : shouldGetNewScore_(true) {}

    void viewDidLoad() override;
    // Deliberately empty (the platform's behaviour is not called).
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    virtual void backAction();
    virtual void rightBarButtonPressed();

    void showLoadingView();
    void hideLoadingView();
    // The image and caption in a white box over the dimmed screen, fading out `time` seconds after the
    // call; the completion (may be null) runs once the overlay is gone.
    void showImageInfoViewWithImage(std::shared_ptr<UIImage> image, const std::string& title, double time,
                                    std::function<void()> completion);
    void showTitleInfoViewWithAttributedString(std::shared_ptr<NSAttributedString> text, double time,
                                               std::function<void()> completion);
    void showNodataWithNoWifi();
    void showNodataWelcomeView();
    void showNodataWith(const std::string& text);

    void setTitle(std::string title);
    bool isNavigationBottomLineHidden() const { return isNavigationBottomLineHidden_; }
    void setIsNavigationBottomLineHidden(bool hidden);
    bool shouldGetNewScore() const { return shouldGetNewScore_; }
    void setShouldGetNewScore(bool value) { shouldGetNewScore_ = value; }

    const std::shared_ptr<UIView>& statusBarView();
    const std::shared_ptr<UIView>& navigationBar();
    const std::shared_ptr<UIView>& contentView();
    const std::shared_ptr<UIButton>& backButton();
    const std::shared_ptr<UIButton>& rightBarButton();
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<CAShapeLayer>& navigationBottomLineLayer();
    const std::shared_ptr<UIView>& noDataView();
    const std::shared_ptr<UIView>& noDataWelcomView();
    const std::shared_ptr<UIView>& serverErrorView();
    const std::shared_ptr<UIView>& imageInfoView();
    const std::shared_ptr<UIView>& titleInfoView();

    static constexpr double kOverlayFadeDuration = 0.25;

protected:
    virtual void initSubViews();
    virtual void addConstraint();

private:
    void runOverlay(const std::shared_ptr<UIView>& overlay, double time, std::function<void()> completion);
    std::shared_ptr<UIView> makePlaceholderBase();

    std::shared_ptr<UIView> statusBarView_, navigationBar_, contentView_;
    std::shared_ptr<UIButton> backButton_, rightBarButton_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<CAShapeLayer> navigationBottomLineLayer_;
    std::shared_ptr<UIView> noDataView_, noDataWelcomView_, serverErrorView_, imageInfoView_, titleInfoView_;
    bool isNavigationBottomLineHidden_ = false;
    bool shouldGetNewScore_ = false;
};

using ZBViewControllerPtr = std::shared_ptr<ZBViewController>;
