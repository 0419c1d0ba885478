/*
 * Shows one text field holding the current nickname and a confirm button that sends the text to
 * the account center service. Edits pass through the length limiter on their way into the field,
 * and a successful answer updates the account before the screen is popped. Confirming and going
 * back log the same analytics event, told apart by its Type value.
 */
#include "ZBNameEditViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UINavigationController.h"
#include "ZBAccountCenterService.h"
#include "ZBAccountScreenSupport.h"
#include "ZBToast.h"

// The account is read only when the field is first made, so later calls keep what the user has
// typed. Without an account the field starts empty.
const std::shared_ptr<ZBTextField>& ZBNameEditViewController::nameTextField() {
    if (!nameTextField_) {
        nameTextField_ = ZBTextField::create();
        ZBAccountScreens::styleField(*nameTextField_, "昵称");
        auto account = AuthorizationCenter::defaultCenter().account();
        nameTextField_->setText(account ? account->nickname() : "");
    }
    return nameTextField_;
}
const std::shared_ptr<ZBRedButton>& ZBNameEditViewController::confirmButton() {
    if (!confirmButton_) {
        confirmButton_ = ZBRedButton::create();
        confirmButton_->setTitle("确认", UIControlStateNormal);
        confirmButton_->addTarget([this](UIControl&) { confirmAction(); }, UIControlEventTouchUpInside, this);
    }
    return confirmButton_;
}

void ZBNameEditViewController::viewDidLoad() {
    setTitle("输入昵称");
    ZBViewController::viewDidLoad();
}

void ZBNameEditViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("Page_ChangeNickName");
}

void ZBNameEditViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("Page_ChangeNickName");
}

void ZBNameEditViewController::initSubViews() {
    ZBViewController::initSubViews();
    nameTextField()->setDelegate(std::dynamic_pointer_cast<UITextFieldDelegate>(sharedController()));
    contentView()->addSubview(nameTextField());
    contentView()->addSubview(confirmButton());
}

void ZBNameEditViewController::addConstraint() {
    ZBViewController::addConstraint();
    ZBAccountScreens::placeTopField(*nameTextField(), contentView());
    confirmButton()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(nameTextField(), Attribute::Bottom).offset(36);
        make.left().equalTo(contentView()).offset(14);
        // The negative offset pulls the edge inwards: in a view 375 points wide the button runs
        // from 14 to 361.
        make.right().equalTo(contentView()).offset(-14);
        make.height().equalTo(44);
    });
}

// The return key only closes the keyboard; sending is left to the confirm button.
bool ZBNameEditViewController::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}

bool ZBNameEditViewController::shouldChangeCharactersInRange(UITextField& textField, long location,
                                                             long length, const std::string& replacement) {
    // The length is limited here and nowhere else in this class, which depends on initSubViews
    // having made the screen the field's delegate.
    return nameLimit_.allowsEdit(textField, location, length, replacement);
}

void ZBNameEditViewController::confirmAction() {
    const std::string nick = nameTextField()->text();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBAccountCenterService::updatePersionalProfileWithDictionary(
        Value::dictionary({{"nick", nick}}),
        [weakSelf, nick] {
            // This comes before the screen check, so the nickname is stored even if the screen was
            // closed while the request ran. The captured copy is the text that was sent, whatever
            // the field holds by now.
            if (auto account = AuthorizationCenter::defaultCenter().account()) account->setNickname(nick);
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
    // Logged as soon as the request is handed over, so it counts taps and not successful changes.
    AnalyticsClient::sharedInstance().event("click_mine_change_nickname", {{"Type", "nickname_confirm"}});
}

void ZBNameEditViewController::backAction() {
    AnalyticsClient::sharedInstance().event("click_mine_change_nickname", {{"Type", "nickname_cancle"}});
    ZBViewController::backAction();
}
