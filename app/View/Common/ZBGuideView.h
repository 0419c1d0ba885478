#pragma once
// The first-use guide over the whole app: a window at the alert level, dimmed except for a rounded hole
// (radius 5) around one element, with hint views the calling screen adds in its show block and a tap
// target over the hole. The calling screen decides what a tap does (the next step or close) and records
// that the guide was seen. Escape ends it: the overlay closes without the tap action and the escape action
// runs, by which the owner records the guide as done, as its last tap would; without one nothing is
// recorded.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIButton.h"
#include "UIWindow.h"

class ZBGuideView : public UIView {
public:
    using ShowBlock = std::function<void(const std::shared_ptr<UIView>& mainView)>;

    static std::shared_ptr<ZBGuideView> create() { return std::make_shared<ZBGuideView>(); }

    // One step: the hole on `rect` (screen coordinates), hints from `showBlock`, `tapAction` on the hole.
    void showWithRect(const CGRect& rect, ShowBlock showBlock, std::function<void()> tapAction);
    // The overlay again with new hints and no new hole or tap target.
    void showWithGuideViewShowBlock(ShowBlock showBlock);
    void guideBtnAction();
    // Takes the overlay away; the next show makes a new window.
    void close();

    const std::shared_ptr<UIWindow>& overlayWindow();
    void setOverlayWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }
    const std::shared_ptr<UIView>& maskView();
    void setMaskView(std::shared_ptr<UIView> view) { maskView_ = std::move(view); }
    const std::shared_ptr<UIView>& mainView();
    void setMainView(std::shared_ptr<UIView> view) { mainView_ = std::move(view); }
    const std::function<void()>& guideTapAction() const { return guideTapAction_; }
    void setGuideTapAction(std::function<void()> action) { guideTapAction_ = std::move(action); }
    // Run after Escape has closed the overlay; kept across steps and closes.
    void setEscapeAction(std::function<void()> action) { escapeAction_ = std::move(action); }
    // Escape: closes the overlay, then runs the escape action.
    void escape();

    static constexpr long kWindowTag = 3000;

private:
    void clearMainView();
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> maskView_, mainView_;
    std::function<void()> guideTapAction_;
    std::function<void()> escapeAction_;
};
