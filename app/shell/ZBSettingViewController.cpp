/*
 * Builds the settings table from row items that carry their own behaviour: a tap sends the row's
 * analytics event, pushes the screen its factory makes, then runs its action. The rows are rebuilt
 * on each appearance, while the table, footer and exit button are made once, on first use. The QQ
 * group is requested at load and kept in qqGroup_ for the invitation, which can open before an
 * answer arrives. Logging out clears the session flags and unwinds the navigation stacks, and only
 * then asks for the login page.
 */
#include "ZBSettingViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "NSNotificationCenter.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIPasteboard.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "ZBAboutViewController.h"
#include "ZBApplicationContext.h"
#include "ZBClearCacheViewController.h"
#include "ZBFeedbackViewController.h"
#include "ZBInfoSettingViewController.h"
#include "ZBPalette.h"
#include "ZBQQGroupService.h"
#include "ZBShellNotifications.h"
#include "ZBTableViewCell.h"
#include "ZBToast.h"

namespace {

// The %@ is a placeholder that showJoinGroupInvitation replaces with the group number, so the text
// must keep it: without it, find returns npos and replace throws std::out_of_range.
const std::string kJoinGroupMessage =
    "您即将加入Veltrasco官方QQ群，加群验证信息请输入学生的姓名+学校，否则不予通过，谢谢配合。（群号%@"
    "已经复制进入剪贴板，"
    "如因网络不好等原因无法一键加群请打开QQ搜索群加入）";

// An empty event makes the row send no analytics when tapped.
std::shared_ptr<ZBTableItem> row(std::string text, std::string event) {
    auto item = std::make_shared<ZBTableItem>();
    item->setText(std::move(text));
    item->setClickEventName(std::move(event));
    return item;
}

}  // namespace

void ZBSettingViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("设置");
    getQQGroup();
    auto table = tableView();
    table->setContentInset(UIEdgeInsetsMake(-20, 0, 0, 0));
    table->setTableFooterView(footerView());
    contentView()->addSubview(table);
    table->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

void ZBSettingViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Rebuilding before reloadData matters: the cache row takes its size text when it is made, so
    // coming back from the cache screen shows the new size.
    setupData();
    tableView()->reloadData();
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::Default)
        application.setStatusBarStyle(UIStatusBarStyle::Default, true);
    AnalyticsClient::sharedInstance().beginLogPageView("PageMeSetting");
}

void ZBSettingViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("PageMeSetting");
}

// Fills qqGroup_ from the first source that has a group: the service's list, the list handed over
// with a failure, the stored group, then the built-in one. An empty list on success leaves
// qqGroup_ as it was; while it is null, showJoinGroupInvitation picks the fallback itself.
void ZBSettingViewController::getQQGroup() {
    auto weakSelf = weakSelfOf(this);
    ZBQQGroupService::getQQGroupWithSuccess(
        [weakSelf](const ZBQQGroupService::GroupList& groups, bool) {
            if (auto self = weakSelf.lock(); self && !groups.empty()) self->qqGroup_ = groups.front();
        },
        [weakSelf](const ZBQQGroupService::GroupList& answered, const ZBNetWorkError&) {
            auto self = weakSelf.lock();
            if (!self) return;
            // A group the store refused is used as answered.
            if (!answered.empty()) {
                self->qqGroup_ = answered.front();
                return;
            }
            ZBQQGroupService::fetchQQGroupWithSuccess(
                [self](const ZBQQGroupService::GroupList& groups, bool) { self->qqGroup_ = groups.front(); },
                [self] { self->qqGroup_ = ZBQQGroupService::builtInGroup(); });
        });
}

// Makes one section of five rows. Clearing first is required because this runs on every
// appearance; otherwise a second visit would show two sections and ten rows.
void ZBSettingViewController::setupData() {
    tableItems_.clear();
    auto study = row("学习信息", "");
    study->setDestVC([] { return std::make_shared<ZBInfoSettingViewController>(); });
    auto cache = row("清除缓存", "click_mine_clearcache");
    cache->setDetailText(ZBClearCacheViewController::imageCacheSizeText());
    cache->setDestVC([] { return std::make_shared<ZBClearCacheViewController>(); });
    auto weakSelf = weakSelfOf(this);
    auto feedback = row("产品建议", "click_mine_feedback");
    // The row belongs to tableItems_, which this controller owns, so a strong capture would keep
    // the controller alive through its own row.
    feedback->setDestVC([weakSelf]() -> std::shared_ptr<UIViewController> {
        auto self = weakSelf.lock();
        if (!self) return nullptr;
        // A new screen is made per tap; feedBackVC_ keeps the latest one alive after it leaves the
        // navigation stack, until the next tap replaces it.
        self->feedBackVC_ = std::make_shared<ZBFeedbackViewController>();
        self->feedBackVC_->refreshData();
        self->feedBackVC_->setTitleColor(ZBPalette::brandRed());
        return self->feedBackVC_;
    });
    auto invitation = row("用户反馈", "");
    invitation->setAction([weakSelf] {
        if (auto self = weakSelf.lock()) self->showJoinGroupInvitation();
    });
    auto about = row("关于我们", "click_mine_aboutus");
    about->setDestVC([] { return std::make_shared<ZBAboutViewController>(); });
    tableItems_.push_back({study, cache, feedback, invitation, about});
}

const std::shared_ptr<ZBTableView>& ZBSettingViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

