/*
 * Runs the login screen: two fields, four buttons and, when accounts are remembered, a drop-down
 * over the password field. setUpModel fills dataSource_, whose index addresses the list's rows.
 * Choosing a row puts a mask in the password field and the digest in storedDigest_; editing the
 * mask drops the digest, and loginAction sends the digest or the typed text accordingly.
 * tableView_ is set only while there is a list, whose alpha is 0 closed and 1 open. Keyboard
 * observers shift the content while the screen is showing.
 */
#include "ZBLoginViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AnalyticsClient.h"
#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "Log.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UITableViewCell.h"
#include "UITapGestureRecognizer.h"
#include "UITouch.h"
#include "UIView+Frame.h"
#include "ZBAlertView.h"
#include "ZBAnonymousView.h"
#include "ZBApplicationContext.h"
#include "ZBEnvManager.h"
#include "ZBLogInAndOutService.h"
#include "ZBMainTabBar.h"
#include "ZBMineForegetPasswordViewController.h"
#include "ZBMineRegisterViewController.h"
#include "ZBPalette.h"
#include "ZBShellNotifications.h"
#include "ZBToast.h"
#include "ZBWebViewController.h"
#include "ZVEnv.h"

// Stands in the password field for a remembered password, so the digest itself is never shown.
// loginAction and shouldChangeCharactersInRange compare the field's text with it.
const std::string ZBLoginViewController::storedPasswordPlaceholder = "********";

namespace {
constexpr CGFloat kSideInset = 45;
// The fields' right views and the open position of the list use the same 40 as a literal, so a
// change here has to be made there too.
constexpr CGFloat kFieldHeight = 40;
constexpr CGFloat kButtonHeight = 38;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
CGFloat screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}
std::shared_ptr<UIColor> lineColor(double alpha = 1) {
    return ZBPalette::lineBeige()->colorWithAlphaComponent(alpha);
}
std::shared_ptr<UIColor> accent(double alpha = 1) {
    return ZBPalette::brandRed()->colorWithAlphaComponent(alpha);
}

// The drop-down's height: its rows, yet never short of the password field's foot, so that the open list
// covers the field it lies over instead of leaving the foot of the field's icon and text showing under a
// single row.
CGFloat listHeight(std::size_t rows, const UIView& name, const UIView& password) {
    // The password field starts 10 points below the name field and is 40 high, so its foot lies 50
    // below the name's foot: the list is never shorter than 50.
    return std::max<CGFloat>(rows * ZBLoginViewController::kRowHeight,
                             CGRectGetMaxY(password.frame()) - CGRectGetMaxY(name.frame()));
}

// y is the line's top. Callers pass the field's foot less 1, which puts the line inside the
// field's last point.
std::shared_ptr<UIView> underline(CGFloat y) {
    auto line = std::make_shared<UIView>(CGRectMake(kSideInset, y, screenWidth() - 2 * kSideInset, 1));
    line->setBackgroundColor(lineColor(0.5));
    return line;
}
}  // namespace

ZBLoginViewController::~ZBLoginViewController() {
    // viewWillDisappear removes the keyboard observers; this covers a screen that goes away
    // without that call, and anything else registered under this object.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

double ZBLoginViewController::headerScale() {
    // 0 means not worked out yet. An image 375 wide on a screen 414 wide gives 1.104; without a
    // usable image the scale is 1, which also leaves the logo at its own size.
    if (headerScale_ == 0) {
        auto image = UIImage::imageNamed("login_bg");
        headerScale_ = image && image->size().width > 0 ? screenWidth() / image->size().width : 1.0;
    }
    return headerScale_;
}

double ZBLoginViewController::headerHeight() {
    if (headerHeight_ == 0) {
        auto image = UIImage::imageNamed("login_bg");
        // Scaled by the same factor as the width, so the picture keeps its proportions: 250 high
        // at 1.104 gives 276.
        headerHeight_ = image ? image->size().height * headerScale() : 220;
    }
    return headerHeight_;
}

void ZBLoginViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    auto weakSelf = weakSelfOf(this);
    // The content view keeps the gesture, and the controller keeps the content view, so the block
    // may hold the controller only weakly.
    auto tap = UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->hideKeyboard();
    });
    // As delegate, shouldReceiveTouch keeps taps on controls and on the open list away from this
    // gesture, which would otherwise close the list before a row is chosen.
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weakSelf.lock()));
    // Without this a recognised tap would cancel the touch in the view under the finger.
    tap->setCancelsTouchesInView(false);
    contentView()->addGestureRecognizer(tap);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    statusBarView()->setHidden(true);
    navigationBar()->setHidden(true);
    setIsNavigationBottomLineHidden(true);
    setTitle("Veltrasco");
    backButton()->setAlpha(0);
    // The content area fills the screen.
    contentView()->remakeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(view()); });
    // The model comes first: setupSubviews builds the drop-down only when dataSource_ has entries.
    setUpModel();
    setupSubviews();
}

