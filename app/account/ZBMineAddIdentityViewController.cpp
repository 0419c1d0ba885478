/*
 * Runs a form with one text field and one button, using the texts and identity type handed in by
 * the constructor. The field and button are created on first access, then added and laid out by
 * the set-up overrides. A tap leads to redButtonAction(), which sends the input to the service and
 * handles both outcomes.
 */
#include "ZBMineAddIdentityViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "ZBAccountCenterService.h"
#include "ZBAccountScreenSupport.h"
#include "ZBToast.h"

const std::shared_ptr<ZBTextField>& ZBMineAddIdentityViewController::textField() {
    // Created once and then reused, so set-up, layout and the later read of the text all reach the
    // same field.
    if (!textField_) {
        textField_ = ZBTextField::create();
        ZBAccountScreens::styleField(*textField_, texts_.placeholder);
    }
    return textField_;
}

const std::shared_ptr<ZBButton>& ZBMineAddIdentityViewController::redButton() {
    if (!redButton_) {
        redButton_ = ZBButton::create(5);
        redButton_->setTitle(texts_.buttonTitle, UIControlStateNormal);
        redButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        redButton_->addTarget([this](UIControl&) { redButtonAction(); }, UIControlEventTouchUpInside, this);
    }
    return redButton_;
}

void ZBMineAddIdentityViewController::viewDidLoad() {
    setTitle(texts_.title);
    ZBViewController::viewDidLoad();
}

void ZBMineAddIdentityViewController::initSubViews() {
    ZBViewController::initSubViews();
    contentView()->addSubview(textField());
    contentView()->addSubview(redButton());
}

void ZBMineAddIdentityViewController::addConstraint() {
    ZBViewController::addConstraint();
    ZBAccountScreens::placeTopField(*textField(), contentView());
    ZBAccountScreens::placeRedButton(*redButton(), textField(), contentView());
}

void ZBMineAddIdentityViewController::redButtonAction() {
    showLoadingView();
    auto account = AuthorizationCenter::defaultCenter().account();
    // With no account the request still goes out, carrying an empty student name.
    const std::string studentName = account ? account->bindingStudentName() : std::string();
    // The callbacks hold the screen weakly, so a pending request does not keep a closed screen
    // alive; each one locks it again before touching it.
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    auto screen = [weakSelf] {
        return std::dynamic_pointer_cast<ZBMineAddIdentityViewController>(weakSelf.lock());
    };
    ZBAccountCenterService::addBindingStudentRollNumberOrTestTicketOrNumberWithStudentName(
        studentName, texts_.identityType, textField()->text(),
        [screen] {
            auto self = screen();
            if (!self) return;
            self->hideLoadingView();
            if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
        },
        [screen](const ZBNetWorkError& error) {
            // The loading view belongs to the screen and needs it alive, while the error toast is
            // shown even after the user has left.
            if (auto self = screen()) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}
