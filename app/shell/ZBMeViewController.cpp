/*
 * Fills and runs the me tab's table. Each appearance rebuilds the row items and the header texts
 * from the signed-in account, then counts the unread notices and reloads the table; a badge
 * notification repeats only the count and the reload. The drawing code reads the stored items and
 * the stored count, so both have to be up to date before `reloadData`. A tap builds the row's
 * screen from its factory and pushes it, switching the status bar to the default style, which the
 * next appearance turns light again.
 */
#include "ZBMeViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "BadgeView.h"
#include "NSNotificationCenter.h"
#include "RemoteImageLoader.h"
#include "UIApplication.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "ZBMeTableViewCell.h"
#include "ZBMineAccountCenterBindingStudentViewController.h"
#include "ZBMineRegisterBindingStudentViewController.h"
#include "ZBNoticeService.h"
#include "ZBPalette.h"
#include "ZBProfileViewController.h"
#include "ZBScreenRegistry.h"
#include "ZBSettingViewController.h"
#include "ZBShellNotifications.h"
#include "ZBTabBarController.h"

namespace {

// Used both to make the row and to recognise it when drawing, so the badge stays on the right row
// if the title is changed here.
const std::string kNoticeCenterTitle = "通知中心";

// The destination is a factory, so rebuilding the rows creates no screens; one is made when its
// row is tapped. An empty `event` means the tap is not reported to analytics.
std::shared_ptr<ZBTableItem> row(std::string text, std::string image,
                                 ZBTableItem::DestinationFactory destination, std::string event) {
    auto item = std::make_shared<ZBTableItem>();
    item->setText(std::move(text));
    item->setImageName(std::move(image));
    item->setDestVC(std::move(destination));
    item->setClickEventName(std::move(event));
    return item;
}

// Leaves the application alone when the style is already the wanted one, so repeated calls cost
// nothing.
void setStatusBarStyle(UIStatusBarStyle style, bool animated) {
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != style) application.setStatusBarStyle(style, animated);
}

}  // namespace

// The observer is registered under `this`, so it has to be removed under the same pointer before
// the object is gone.
ZBMeViewController::~ZBMeViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// A negative count is treated like zero. The row drawing handles both before it calls this, so the
// badge it shows there has a non-empty text.
std::string ZBMeViewController::badgeText(long unread) {
    if (unread <= 0) return "";
    return unread >= 99 ? "99+" : std::to_string(unread);
}

// The count is stored before the reload because the notice-centre row reads the member while it is
// drawn. That makes one count per reload, however often the row is drawn afterwards.
void ZBMeViewController::reloadNotices() {
    unreadNoticeCount_ = ZBNoticeService::unreadNoticeCenterCount();
    tableView()->reloadData();
}

void ZBMeViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setUpViews();
    // The block holds the controller weakly: a strong pointer kept by the notification centre
    // would keep the controller alive, and the destructor that removes the observer would never
    // run.
    auto weakSelf = weakSelfOf(this);
    NSNotificationCenter::defaultCenter().addObserver(this, ZBRefreshBadgeNotification,
                                                      [weakSelf](const NSNotification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->changeBadge();
                                                      });
}

// The first `tableView()` call here builds the table, with its header and the red backdrop. It has
// no sections yet, as `tableItems_` stays empty until the first `viewWillAppear`.
void ZBMeViewController::setUpViews() {
    view()->setBackgroundColor(ZBPalette::brandRed());
    // The tab has no title bar: the base screen's chrome goes, the table sits on the view itself.
    statusBarView()->removeFromSuperview();
    navigationBar()->removeFromSuperview();
    contentView()->removeFromSuperview();
    view()->addSubview(tableView());
}

void ZBMeViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    setStatusBarStyle(UIStatusBarStyle::LightContent, false);
    // The rows come first, as `reloadNotices` makes the table read them again. Any other caller of
    // `setupData` has to reload the table too, or it may ask for rows by an outdated layout.
    setupData();
    reloadNotices();
}

void ZBMeViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // Sets the light style again if something changed it between the two appearance callbacks;
    // otherwise this does nothing.
    setStatusBarStyle(UIStatusBarStyle::LightContent, false);
}

void ZBMeViewController::setupData() {
    // Emptied first, because this runs on every appearance and would otherwise append the two
    // groups again each time.
    tableItems_.clear();
    auto account = AuthorizationCenter::defaultCenter().account();
    // A missing account counts as unbound, so the first row then leads to the binding screen
    // instead of the account centre.
    bool bound = account && !account->bindingStudentName().empty();
    tableItems_.push_back(
        {row("考试基础信息", "mine_jichuxinxi_icon",
             bound ? ZBTableItem::DestinationFactory(
                         [] { return std::make_shared<ZBMineAccountCenterBindingStudentViewController>(); })
                   : ZBTableItem::DestinationFactory(
                         [] { return std::make_shared<ZBMineRegisterBindingStudentViewController>(); }),
             ""),
         row("勋章墙", "mine_xunzhangqiang_icon", ZBScreenRegistry::destination("ZBMedalViewController"),
             "click_mine_medalwall"),
         row("练习记录", "mine_icon_record", ZBScreenRegistry::destination("ZBPracticeHistoryViewController"),
             "")});
    // The order of the two `push_back` calls fixes the section numbers: this group is section 1,
    // and the notice-centre row is its row 0.
    tableItems_.push_back(
        {row(kNoticeCenterTitle, "mine_icon_icon5_default",
             ZBScreenRegistry::destination("ZBNoticeCenterViewController"), "click_mine_noticecenter"),
         row("目标大学", "mine_icon_collegeforecast",
             ZBScreenRegistry::destination("ZBMineCollegeViewController"), "click_target"),
         row(
             "设置", "mine_icon_icon6_default", [] { return std::make_shared<ZBSettingViewController>(); },
             "click_mine_setting")});

    auto header = meHeaderView();
    setBackgroundImageWithURL(header->avatarButton(), account ? account->avatar() : "", UIControlStateNormal,
                              UIImage::imageNamed("default_avatar"));
    std::string nickname = account ? account->nickname() : "";
    header->nameLabel()->setText(nickname.empty() ? "未设置昵称" : nickname);
    auto weakSelf = weakSelfOf(this);
    // The header outlives each rebuild, so the earlier handler is removed first; otherwise a tap
    // after three appearances would run `profileEditAction` three times.
    header->avatarButton()->removeTarget(this, UIControlEventTouchUpInside);
    header->avatarButton()->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->profileEditAction();
        },
        UIControlEventTouchUpInside, this);
}

void ZBMeViewController::changeBadge() {
    reloadNotices();
}

// Without a navigation controller nothing is pushed, and the status bar keeps its light style.
void ZBMeViewController::profileEditAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(std::make_shared<ZBProfileViewController>(), true);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
}

// Stretches the red backdrop over the gap that opens above the header when the table is pulled
// down. An offset of -80 gives a frame at y = -80 with height 80, ending exactly where the header
// starts; at 0 the height falls back to 0. Positive offsets are skipped, since -y would be a
// negative height.
void ZBMeViewController::animationForTableView() {
    CGFloat y = tableView()->contentOffset().y;
    if (y > 0) return;
    tableHeaderBackGroudView()->setFrame(CGRectMake(0, y, UIScreen::mainScreen().bounds().size.width, -y));
}

const std::shared_ptr<ZBTableView>& ZBMeViewController::tableView() {
    if (!tableView_) {
        auto screen = UIScreen::mainScreen().bounds().size;
        // The table leaves the bottom 49 points of the screen free: on a screen 667 points high it
        // is 618 high.
        tableView_ = ZBTableView::create(CGRectMake(0, 0, screen.width, screen.height - 49),
                                         UITableViewStyle::Grouped);
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
        tableView_->setTableHeaderView(meHeaderView());
        // Added to the table itself, not to the screen's view, so that its frame is in scrolling
        // content coordinates, as `animationForTableView` assumes.
        tableView_->addSubview(tableHeaderBackGroudView());
    }
    return tableView_;
}