void ZBLoginViewController::setUpModel() {
    dataSource_.clear();
    Value stored = AuthorizationCenter::defaultCenter().fetchUserInputLoginNameAndInputPassword();
    if (!stored.isDictionary()) return;
    const Value& ids = stored["accountId"];
    const Value& names = stored["userInputLoginName"];
    const Value& digests = stored["userInputPassword"];
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Rows carry their own ids, so a missing name or digest cannot shift a row onto another account.
        dataSource_.push_back({ids[i].stringValue(), names[i].stringValue(), digests[i].stringValue()});
    }
    // After the turn the most recent account is row 0, the one setUpRecentAccounts puts into the
    // fields.
    std::reverse(dataSource_.begin(), dataSource_.end());
}

const std::shared_ptr<ZBTextFieldWithLeftImage>& ZBLoginViewController::loginNameTextField() {
    // Made on first use and then kept, so every caller gets the same field. Frame and delegate
    // come later, in setUpFields; the other getters of this kind work alike.
    if (!loginNameTextField_) {
        loginNameTextField_ = ZBTextFieldWithLeftImage::create();
        loginNameTextField_->setLeftImage(UIImage::imageNamed("login_icon_user_default"));
        loginNameTextField_->setAttributedPlaceholder(std::make_shared<NSAttributedString>(
            "Veltrasco帐号", NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(15)},
                                          {NSForegroundColorAttributeName, lineColor()}}));
        loginNameTextField_->setFont(UIFont::systemFontOfSize(15));
        loginNameTextField_->setAccessibilityIdentifier("loginNameTextField");
    }
    return loginNameTextField_;
}

const std::shared_ptr<ZBTextFieldWithLeftImage>& ZBLoginViewController::passwordTextField() {
    if (!passwordTextField_) {
        passwordTextField_ = ZBTextFieldWithLeftImage::create();
        passwordTextField_->setLeftImage(UIImage::imageNamed("login_icon_pressword_default"));
        passwordTextField_->setAttributedPlaceholder(std::make_shared<NSAttributedString>(
            "密码", NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(15)},
                                 {NSForegroundColorAttributeName, lineColor()}}));
        passwordTextField_->setFont(UIFont::systemFontOfSize(15));
        passwordTextField_->setSecureTextEntry(true);
        passwordTextField_->setAccessibilityIdentifier("passwordTextField");
    }
    return passwordTextField_;
}

const std::shared_ptr<UIButton>& ZBLoginViewController::pullButton() {
    if (!pullButton_) {
        // Takes the right half of the 58-wide view at the end of the name field; the clear button
        // has the left 29 points.
        pullButton_ = UIButton::create(CGRectMake(29, 0, 29, 40));
        auto arrow = UIImage::imageNamed("login_button_pull_default");
        if (arrow)
            pullButton_->setImage(arrow, UIControlStateNormal);
        else {
            pullButton_->setTitle("▾", UIControlStateNormal);
            pullButton_->setTitleColor(lineColor(), UIControlStateNormal);
        }
        pullButton_->setAccessibilityIdentifier("pullButton");
    }
    return pullButton_;
}

namespace {
std::shared_ptr<UIButton> clearButton(CGRect frame) {
    auto button = UIButton::create(frame);
    auto image = UIImage::imageNamed("delete_icon");
    if (image)
        button->setImage(image, UIControlStateNormal);
    else {
        button->setTitle("×", UIControlStateNormal);
        button->setTitleColor(ZBPalette::textLight(), UIControlStateNormal);
    }
    // Shown and hidden by textFieldDidBeginEditing and textFieldDidEndEditing, so it is visible
    // only while its field is being edited.
    button->setHidden(true);
    return button;
}

std::shared_ptr<UIButton> smallLinkButton(const std::string& title, CGRect frame) {
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->setTitleColor(ZBPalette::textLight(), UIControlStateNormal);
    return button;
}
}  // namespace