const std::shared_ptr<UIView>& ZBSettingViewController::footerView() {
    if (!footerView_) {
        footerView_ = UIView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 100));
        auto button = exitButton();
        footerView_->addSubview(button);
        // On a 375-point screen the footer is 375 by 100 and the button is 375 - 14 - 14 = 347
        // wide, from 15 down to 59, which leaves 41 points free below it.
        button->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(footerView_).offset(14);
            make.right().equalTo(footerView_).offset(-14);
            make.top().equalTo(footerView_).offset(15);
            make.height().equalTo(44);
        });
    }
    return footerView_;
}

const std::shared_ptr<ZBButton>& ZBSettingViewController::exitButton() {
    if (!exitButton_) {
        exitButton_ = ZBButton::create(5);
        exitButton_->setTitle("退出", UIControlStateNormal);
        exitButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        auto weakSelf = weakSelfOf(this);
        exitButton_->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->logoutActin();
            },
            UIControlEventTouchUpInside, this);
    }
    return exitButton_;
}

long ZBSettingViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<long>(tableItems_.size());
}

long ZBSettingViewController::numberOfRowsInSection(UITableView&, long section) {
    return section < static_cast<long>(tableItems_.size()) ? static_cast<long>(tableItems_[section].size())
                                                           : 0;
}

std::shared_ptr<UITableViewCell> ZBSettingViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<ZBTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "cell");
    const auto& item = tableItems_[indexPath.section][indexPath.row];
    cell->textLabel()->setText(item->text());
    cell->commonDetailLabel()->setText(item->detailText());
    // A reused cell keeps its old image, so a row without one must set nullptr explicitly; the
    // text and detail are overwritten for the same reason.
    cell->imageView()->setImage(item->imageName().empty() ? nullptr : UIImage::imageNamed(item->imageName()));
    cell->setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
    return cell;
}

void ZBSettingViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Copying the shared pointer keeps the row alive even if its screen or action rebuilds
    // tableItems_ while this method runs.
    auto item = tableItems_[indexPath.section][indexPath.row];
    auto navigation = navigationController();
    if (!item->clickEventName().empty()) AnalyticsClient::sharedInstance().event(item->clickEventName());
    if (item->destVC()) {
        if (auto screen = item->destVC()(); screen && navigation)
            navigation->pushViewController(screen, true);
    }
    if (item->action()) item->action()();
}

// The alert's closure captures number and key by value, so a fetch that answers while the alert is
// open cannot change what the join uses.
void ZBSettingViewController::showJoinGroupInvitation() {
    // Until the fetch has answered, the stored or configured group stands in.
    auto group = qqGroup_ ? qqGroup_ : ZBQQGroupService::storedOrBuiltInGroup();
    std::string number = group->groupNumber().value_or("");
    std::string key = group->groupKey().value_or("");
    std::string message = kJoinGroupMessage;
    // With the number 12345 the message reads 群号12345已经复制进入剪贴板; a group without a number leaves
    // that spot blank.
    message.replace(message.find("%@"), 2, number);
    auto alert =
        UIAlertController::alertControllerWithTitle(std::nullopt, message, UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel));
    auto weakSelf = weakSelfOf(this);
    alert->addAction(UIAlertAction::actionWithTitle(
        "一键加群", UIAlertActionStyle::Default, [weakSelf, number, key](UIAlertAction&) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The number is copied before the join is tried, so it is there for a manual search in
            // QQ even when joinGroup returns false.
            UIPasteboard::generalPasteboard().setString(number);
            if (!self->joinGroup(number, key))
                ZBToast::show("找不到QQ！请更新最新版QQ再试。", "", self->view(), 1.0f);
        }));
    presentViewController(alert, true, nullptr);
}

bool ZBSettingViewController::joinGroup(const std::string& groupNumber, const std::string& key) {
    auto url = ZBQQGroupService::joinURLWithGroup(groupNumber, key);
    auto& application = UIApplication::sharedApplication();
    // The url is tested first because the canOpenURL call dereferences it; a true result means the
    // opening was requested, not that the user joined.
    if (!url || !application.canOpenURL(*url)) return false;
    application.openURL(*url);
    return true;
}

// The flags are cleared and the stacks popped before the notification goes out, so its observers
// see both already done.
void ZBSettingViewController::logoutActin() {
    AnalyticsClient::sharedInstance().event("click_loginoutbutton");
    AuthorizationCenter::defaultCenter().logout();
    auto& context = ZBApplicationContext::sharedInstance();
    context.setIsAutoLogInSuccess(false);
    context.setIsRegisterSuccess(false);
    context.setIsManuallyLogInSuccess(false);
    // Every tab goes back to its root, not only this one: the next account to sign in starts there, and
    // the first-use guide finds its screens (a stack left on a practice hides the improve tab's step).
    auto navigation = navigationController();
    auto tabBar = navigation ? navigation->tabBarController() : nullptr;
    // This screen may itself be popped here: the loop covers its stack when that stack is one of
    // the tabs, and the else branch handles a stack with no tab bar around it.
    if (tabBar) {
        for (const auto& tab : tabBar->viewControllers())
            if (auto stack = std::dynamic_pointer_cast<UINavigationController>(tab))
                stack->popToRootViewControllerAnimated(false);
    } else if (navigation) {
        navigation->popToRootViewControllerAnimated(false);
    }
    NSNotificationCenter::defaultCenter().post(ZBShowLoginPageNotification, shared_from_this());
}
