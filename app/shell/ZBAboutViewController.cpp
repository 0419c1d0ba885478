/*
 * Lays a header view over a grouped table and keeps the two in step by hand. The table carries an
 * empty header of the same height, so its rows start below the visible one, which is a sibling in
 * front of the table. Scroll callbacks stretch that sibling, while the rows come from tableItems_,
 * filled before the table is set up. Header and table are both made on first use, and the
 * navigation colours are applied again at each appearance.
 */
#include "ZBAboutViewController.h"

#include "CALayer.h"
#include "UIApplication.h"
#include "UIImageView.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBEnvManager.h"
#include "ZBPalette.h"
#include "ZBTableViewCell.h"

namespace {}  // namespace

std::string ZBAboutViewController::reviewPageURL() {
    return ZBEnvManager::sharedInstance().appReviewURL();
}

void ZBAboutViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupData();
    setupTableView();
}

void ZBAboutViewController::setupData() {
    tableItems_.clear();
    auto item = std::make_shared<ZBTableItem>();
    item->setText("给个好评");
    tableItems_.push_back({item});
}

void ZBAboutViewController::setupTableView() {
    auto width = UIScreen::mainScreen().bounds().size.width;
    auto table = tableView();
    contentView()->addSubview(table);
    // This blank view just reserves 291 points above the first row. The real header is added after
    // the table so that it draws in front, and being outside the table it can change height
    // without moving the rows.
    table->setTableHeaderView(UIView::create(CGRectMake(0, 0, width, kHeaderHeight)));
    contentView()->addSubview(headerView());
}

void ZBAboutViewController::viewDidLayoutSubviews() {
    ZBViewController::viewDidLayoutSubviews();
    // The table is created with an empty frame, so this is where it gets its size; each layout
    // pass fits it to the content view again.
    static_cast<UIView&>(*tableView()).setFrame(contentView()->bounds());
}

void ZBAboutViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    setUpNavigation();
}

void ZBAboutViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    // Checks the style once more after the transition, in case something changed it since
    // setUpNavigation ran in viewWillAppear.
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

void ZBAboutViewController::setUpNavigation() {
    setIsNavigationBottomLineHidden(true);
    setTitle("关于我们");
    titleLabel()->setTextColor(UIColor::whiteColor());
    titleLabel()->setFont(UIFont::systemFontOfSize(18));
    navigationBar()->setBackgroundColor(ZBPalette::brandRed());
    statusBarView()->setBackgroundColor(ZBPalette::brandRed());
    // An accent line across the strip's bottom joins strip and bar without a seam.
    constexpr long seamTag = 1950;
    // setUpNavigation runs at every appearance; without the tag check, each return to this screen
    // would stack another seam view on the strip.
    if (!statusBarView()->viewWithTag(seamTag)) {
        auto seam = UIView::create(CGRectMake(0, 19.5, UIScreen::mainScreen().bounds().size.width, 2));
        seam->setBackgroundColor(ZBPalette::brandRed());
        seam->setTag(seamTag);
        statusBarView()->addSubview(seam);
    }
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_default"), UIControlStateNormal);
    backButton()->setImage(UIImage::imageNamed("nav_button_back2_pressed"), UIControlStateHighlighted);
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, true);
}

void ZBAboutViewController::animateTableView() {
    // The offset is negative while the list is pulled down past its top, so subtracting it adds
    // the pulled distance: at y = -60 the header becomes 291 + 60 = 351 points tall and its lower
    // edge follows the rows.
    CGFloat y = tableView()->contentOffset().y;
    if (y >= 0) return;
    headerView()->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeaderHeight - y));
}

const std::shared_ptr<ZBAboutHeaderView>& ZBAboutViewController::headerView() {
    if (!headerView_)
        headerView_ = ZBAboutHeaderView::create(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeaderHeight));
    return headerView_;
}

const std::shared_ptr<ZBTableView>& ZBAboutViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(CGRectZero, UITableViewStyle::Grouped);
        // The table calls back into this controller, so tableView() must first be called once a
        // shared_ptr owns the controller, not from a constructor.
        auto self = sharedSelfOf(this);
        tableView_->setDataSource(self);
        tableView_->setDelegate(self);
    }
    return tableView_;
}

long ZBAboutViewController::numberOfRowsInSection(UITableView&, long section) {
    return section < static_cast<long>(tableItems_.size()) ? static_cast<long>(tableItems_[section].size())
                                                           : 0;
}

std::shared_ptr<UITableViewCell> ZBAboutViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<ZBTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Value1, "cell");
    // The indexes rest on the counts answered from tableItems_, so a caller that changes the items
    // through tableItems() has to have the table reloaded. Text and detail are set on every pass
    // because a dequeued cell still carries those of its previous row.
    const auto& item = tableItems_[indexPath.section][indexPath.row];
    cell->textLabel()->setText(item->text());
    cell->commonDetailLabel()->setText(item->detailText());
    cell->setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
    return cell;
}

void ZBAboutViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is recognised by its text, so this literal must stay equal to the one in setupData.
    // Rows with another text are deselected and do nothing more.
    if (tableItems_[indexPath.section][indexPath.row]->text() != "给个好评") return;
    auto url = reviewPageURL();
    if (!url.empty()) UIApplication::sharedApplication().openURL(url);
}