const std::shared_ptr<UIButton>& ZBLoginViewController::loginButton() {
    if (!loginButton_) {
        loginButton_ = UIButton::create();
        loginButton_->setTitle("登录", UIControlStateNormal);
        loginButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        loginButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        loginButton_->setTitleColor(UIColor::whiteColor()->colorWithAlphaComponent(0.5),
                                    UIControlStateHighlighted);
        loginButton_->setBackgroundColor(accent());
        // Half of kButtonHeight (38), which makes the ends round; the two have to change together.
        loginButton_->layer()->setCornerRadius(19);
        loginButton_->setClipsToBounds(true);
    }
    return loginButton_;
}

const std::shared_ptr<UIButton>& ZBLoginViewController::registerButton() {
    if (!registerButton_) {
        registerButton_ = UIButton::create();
        registerButton_->setTitle("注册", UIControlStateNormal);
        registerButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        registerButton_->setTitleColor(accent(), UIControlStateNormal);
        registerButton_->layer()->setCornerRadius(19);
        registerButton_->layer()->setBorderWidth(1);
        registerButton_->layer()->setBorderColor(accent(0.7));
    }
    return registerButton_;
}

const std::shared_ptr<UIButton>& ZBLoginViewController::helpButton() {
    if (!helpButton_) helpButton_ = smallLinkButton("登录问题", CGRectZero);
    return helpButton_;
}

const std::shared_ptr<UIButton>& ZBLoginViewController::forgetPasswordButton() {
    if (!forgetPasswordButton_) forgetPasswordButton_ = smallLinkButton("忘记密码？", CGRectZero);
    return forgetPasswordButton_;
}

void ZBLoginViewController::setupSubviews() {
    view()->setBackgroundColor(UIColor::whiteColor());
    // Development builds only: the switch between the production and the test environment.
    if (ZVEnv::isDevelopmentEnv()) {
        // Added before the rest of the form, so whatever overlaps it later lies on top.
        anonymousView_ = ZBAnonymousView::create();
        contentView()->addSubview(anonymousView_);
    }
    setUpHeader();
    // y runs down the form: the fields take 40 + 10 + 40 and leave 30 below. With a header of 220
    // the name field starts at 251 and the login button at 371. layoutTableView repeats the 31.
    CGFloat y = setUpFields(headerHeight() + 31);
    setUpButtons(y);
    // Comes last because it reads the frames of both fields and has to lie above the form.
    if (!dataSource_.empty()) setUpRecentAccounts();
}

void ZBLoginViewController::setUpHeader() {
    const CGFloat width = screenWidth();
    const CGFloat header = headerHeight();
    headerView_ = std::make_shared<UIImageView>(CGRectMake(0, 0, width, header));
    headerView_->setImage(UIImage::imageNamed("login_bg"));
    headerView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    headerView_->setBackgroundColor(accent());
    headerView_->setClipsToBounds(true);
    contentView()->addSubview(headerView_);
    auto logo = UIImage::imageNamed("login_veltrasco_logo");
    CGSize logoSize =
        logo ? CGSizeMake(logo->size().width * headerScale(), logo->size().height * headerScale())
             : CGSizeMake(120, 40);
    // Centred below the top 20 points: with a header of 220 and a logo 40 high, y is 20 + (220 -
    // 20 - 40) / 2 = 100.
    headerLogoView_ = std::make_shared<UIImageView>(CGRectMake((width - logoSize.width) / 2,
                                                               20 + (header - 20 - logoSize.height) / 2,
                                                               logoSize.width, logoSize.height));
    headerLogoView_->setImage(logo);
    contentView()->addSubview(headerLogoView_);
}

