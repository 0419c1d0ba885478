#pragma once
// The progress HUD: a small dark rounded panel centred over a view, with a spinner (the default mode)
// or a caller's view (custom-view mode) above a main label and a details label. Shown over a view with
// showHUDAddedTo (it covers the view's bounds and takes its touches), hidden animated, at once or after a
// delay on the run-loop clock; it can remove itself from its view when hidden and can dim what lies
// behind it. hideHUDForView hides the most recently added HUD of a view.
//
// The HUD's own images ("error.png", "success.png") sit in its image bundle folder, bundleName().
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

enum class MBProgressHUDMode { Indeterminate, CustomView, Text };

class MBProgressHUD : public UIView {
public:
    explicit MBProgressHUD(const CGRect& frame = CGRectZero);

    // A new HUD over `view` (its bounds), added on top and shown.
    static std::shared_ptr<MBProgressHUD> showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated);
    // Hides (and, since that is how the app uses it, removes when hidden) the most recently added HUD of
    // `view` that is not already hiding. False when the view shows none.
    static bool hideHUDForView(const std::shared_ptr<UIView>& view, bool animated);
    // The most recently added HUD of `view` that is not hiding, or nullptr.
    static std::shared_ptr<MBProgressHUD> HUDForView(const std::shared_ptr<UIView>& view);
    // The folder of the HUD's own images under the app's images ("<bundle>/error.png").
    static const std::string& bundleName();

    MBProgressHUDMode mode() const { return mode_; }
    void setMode(MBProgressHUDMode mode);
    std::string labelText() const;
    void setLabelText(const std::string& text);
    std::string detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const std::shared_ptr<UIView>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view);
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    // Runs once the HUD has hidden (after the fade when animated).
    void setCompletionBlock(std::function<void()> block) { completionBlock_ = std::move(block); }

    void show(bool animated);
    void hide(bool animated);
    // Hides `delay` seconds from now on the run-loop clock; a later hide(…) or hide(…, delay) also counts.
    void hide(bool animated, double delay);
    // True once a hide has begun (the HUD may still be fading).
    bool isHiding() const { return hiding_; }

    // The parts, for layout checks and tests.
    const std::shared_ptr<UILabel>& label() const { return label_; }
    const std::shared_ptr<UILabel>& detailsLabel() const { return detailsLabel_; }
    const std::shared_ptr<UIView>& indicator() const { return indicator_; }
    const std::shared_ptr<UIView>& panel() const { return panel_; }

    void layoutSubviews() override;

    static constexpr double kFadeDuration = 0.3;

private:
    void updateIndicators();
    void done();

    MBProgressHUDMode mode_ = MBProgressHUDMode::Indeterminate;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UIView> indicator_;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UILabel> detailsLabel_;
    std::function<void()> completionBlock_;
    bool removeFromSuperViewOnHide_ = false;
    bool dimBackground_ = false;
    bool hiding_ = false;
    bool finished_ = false;
};

using MBProgressHUDPtr = std::shared_ptr<MBProgressHUD>;
