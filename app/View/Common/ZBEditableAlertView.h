#pragma once
// The alert that asks for one line of input: a white box over a light dimming layer with a number-pad
// field above a white cancel and a red confirm button. A delegate may refuse the input (the alert stays
// open) and receives the accepted text. It has no window of its own: the caller adds it to a view
// (usually full-screen, alpha 0), calls show and may keep it to show again.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"
#include "ZBMineCollegeTextField.h"
#include "ZBRedButton.h"
#include "ZBWhiteButton.h"

class ZBEditableAlertViewDelegate {
public:
    virtual ~ZBEditableAlertViewDelegate() = default;
    // False keeps the alert open and skips the rest of the confirm action.
    virtual bool shouldConfirmWithInputText(const std::string& text) {
        (void)text;
        return true;
    }
    virtual void confirmedWithInputText(const std::string& text) { (void)text; }
};

class ZBEditableAlertView : public UIView {
public:
    // Empty texts mean the defaults: no placeholder, "取消" and "确定".
    static std::shared_ptr<ZBEditableAlertView> create(const CGRect& frame,
                                                       const std::string& placeholder = "",
                                                       const std::string& cancelText = "",
                                                       const std::string& confirmText = "");
    explicit ZBEditableAlertView(const CGRect& frame);

    void show();
    void setUpViews();
    void setUpConstraints();
    // Overridable, so that an alert with its own confirm rule or close event keeps the same views.
    virtual void confirmAction();
    virtual void cancelAction();
    // Escape: as the cancel button.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return true; }

    const std::shared_ptr<UIView>& mainAlertView();
    const std::shared_ptr<UIView>& maskView();
    const std::shared_ptr<ZBRedButton>& redButton();
    const std::shared_ptr<ZBWhiteButton>& whiteButton();
    // The field: the college forecast's field class, with its bottom line.
    const std::shared_ptr<ZBMineCollegeTextField>& textField();

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text);
    const std::string& cancelText() const { return cancelText_; }
    void setCancelText(const std::string& text);
    const std::string& confirmText() const { return confirmText_; }
    void setConfirmText(const std::string& text);
    std::shared_ptr<ZBEditableAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZBEditableAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    static constexpr double kFadeDuration = 0.3;

protected:
    void fadeOutAndRemove();
    // Keeps the texts for the views made next (before setUpViews).
    void setTexts(const std::string& placeholder, const std::string& cancelText,
                  const std::string& confirmText);

private:
    std::shared_ptr<UIView> mainAlertView_, maskView_;
    std::shared_ptr<ZBRedButton> redButton_;
    std::shared_ptr<ZBWhiteButton> whiteButton_;
    std::shared_ptr<ZBMineCollegeTextField> textField_;
    std::string placeholder_, cancelText_, confirmText_;
    std::weak_ptr<ZBEditableAlertViewDelegate> delegate_;
};