CGFloat ZBLoginViewController::setUpFields(CGFloat y) {
    auto content = contentView();
    auto self = sharedSelfOf(this);
    const CGFloat fieldWidth = screenWidth() - 2 * kSideInset;
    auto& name = loginNameTextField();
    name->setFrame(CGRectMake(kSideInset, y, fieldWidth, kFieldHeight));
    name->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
    content->addSubview(name);
    content->addSubview(underline(y + kFieldHeight - 1));
    y += kFieldHeight + 10;
    auto& password = passwordTextField();
    password->setFrame(CGRectMake(kSideInset, y, fieldWidth, kFieldHeight));
    password->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
    passwordClearButton_ = clearButton(CGRectMake(0, 0, 29, 40));
    passwordClearButton_->setAccessibilityIdentifier("passwordClearButton");
    addWeakTarget(passwordClearButton_, weakSelfOf(this), [](ZBLoginViewController& s) {
        s.passwordTextField()->setText("");
        // Text set in code does not pass through shouldChangeCharactersInRange, so the digest has
        // to be dropped here too; otherwise eight typed asterisks would still match it.
        s.storedDigest_.clear();
    });
    password->setRightView(passwordClearButton_);
    // The right view stays in place all the time; the button's own hidden flag decides when it is
    // seen.
    password->setRightViewMode(UITextFieldViewMode::Always);
    content->addSubview(password);
    content->addSubview(underline(y + kFieldHeight - 1));
    return y + kFieldHeight + 30;
}

void ZBLoginViewController::setUpButtons(CGFloat y) {
    auto content = contentView();
    auto weakSelf = weakSelfOf(this);
    const CGFloat width = screenWidth();
    const CGFloat fieldWidth = width - 2 * kSideInset;
    loginButton()->setFrame(CGRectMake(kSideInset, y, fieldWidth, kButtonHeight));
    addWeakTarget(loginButton(), weakSelf, &ZBLoginViewController::loginAction);
    content->addSubview(loginButton());
    y += kButtonHeight + 15;
    registerButton()->setFrame(CGRectMake(kSideInset, y, fieldWidth, kButtonHeight));
    addWeakTarget(registerButton(), weakSelf, &ZBLoginViewController::registerButtonAction);
    content->addSubview(registerButton());
    y += kButtonHeight + 6.5;
    helpButton()->setFrame(CGRectMake(width / 2 - 6 - 80, y, 80, 44));
    addWeakTarget(helpButton(), weakSelf, &ZBLoginViewController::helpButtonAction);
    content->addSubview(helpButton());
    forgetPasswordButton()->setFrame(CGRectMake(width / 2 + 12, y, 80, 44));
    addWeakTarget(forgetPasswordButton(), weakSelf, &ZBLoginViewController::forgetPasswordButtonAction);
    content->addSubview(forgetPasswordButton());
    // The gap between the two links runs from width / 2 - 6 to width / 2 + 12, so its middle is
    // width / 2 + 3. The line is half a point wide, hence the 0.25, and its 13 points are centred
    // in the 44-high row.
    cutView_ = std::make_shared<UIView>(CGRectMake(width / 2 + 3 - 0.25, y + (44 - 13) / 2, 0.5, 13));
    cutView_->setBackgroundColor(ZBPalette::textLight());
    content->addSubview(cutView_);
}

// The name field's clear button and arrow, and the drop-down of the remembered accounts, which starts
// filled with the most recent one.
void ZBLoginViewController::setUpRecentAccounts() {
    auto self = sharedSelfOf(this);
    auto weakSelf = weakSelfOf(this);
    auto& name = loginNameTextField();
    nameRightView_ = std::make_shared<UIView>(CGRectMake(0, 0, 58, 40));
    nameClearButton_ = clearButton(CGRectMake(0, 0, 29, 40));
    nameClearButton_->setAccessibilityIdentifier("nameClearButton");
    // storedDigest_ is left alone: it counts only while the name equals storedDigestName_, so
    // typing the same name again makes it usable once more.
    addWeakTarget(nameClearButton_, weakSelf,
                  [](ZBLoginViewController& s) { s.loginNameTextField()->setText(""); });
    nameRightView_->addSubview(nameClearButton_);
    addWeakTarget(pullButton(), weakSelf, &ZBLoginViewController::pullButtonAction);
    nameRightView_->addSubview(pullButton());
    name->setRightView(nameRightView_);
    name->setRightViewMode(UITextFieldViewMode::Always);

    tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Plain);
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView_->setRowHeight(kRowHeight);
    tableView_->setSeparatorInset(UIEdgeInsets{0, 35, 0, 0});
    tableView_->setSeparatorColor(ZBPalette::fieldBorder()->colorWithAlphaComponent(0.8));
    // White under the rows too, where the list reaches past its last row over the password field.
    tableView_->setBackgroundColor(UIColor::whiteColor());
    tableView_->setAlpha(0);
    // Hidden as well while transparent, so that it takes no touches meant for the fields below.
    tableView_->setHidden(true);
    // Gives the list its height, which the next line needs to work out the centre.
    layoutTableView();
    // The closed position: the list's top is level with the name field's top, 40 points above its
    // open place, so opening slides it down by one field height.
    setCenterY(tableView_, name->frame().origin.y + tableView_->frame().size.height / 2);
    // On top of the form; transparent (and so untouchable) while hidden.
    contentView()->addSubview(tableView_);
    // Needs at least one account, which setupSubviews checks before calling this method.
    name->setText(dataSource_.front().loginName);
    fillPasswordWithStoredDigestOf(0);
}

