#pragma once
// The promotion card: the "daoliu_bg" picture as a card centred on the screen, an apply button near its
// bottom and a close button on its top-right corner. It is shown only inside the custom-view form of
// ZBAlertView, which turns the apply button into its confirm action and the close button into cancel.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"
#include "UIView.h"

class ZBDaoliuAlertView : public UIView {
public:
    ZBDaoliuAlertView();
    static std::shared_ptr<ZBDaoliuAlertView> create();

    const std::shared_ptr<UIButton>& confirmButton();
    const std::shared_ptr<UIButton>& cancelButton();
    void setConfirmButton(std::shared_ptr<UIButton> button) { confirmButton_ = std::move(button); }
    void setCancelButton(std::shared_ptr<UIButton> button) { cancelButton_ = std::move(button); }

private:
    std::shared_ptr<UIButton> confirmButton_;
    std::shared_ptr<UIButton> cancelButton_;
};
