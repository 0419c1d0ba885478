/*
 * Takes a user name, asks for confirmation and sends it to the service. The button does not send
 * anything itself: redButtonAction() opens an alert, and its confirm block calls
 * sendAccountName(). Views are created on first access, so the set-up and layout overrides can ask
 * for them in either order. The warning beside the icon carries the same text as the alert.
 */
#include "ZBMineBindingUserNameViewController.h"

#include "ConstraintMaker.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "ZBAccountCenterService.h"
#include "ZBAccountScreenSupport.h"
#include "ZBAlertView.h"
#include "ZBPalette.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

const std::shared_ptr<ZBTextField>& ZBMineBindingUserNameViewController::userNameTextField() {
    if (!userNameTextField_) {
        userNameTextField_ = ZBTextField::create();
        styleField(*userNameTextField_, "英文开头，6-30位的英文或数字组成");
    }
    return userNameTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBMineBindingUserNameViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "确认", [this] { redButtonAction(); }, this);
    }
    return redButton_;
}
const std::shared_ptr<UIImageView>& ZBMineBindingUserNameViewController::warnningImageView() {
    if (!warnningImageView_)
        warnningImageView_ = UIImageView::create(UIImage::imageNamed("attention_icon_default"));
    return warnningImageView_;
}
const std::shared_ptr<UILabel>& ZBMineBindingUserNameViewController::warnningLabel() {
    if (!warnningLabel_) {
        warnningLabel_ = UILabel::create();
        warnningLabel_->setFont(UIFont::systemFontOfSize(13));
        warnningLabel_->setTextColor(ZBPalette::textLight());
        warnningLabel_->setText("用户名设置后不可修改");
    }
    return warnningLabel_;
}

void ZBMineBindingUserNameViewController::viewDidLoad() {
    setTitle("设置用户名");
    ZBViewController::viewDidLoad();
}

void ZBMineBindingUserNameViewController::initSubViews() {
    ZBViewController::initSubViews();
    // Makes this controller the field's delegate, which routes the return key to
    // textFieldShouldReturn(). The cast works because the class also derives from
    // UITextFieldDelegate.
    userNameTextField()->setDelegate(std::dynamic_pointer_cast<UITextFieldDelegate>(sharedController()));
    contentView()->addSubview(userNameTextField());
    contentView()->addSubview(warnningImageView());
    contentView()->addSubview(warnningLabel());
    contentView()->addSubview(redButton());
}

void ZBMineBindingUserNameViewController::addConstraint() {
    ZBViewController::addConstraint();
    ZBAccountScreens::placeTopField(*userNameTextField(), contentView());
    // The icon is the anchor for what follows: the label is centred on it and the button is placed
    // relative to it, so moving the icon moves all three.
    warnningImageView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(contentView()).offset(14);
        make.top().equalTo(userNameTextField(), Attribute::Bottom).offset(16);
    });
    warnningLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(warnningImageView(), Attribute::Right).offset(5);
        make.centerY().equalTo(warnningImageView());
    });
    ZBAccountScreens::placeRedButton(*redButton(), warnningImageView(), contentView());
}

// Return just closes the keyboard; it does not submit the name.
bool ZBMineBindingUserNameViewController::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void ZBMineBindingUserNameViewController::redButtonAction() {
    auto alert = ZBAlertView::create(2);
    alert->contentLabel()->setText("用户名设置后不可修改");
    // The alert holds the screen weakly, so the block does not keep it alive, and confirming after
    // the screen is gone sends nothing.
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    alert->setHideWithConfirmBlock([weakSelf] {
        if (auto self = std::dynamic_pointer_cast<ZBMineBindingUserNameViewController>(weakSelf.lock())) {
            self->sendAccountName();
        }
    });
    alert->show();
}

// Reached from the alert's confirm block alone; calling it directly would skip the confirmation
// for a name that cannot be changed later.
void ZBMineBindingUserNameViewController::sendAccountName() {
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    auto screen = [weakSelf] {
        return std::dynamic_pointer_cast<ZBMineBindingUserNameViewController>(weakSelf.lock());
    };
    ZBAccountCenterService::setAccountName(
        userNameTextField()->text(),
        [screen] {
            auto self = screen();
            // If the screen has gone there is no loading view to hide and nothing to pop.
            if (!self) return;
            self->hideLoadingView();
            if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
        },
        [screen](const ZBNetWorkError& error) {
            // A failure leaves the screen and the typed name in place for another try; the toast
            // appears whether or not the screen still exists.
            if (auto self = screen()) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}