// Sets the height for the current number of rows and puts the list back at its closed position; a
// caller with the list open has to centre it again.
void ZBLoginViewController::layoutTableView() {
    static_cast<UIView&>(*tableView_)
        .setFrame(CGRectMake(kSideInset, headerHeight() + 31, screenWidth() - 2 * kSideInset,
                             listHeight(dataSource_.size(), *loginNameTextField(), *passwordTextField())));
}

// The row must exist: selectRow checks the range, and setUpRecentAccounts passes 0 on a filled
// list. Digest and name are kept as a pair, because loginAction accepts the digest only with this
// name.
void ZBLoginViewController::fillPasswordWithStoredDigestOf(long row) {
    const auto& account = dataSource_[row];
    storedDigest_ = account.passwordDigest;
    storedDigestName_ = account.loginName;
    // An account without a digest leaves the field empty, so the password has to be typed.
    passwordTextField()->setText(storedDigest_.empty() ? std::string() : storedPasswordPlaceholder);
}

long ZBLoginViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> ZBLoginViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("recentAccount");
    if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "recentAccount");
    const long row = indexPath.row;
    // Row contents are rebuilt on each reuse: the delete button carries its row.
    const auto old = cell->contentView()->subviews();
    // Walks a copy of the subviews, since removing one changes the cell's own list.
    for (const auto& subview : old) subview->removeFromSuperview();
    // Leaves 35 points on the left, matching the separator, and 40 on the right for the delete
    // button: in a list 285 wide the label is 210 wide and the button starts at 254.5.
    auto label =
        std::make_shared<UILabel>(CGRectMake(35, 0, tableView.bounds().size.width - 35 - 40, kRowHeight));
    label->setText(dataSource_[row].loginName);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(ZBPalette::textDark());
    cell->contentView()->addSubview(label);
    auto remove =
        UIButton::create(CGRectMake(tableView.bounds().size.width - 6.5 - 24, (kRowHeight - 24) / 2, 24, 24));
    auto image = UIImage::imageNamed("eidt_button_clear_default");
    if (image)
        remove->setImage(image, UIControlStateNormal);
    else {
        remove->setTitle("×", UIControlStateNormal);
        remove->setTitleColor(ZBPalette::textLight(), UIControlStateNormal);
    }
    // The tag is the row at the time the cell is built. It goes stale once a row above is deleted,
    // which is why removeButtonAction reloads the list.
    remove->setTag(row);
    remove->setAccessibilityIdentifier("removeAccount_" + std::to_string(row));
    auto weakSelf = weakSelfOf(this);
    remove->addTarget(
        [weakSelf](UIControl& control) {
            // After the touch: the deletion rebuilds the rows, this button among them.
            const long tag = control.tag();
            DispatchQueue::main()->async([weakSelf, tag] {
                if (auto s = weakSelf.lock()) s->removeButtonAction(tag);
            });
        },
        UIControlEventTouchUpInside);
    cell->contentView()->addSubview(remove);
    return cell;
}

void ZBLoginViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    selectRow(indexPath.row);
}

void ZBLoginViewController::selectRow(long row) {
    if (row < 0 || row >= static_cast<long>(dataSource_.size())) return;
    loginNameTextField()->setText(dataSource_[row].loginName);
    fillPasswordWithStoredDigestOf(row);
    // Closing the list also switches the four action buttons back on.
    hideTableView();
}

bool ZBLoginViewController::shouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) {
    // Buttons and fields keep their own taps.
    auto touched = touch.view();
    // A touch that names no view is looked up by its position instead.
    if (!touched) touched = contentView()->hitTest(touch.locationInView(contentView()), nullptr);
    // Goes up through the parents, so that a label or picture inside a button counts as the
    // button.
    for (auto view = touched; view; view = view->superview())
        if (dynamic_cast<UIControl*>(view.get())) return false;
    if (!tableView_ || tableView_->alpha() == 0) return true;
    CGPoint point = touch.locationInView(tableView_);
    // A tap inside the open list is left to the list, which needs it to select a row; a tap
    // outside closes it through hideKeyboard.
    return !CGRectContainsPoint(tableView_->bounds(), point);
}

