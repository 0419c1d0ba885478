#pragma once
// ZBLoginViewController: the screen on which a student signs in with a login name and a password. It
// offers the accounts used on this device in a drop-down list under the name field (most recent first,
// the most recent pre-filled), lets the user delete an account from the device (its stored record and
// credentials, its stack entry and its database file), runs the login chain and reacts to its outcomes,
// ending with ZBHideLoginPageNotification, on which the start-up coordinator hides the login window.
// A development build also shows the environment panel (ZBAnonymousView) at the bottom.
//
// Remembered passwords are never shown: a row fills the password field with a masked placeholder, and a
// login with that placeholder untouched signs in with the account's stored password digest. Rows are
// (user id, login name, digest) triples, and deleting a row deletes by its user id.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UIGestureRecognizer.h"
#include "UIImageView.h"
#include "UITableView.h"
#include "UITextField.h"
#include "ZBInputLimit.h"
#include "ZBLogInAndOutService.h"
#include "ZBTableView.h"
#include "ZBTextFieldWithLeftImage.h"
#include "ZBViewController.h"

class ZBAnonymousView;

class ZBLoginViewController : public ZBViewController,
                              public UITextFieldDelegate,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UIGestureRecognizerDelegate {
public:
    struct RecentAccount {
        std::string accountId;
        std::string loginName;
        std::string passwordDigest;
    };
    // What the password field holds while it stands for a remembered password.
    static const std::string storedPasswordPlaceholder;

    ZBLoginViewController() = default;
    ~ZBLoginViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The recent accounts, most recent first.
    const std::vector<RecentAccount>& dataSource() const { return dataSource_; }

    // User actions.
    void hideKeyboard();
    void pullButtonAction();
    void showTableView();
    void hideTableView();
    void selectRow(long row);
    void removeButtonAction(long row);
    void loginAction();
    // How long the sign-in's requests wait for an answer before it fails as unanswered, with the toast of
    // any other failure (ZBLogInAndOutService::kAnswerTimeout unless set).
    void setAnswerTimeout(double seconds) { answerTimeout_ = seconds; }
    void registerButtonAction();
    void forgetPasswordButtonAction();
    void helpButtonAction();

    const std::shared_ptr<ZBTextFieldWithLeftImage>& loginNameTextField();
    const std::shared_ptr<ZBTextFieldWithLeftImage>& passwordTextField();
    const std::shared_ptr<ZBTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<UIButton>& pullButton();
    const std::shared_ptr<UIButton>& loginButton();
    const std::shared_ptr<UIButton>& registerButton();
    const std::shared_ptr<UIButton>& helpButton();
    const std::shared_ptr<UIButton>& forgetPasswordButton();
    // The environment panel at the bottom of the content area; development builds only (else nullptr).
    const std::shared_ptr<ZBAnonymousView>& anonymousView() const { return anonymousView_; }

    // UITextFieldDelegate
    bool textFieldShouldReturn(UITextField& field) override;
    void textFieldDidBeginEditing(UITextField& field) override;
    void textFieldDidEndEditing(UITextField& field) override;
    bool shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                       const std::string& replacement) override;
    // UITableViewDataSource / UITableViewDelegate
    long numberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    // UIGestureRecognizerDelegate: touches inside the list are the list's.
    bool shouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) override;
    // Escape closes the open account list, as a tap beside it would.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return tableView_ && !tableView_->isHidden(); }

    static constexpr CGFloat kRowHeight = 37;

private:
    void setUpModel();
    void setupSubviews();
    void setUpHeader();
    // The two fields from `y`; answers where the buttons start.
    CGFloat setUpFields(CGFloat y);
    void setUpButtons(CGFloat y);
    void setUpRecentAccounts();
    void layoutTableView();
    void setActionButtonsEnabled(bool enabled);
    void fillPasswordWithStoredDigestOf(long row);
    double headerScale();
    double headerHeight();

    std::vector<RecentAccount> dataSource_;
    std::shared_ptr<ZBTextFieldWithLeftImage> loginNameTextField_, passwordTextField_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<UIButton> pullButton_, nameClearButton_, passwordClearButton_;
    std::shared_ptr<UIView> nameRightView_, cutView_;
    std::shared_ptr<UIButton> loginButton_, registerButton_, helpButton_, forgetPasswordButton_;
    std::shared_ptr<UIImageView> headerView_, headerLogoView_;
    std::shared_ptr<ZBAnonymousView> anonymousView_;
    double headerScale_ = 0, headerHeight_ = 0;
    // The digest the placeholder stands for, and the login name it belongs to.
    std::string storedDigest_, storedDigestName_;
    // What the two fields take; an edit past it goes in as far as it fits, told by a toast.
    ZBInputLimit loginNameLimit_{ZBInputLimit::kLoginName, "登录名"};
    ZBInputLimit passwordLimit_{ZBInputLimit::kPassword, "密码"};
    NSNotificationCenter::Token keyboardShowToken_ = 0, keyboardHideToken_ = 0;
    double answerTimeout_ = ZBLogInAndOutService::kAnswerTimeout;
};