const std::shared_ptr<ZBMeHeaderView>& ZBMeViewController::meHeaderView() {
    if (!meHeaderView_)
        meHeaderView_ = ZBMeHeaderView::create(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, ZBMeHeaderView::kHeight));
    return meHeaderView_;
}

// Starts with no height and stays invisible until a pull-down gives it some.
const std::shared_ptr<UIView>& ZBMeViewController::tableHeaderBackGroudView() {
    if (!tableHeaderBackGroudView_) {
        tableHeaderBackGroudView_ =
            UIView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 0));
        tableHeaderBackGroudView_->setBackgroundColor(ZBPalette::brandRed());
    }
    return tableHeaderBackGroudView_;
}

// A section past the last group has no rows, so the index below stays within the vector.
long ZBMeViewController::numberOfRowsInSection(UITableView&, long section) {
    return section < static_cast<long>(tableItems_.size()) ? static_cast<long>(tableItems_[section].size())
                                                           : 0;
}

std::shared_ptr<UITableViewCell> ZBMeViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                           const NSIndexPath& indexPath) {
    // All rows share one reuse identifier, so a dequeued cell may have served a different row;
    // everything that varies by row is set again below.
    auto cell =
        std::dynamic_pointer_cast<ZBMeTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = ZBMeTableViewCell::create("cell");
    const auto& item = tableItems_[indexPath.section][indexPath.row];
    cell->setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
    cell->commonTitleLabel()->setText(item->text());
    cell->commonDetailLabel()->setText(item->detailText());
    cell->commonImageView()->setImage(UIImage::imageNamed(item->imageName()));

    const auto& detail = cell->commonDetailLabel();
    if (item->text() != kNoticeCenterTitle) {
        // A reused cell may still carry the notice-centre badge, so the other rows clear it.
        BadgeView::clearBadge(detail);
        return cell;
    }
    const long unread = unreadNoticeCount_;
    if (unread <= 0) {
        BadgeView::clearBadge(detail);
        // With nothing unread, the tab bar is asked to update its badge as well. The cast gives
        // null when the screen sits in no `ZBTabBarController`, and the step is skipped.
        if (auto tabBar = std::dynamic_pointer_cast<ZBTabBarController>(tabBarController()))
            tabBar->changeBadge();
        return cell;
    }
    auto badge = BadgeView::showNumberBadge(detail, badgeText(unread), false);
    badge->setTextColor(ZBPalette::badgeBrown());
    badge->setBackgroundColor(ZBPalette::brandYellow());
    badge->setCenterOffset(CGPointMake(-16, 0));
    badge->setFont(UIFont::systemFontOfSize(13));
    // The badge is made 20 high and at least 20 wide: a width of 14 becomes 20, which with radius
    // 10 is a circle, while a width of 31 stays and gives a pill.
    CGRect frame = badge->frame();
    frame.size.height = 20;
    if (frame.size.width < 20) frame.size.width = 20;
    badge->setFrame(frame);
    badge->layer()->setCornerRadius(frame.size.height / 2);
    // The centre is read after the resize, because a new height moves it. Only its y changes, to
    // the middle of the detail label.
    CGPoint center = badge->center();
    center.y = detail->frame().size.height / 2;
    badge->setCenter(center);
    return cell;
}

void ZBMeViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Holds its own shared pointer, so the item survives even if the rows are rebuilt during the
    // tap.
    auto item = tableItems_[indexPath.section][indexPath.row];
    auto screen = item->destVC() ? item->destVC()() : nullptr;
    // The event is sent before the check below, so a tap is counted even when no screen can be
    // opened.
    if (!item->clickEventName().empty()) AnalyticsClient::sharedInstance().event(item->clickEventName());
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    navigation->pushViewController(screen, true);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
}