bool ZBLoginViewController::accessibilityPerformEscape() {
    // Without an open list the gesture has its usual meaning and goes to the base class.
    if (!tableView_ || tableView_->isHidden()) return ZBViewController::accessibilityPerformEscape();
    // While it is still moving, the list waits for its end rather than turning back halfway.
    if (tableView_->alpha() == 1) hideTableView();
    return true;
}

void ZBLoginViewController::hideKeyboard() {
    if (tableView_) hideTableView();
    view()->endEditing(true);
}

// Switched off at the end of showTableView, and on again when the list closes or loses its last
// row.
void ZBLoginViewController::setActionButtonsEnabled(bool enabled) {
    for (const auto& button : {loginButton(), registerButton(), helpButton(), forgetPasswordButton()})
        button->setEnabled(enabled);
}

void ZBLoginViewController::pullButtonAction() {
    if (!tableView_) return;
    // Acts only on a list at rest; with an alpha between 0 and 1 the tap is dropped.
    if (tableView_->alpha() == 0)
        showTableView();
    else if (tableView_->alpha() == 1)
        hideTableView();
}

void ZBLoginViewController::showTableView() {
    if (!tableView_) return;
    auto self = sharedSelfOf(this);
    // Off until the animation ends, so a second tap cannot start the opposite movement.
    pullButton()->setEnabled(false);
    // Has to come before the animation, since a hidden view would not be seen fading in.
    tableView_->setHidden(false);
    // The open position, with the list's top at the name field's foot: for a field at 251 and a
    // list 50 high the centre is 251 + 40 + 25 = 316.
    const CGFloat centre = loginNameTextField()->frame().origin.y + 40 + tableView_->frame().size.height / 2;
    UIView::animateWithDuration(
        0.3,
        [self, centre] {
            setCenterY(self->tableView_, centre);
            self->pullButton()->setTransform(CGAffineTransformMakeRotation(M_PI));
            self->tableView_->setAlpha(1);
        },
        [self](bool) {
            self->setActionButtonsEnabled(false);
            self->pullButton()->setEnabled(true);
        });
}

void ZBLoginViewController::hideTableView() {
    if (!tableView_) return;
    // Held strongly so that the controller lives until the completion has run; the blocks are
    // dropped afterwards, so no lasting cycle remains.
    auto self = sharedSelfOf(this);
    pullButton()->setEnabled(false);
    const CGFloat centre = loginNameTextField()->frame().origin.y + tableView_->frame().size.height / 2;
    UIView::animateWithDuration(
        0.3,
        [self, centre] {
            if (!self->tableView_) return;
            setCenterY(self->tableView_, centre);
            self->pullButton()->setTransform(CGAffineTransformIdentity);
            self->tableView_->setAlpha(0);
        },
        [self](bool) {
            // By now the list may be gone, as removeButtonAction resets it with the last account,
            // or be visible again; only one still at alpha 0 is hidden.
            if (self->tableView_ && self->tableView_->alpha() == 0) self->tableView_->setHidden(true);
            self->setActionButtonsEnabled(true);
            self->pullButton()->setEnabled(true);
        });
}

void ZBLoginViewController::removeButtonAction(long row) {
    // The call arrives one queue turn after the tap, so an earlier deletion may already have
    // shortened the list.
    if (row < 0 || row >= static_cast<long>(dataSource_.size())) return;
    const RecentAccount account = dataSource_[row];
    ZBLogInAndOutService::removeRememberedAccount(account.accountId);
    // The form shows the account being forgotten, so name, mask and digest go together and its
    // digest cannot be sent any more.
    if (account.loginName == loginNameTextField()->text()) {
        loginNameTextField()->setText("");
        passwordTextField()->setText("");
        storedDigest_.clear();
        storedDigestName_.clear();
    }
    // Has to precede reloadData, which takes the number of rows and their texts from dataSource_
    // and gives the remaining delete buttons new tags.
    dataSource_.erase(dataSource_.begin() + row);
    if (!tableView_) return;  // the list was closed meanwhile; it is rebuilt from dataSource_ when opened
    if (!dataSource_.empty()) {
        tableView_->reloadData();
        layoutTableView();
        // layoutTableView has just moved the list to its closed place, so it is put back at the
        // open one with its new height.
        setCenterY(tableView_,
                   loginNameTextField()->frame().origin.y + 40 + tableView_->frame().size.height / 2);
        return;
    }
    tableView_->removeFromSuperview();
    // From here on a null tableView_ tells the other methods that there is no drop-down.
    tableView_.reset();
    pullButton()->removeFromSuperview();
    loginNameTextField()->setRightView(nullptr);
    // Opening the list switched these off, and with the list gone hideTableView returns before it
    // would switch them on.
    setActionButtonsEnabled(true);
}

void ZBLoginViewController::loginAction() {
    const std::string name = loginNameTextField()->text();
    const std::string password = passwordTextField()->text();
    if (name.empty()) {
        ZBToast::showInfo("登录名不能为空！");
        return;
    }
    showLoadingView();
    auto strongSelf = sharedSelfOf(this);
    std::weak_ptr<ZBLoginViewController> weakSelf = strongSelf;
    // Runs between the two requests: the session is installed but the profile is still to come, so
    // the loading view stays up until the second step ends.
    auto loginSuccess = [weakSelf] {
        AnalyticsClient::sharedInstance().event("click_loginbutton", {{"loginState", "login_success"}});
        if (const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator())
            if (auto tabBar = std::dynamic_pointer_cast<ZBMainTabBar>(shell->mainTabBarController()))
                tabBar->changeNewVersionWarnning();
        auto& notifications = NSNotificationCenter::defaultCenter();
        notifications.post(ZBReloginFinishedNotification);
        auto self = weakSelf.lock();
        // Posted even when the screen is gone; the sender is then null.
        notifications.post(ZBRefreshBadgeNotification, self);
        if (self) self->view()->endEditing(true);
    };
    auto loginFailure = [weakSelf](const ZBNetWorkError& error) {
        if (auto self = weakSelf.lock()) self->hideLoadingView();
        AnalyticsClient::sharedInstance().event("click_loginoutbutton", {{"loginState", "login_fail"}});
        // Shown one queue turn later, once the loading view has been told to hide. The error is
        // captured by value, because the reference ends with this call.
        DispatchQueue::main()->async([weakSelf, error] {
            if (!weakSelf.lock()) return;
            // The refused parent account has no code from the service, so it gets its own text
            // first. Wrong credentials open an alert; everything else is a brief toast.
            if (ZBLogInAndOutService::isParentAccountRefusal(error)) {
                ZBToast::showInfo("家长账号无法登录学生端哦！");
            } else if (error.hasErrorCode() &&
                       ZBNetWorkError::wrongCredentialsCode().count(error.errorCode().intValue())) {
                auto alert = ZBAlertView::create(1);
                alert->contentLabel()->setText(error.localizedDescription());
                alert->show();
            } else {
                ZBToast::showInfo(error.localizedDescription());
            }
        });
    };
    // Unlike the other three blocks this one holds the screen strongly, so the screen is still
    // there to be the sender of the notification that hides the login page.
    auto infoSuccess = [strongSelf] {
        strongSelf->hideLoadingView();
        NSNotificationCenter::defaultCenter().post(ZBHideLoginPageNotification, strongSelf);
        ZBApplicationContext::sharedInstance().setIsManuallyLogInSuccess(true);
    };
    // Only the profile step has failed: the account installed by the login step stays, and no
    // notification to hide the page is posted.
    auto infoFailure = [weakSelf](const ZBNetWorkError& error) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->hideLoadingView();
        ZBToast::showInfo(error.localizedDescription());
    };
    // The digest is used only while the mask is untouched and the name is the one it was
    // remembered with, so it never goes out for another account.
    if (!storedDigest_.empty() && password == storedPasswordPlaceholder && name == storedDigestName_) {
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            name, ZBPasswordDigest{storedDigest_}, loginSuccess, loginFailure, infoSuccess, infoFailure,
            answerTimeout_);
    } else {
        // The plain string selects the overload that hashes the password before sending it.
        ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
            name, password, loginSuccess, loginFailure, infoSuccess, infoFailure, answerTimeout_);
    }
}

void ZBLoginViewController::registerButtonAction() {
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZBMineRegisterViewController>(), true);
}

void ZBLoginViewController::forgetPasswordButtonAction() {
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZBMineForegetPasswordViewController>(), true);
}

void ZBLoginViewController::helpButtonAction() {
    // The base address is read at the tap rather than kept, so it follows what the environment
    // manager holds at that moment.
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/registerhelp");
    web->setNavTitle("登录注册帮助");
    if (auto navigation = navigationController()) navigation->pushViewController(web, true);
}

bool ZBLoginViewController::textFieldShouldReturn(UITextField& field) {
    // The return key only closes the keyboard; it neither moves to the next field nor starts the
    // login.
    field.resignFirstResponder();
    return true;
}

void ZBLoginViewController::textFieldDidBeginEditing(UITextField& field) {
    // nameClearButton_ exists only when there were remembered accounts at set-up, hence the null
    // test.
    if (&field == loginNameTextField_.get() && nameClearButton_) nameClearButton_->setHidden(false);
    if (&field == passwordTextField_.get() && passwordClearButton_) passwordClearButton_->setHidden(false);
}

void ZBLoginViewController::textFieldDidEndEditing(UITextField& field) {
    if (&field == loginNameTextField_.get() && nameClearButton_) nameClearButton_->setHidden(true);
    if (&field == passwordTextField_.get() && passwordClearButton_) passwordClearButton_->setHidden(true);
}

bool ZBLoginViewController::shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                                          const std::string& replacement) {
    // Any edit of the masked placeholder means a typed password from now on.
    if (&field == passwordTextField_.get() && !storedDigest_.empty() &&
        field.text() == storedPasswordPlaceholder) {
        // Dropped together with the mask, so that loginAction takes the field's text as a typed
        // password from here on.
        storedDigest_.clear();
        field.setText("");
    }
    if (&field == loginNameTextField_.get())
        return loginNameLimit_.allowsEdit(field, location, length, replacement);
    if (&field == passwordTextField_.get())
        return passwordLimit_.allowsEdit(field, location, length, replacement);
    return true;
}

void ZBLoginViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    auto& center = NSNotificationCenter::defaultCenter();
    auto weakSelf = weakSelfOf(this);
    // Registered at each appearance and removed at each disappearance, so the keyboard of a screen
    // pushed on top does not move this one.
    keyboardShowToken_ =
        center.addObserver(this, UIKeyboardWillShowNotification, [weakSelf](const NSNotification& note) {
            auto self = weakSelf.lock();
            if (!self) return;
            const Value& frame = note.userInfo[UIKeyboardFrameEndUserInfoKey];
            // The frame comes as four numbers with the height last; any other shape counts as no
            // keyboard.
            const double keyboard = frame.size() == 4 ? frame[3].doubleValue() : 0;
            // The room between the top of the link row and the keyboard. On a screen 568 high with
            // the row at 480 and a keyboard of 216, d is -128, and moving the content up by 128
            // puts the row's top at the keyboard's edge.
            const double d = screenHeight() - self->forgetPasswordButton()->frame().origin.y - keyboard;
            // Compared with the content's present top, 0 at rest, so a notification can move the
            // content further up but not down.
            if (d < self->contentView()->frame().origin.y) {
                auto content = self->contentView();
                auto root = self->view();
                // The same offset at top and bottom moves the content without changing its height,
                // so the frames set inside it stay valid.
                content->remakeConstraints([&](ConstraintMaker& make) {
                    make.left().right().equalTo(root);
                    make.top().equalTo(root).offset(d);
                    make.bottom().equalTo(root).offset(d);
                });
                // Laying out inside the block is what animates the new constraints; otherwise the
                // content would jump.
                UIView::animateWithDuration(0.3, [root] { root->layoutIfNeeded(); });
            }
        });
    keyboardHideToken_ =
        center.addObserver(this, UIKeyboardWillHideNotification, [weakSelf](const NSNotification&) {
            auto self = weakSelf.lock();
            if (!self) return;
            auto root = self->view();
            // Back to filling the screen, whether or not the content had been moved.
            self->contentView()->remakeConstraints(
                [&](ConstraintMaker& make) { make.edges().equalTo(root); });
            UIView::animateWithDuration(0.3, [root] { root->layoutIfNeeded(); });
        });
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

void ZBLoginViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    auto& center = NSNotificationCenter::defaultCenter();
    // Removed by name, so only the two keyboard observers go and any other registration under this
    // object stays.
    center.removeObserver(this, UIKeyboardWillShowNotification);
    center.removeObserver(this, UIKeyboardWillHideNotification);
}
