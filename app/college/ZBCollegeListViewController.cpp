/*
 * Shows two college lists side by side in a paging scroll view: all colleges, loaded page by page
 * with region and type filters, and the followed ones. Loads go through `getDataFromServer`, where
 * the selected segment chooses the request. Callers steer it through shared state: `page_` set to
 * 0 beforehand means a fresh list, and `region_` and `collegeType_` are read when the request is
 * made. The callbacks hold the controller weakly, update the arrays and reload the table, and the
 * data-source methods pick the array that belongs to the table asking.
 */
#include "ZBCollegeListViewController.h"

#include "UINavigationController.h"
#include "UIScreen.h"
#include "ZBMineCollegeDetailCollegeWebViewController.h"
#include "ZBMineCollegeService.h"
#include "ZBPalette.h"
#include "ZBRegionIndex.h"
#include "ZBToast.h"
#include "ZBUtility.h"

namespace {

constexpr const char* cellIdentifier = "ZBCollegeTableViewCell";
constexpr CGFloat segmentHeight = 50;
constexpr CGFloat filterHeaderHeight = 50;

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// On a screen 667 points high this leaves 667 - 20 - 44 - 50 = 553. The scroll view and both
// tables use the same value, so nothing scrolls vertically in the pager itself.
CGFloat pagerHeight() {
    // The screen less the status bar, the navigation bar and the segments.
    return screenSize().height - 20 - 44 - segmentHeight;
}

// A name without a code gives nullopt, which the request takes as "no filter". The "any" entry of
// the sheets relies on this.
std::optional<std::string> codeOf(const std::map<std::string, std::string>& codes, const std::string& name) {
    auto found = codes.find(name);
    if (found == codes.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Needs the controller to be held by a `shared_ptr` already, so neither this nor the view getters
// that use it may be called from the constructor. The views are therefore built lazily, starting
// in `viewDidLoad`.
std::shared_ptr<ZBCollegeListViewController> ZBCollegeListViewController::self() {
    return std::static_pointer_cast<ZBCollegeListViewController>(shared_from_this());
}

void ZBCollegeListViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("大学列表");
    setupSubViews();
}

void ZBCollegeListViewController::setupSubViews() {
    contentView()->addSubview(segmentedControl());
    contentView()->addSubview(scrollView());
    scrollView()->addSubview(allTableView());
    scrollView()->addSubview(targetTableView());
    // Only the all list gets the load-more footer; the target list arrives complete in one answer.
    footer()->attachToScrollView(allTableView());
}

void ZBCollegeListViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Each appearance starts over, so changes made on a pushed page show up on return. With the
    // target segment selected the number stays 0, and the all list then begins at page 1 when it
    // is next loaded.
    page_ = 0;
    getDataFromServer();
}

// Loading ------------------------------------------------------------------------------------------------

void ZBCollegeListViewController::getDataFromServer() {
    showLoadingView();
    if (segmentedControl()->selectedSegmentIndex() == targetSegment)
        getTargetColleges();
    else
        getCollegePage();
}

// The answer replaces the whole array, so this request needs no page number.
void ZBCollegeListViewController::getTargetColleges() {
    std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
    ZBMineCollegeService::getTargetCollegeSuccess(
        [weakSelf](const CollegeList& colleges) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            self->targetTableViewArray_ = colleges;
            self->targetTableView()->reloadData();
        },
        [weakSelf](const CollegeList& answered, const ZBNetWorkError& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The loading view is hidden before the kind of error is examined, so it also
            // disappears on the early return. In that case the previous rows stay and nothing is
            // shown here.
            self->hideLoadingView();
            // An answer the store refused is shown as it came, and the storage failure is told.
            if (!error.isStorageFailure()) return;
            self->targetTableViewArray_ = answered;
            self->targetTableView()->reloadData();
            ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBCollegeListViewController::getCollegePage() {
    // The page number moves on before the request: a failed page is not asked for again.
    ++page_;
    std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
    ZBMineCollegeService::getCollegeWithRegion(
        region_, collegeType_, page_,
        [weakSelf](const CollegeList& colleges) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            // Page 1 replaces the rows and later pages are appended. From `page_` 0 the first call
            // asks for page 1 and clears; the footer's next call asks for page 2 and adds to it.
            // Clearing on arrival keeps the old rows visible while the first page loads.
            if (self->page_ == 1) self->allTableViewArray_.clear();
            self->allTableViewArray_.insert(self->allTableViewArray_.end(), colleges.begin(), colleges.end());
            self->allTableView()->reloadData();
            self->footer()->endRefreshing();
        },
        [weakSelf](const ZBNetWorkError&) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->hideLoadingView();
            // The footer must be released on failure too, or it would stay in its refreshing
            // state.
            self->footer()->endRefreshing();
        });
}

// Pages --------------------------------------------------------------------------------------------------

void ZBCollegeListViewController::segmentChanged(long index) {
    // The segment index is also the page index: on a screen 375 wide, segment 1 scrolls to x =
    // 375, where the target table lies.
    scrollView()->setContentOffset(CGPointMake(index * screenSize().width, 0), true);
    // A tap on the all segment starts a fresh list, unlike a swipe to it. The reset must come
    // before the load, which raises the number to 1.
    if (index == allSegment) page_ = 0;
    getDataFromServer();
}

void ZBCollegeListViewController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    // The tables send the same callback; only the pager's counts. A swipe keeps the page number, so
    // coming to rest on the all list loads its next page.
    if (&scrollView != scrollView_.get()) return;
    const CGFloat width = scrollView.bounds().size.width;
    // A view without a width would make the division below meaningless.
    if (width <= 0) return;
    // The reverse of `segmentChanged`: offset 375 over width 375 gives segment 1. The segment has
    // to be set before loading, because `getDataFromServer` reads it to choose the request.
    segmentedControl()->setSelectedSegmentIndex(static_cast<long>(scrollView.contentOffset().x / width));
    getDataFromServer();
}

// Filters ------------------------------------------------------------------------------------------------

void ZBCollegeListViewController::regionButtonPressed() {
    showFilterSheet(regionSheetTitle, anyRegion, ZBRegionIndex::getAllRegionArray());
}

void ZBCollegeListViewController::typeButtonPressed() {
    showFilterSheet(typeSheetTitle, anyType, ZBUtility::getAllCollegeTypeArray());
}

void ZBCollegeListViewController::showFilterSheet(const std::string& title, const std::string& anyEntry,
                                                  const std::vector<std::string>& names) {
    // The "any" entry comes first and the names follow in their given order. No code table index
    // is kept: the choice is later read back by its title.
    std::vector<std::string> entries{anyEntry};
    entries.insert(entries.end(), names.begin(), names.end());
    auto sheet = UIActionSheet::create(title, self(), "取消", std::nullopt, entries);
    sheet->showInView(contentView());
    contentView()->bringSubviewToFront(sheet);
}

// Serves both filter sheets and tells them apart by title, so the two sheet titles must differ.
void ZBCollegeListViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    const std::string choice = sheet.buttonTitleAtIndex(buttonIndex);
    // The rows of the old filter are removed at once, and the reset page number makes the next
    // load ask for page 1 of the new one.
    page_ = 0;
    allTableViewArray_.clear();
    allTableView()->reloadData();
    if (sheet.title() == typeSheetTitle) {
        setFilterTitle(collegeTypeButton(), choice);
        // Choosing the "any" entry finds no code, so the optional becomes empty and the filter is
        // lifted. It must be assigned before `getDataFromServer`, which passes it on.
        collegeType_ = codeOf(ZBUtility::getAllCollegeTypeIndexs(), choice);
    } else {
        setFilterTitle(regionButton(), choice);
        region_ = codeOf(ZBRegionIndex::getAllRegionIndexs(), choice);
    }
    getDataFromServer();
}

// Targets ------------------------------------------------------------------------------------------------

std::optional<std::size_t> ZBCollegeListViewController::indexOfCollege(const CollegeList& colleges,
                                                                       const std::string& collegeId) {
    // Null entries are skipped. A college without an id cannot match either, because an empty
    // optional never equals a string.
    for (std::size_t i = 0; i < colleges.size(); ++i)
        if (colleges[i] && colleges[i]->collegeId() == collegeId) return i;
    return std::nullopt;
}

// Toggles following for one college. The lists change only in the success callbacks, so a refused
// request leaves the rows as they were and shows the service's message.
void ZBCollegeListViewController::rightButtonPressed(
    const std::shared_ptr<ZBMineCollegeTargetCollege>& college, const NSIndexPath&, long segIndex) {
    if (!college || !college->collegeId()) return;
    // The answer is matched by id: the lists may have changed while it was on its way.
    const std::string collegeId = *college->collegeId();
    std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
    auto failure = [](const ZBNetWorkError& error) { ZBToast::showInfo(error.msg()); };
    if (college->isTarget()) {
        ZBMineCollegeService::unFollowCollegeWithCollegeId(
            collegeId,
            [weakSelf, collegeId, segIndex] {
                auto self = weakSelf.lock();
                if (!self) return;
                // The segment captured at the press decides what success means: in the target list
                // the row disappears, in the all list it stays and loses its mark.
                if (segIndex == targetSegment) {
                    auto& list = self->targetTableViewArray_;
                    // If the college is no longer in the list, nothing is erased and the table is
                    // just reloaded.
                    if (auto index = indexOfCollege(list, collegeId)) list.erase(list.begin() + long(*index));
                    self->targetTableView()->reloadData();
                } else {
                    if (auto index = indexOfCollege(self->allTableViewArray_, collegeId))
                        self->allTableViewArray_[*index]->setIsTarget(false);
                    self->allTableView()->reloadData();
                }
            },
            failure);
    } else {
        ZBMineCollegeService::followCollegeWithCollegeId(
            collegeId,
            [weakSelf, collegeId] {
                auto self = weakSelf.lock();
                if (!self) return;
                // The id may be missing by now, for instance after a filter change; then no flag
                // is set.
                if (auto index = indexOfCollege(self->allTableViewArray_, collegeId))
                    self->allTableViewArray_[*index]->setIsTarget(true);
                self->allTableView()->reloadData();
            },
            failure);
    }
}

// Tables -------------------------------------------------------------------------------------------------

const ZBCollegeListViewController::CollegeList& ZBCollegeListViewController::listOf(
    UITableView& table) const {
    // Compares with the member, not with the getter, so asking for a list never builds a view. A
    // table other than the target one is taken as the all table.
    return &table == targetTableView_.get() ? targetTableViewArray_ : allTableViewArray_;
}

long ZBCollegeListViewController::numberOfRowsInSection(UITableView& table, long) {
    return static_cast<long>(listOf(table).size());
}

std::shared_ptr<UITableViewCell> ZBCollegeListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBCollegeTableViewCell>(
        table.dequeueReusableCellWithIdentifier(cellIdentifier));
    // The cast also gives null when nothing could be dequeued, so a new cell is made in both
    // cases.
    if (!cell) cell = std::make_shared<ZBCollegeTableViewCell>(UITableViewCellStyle::Default, cellIdentifier);
    const auto& list = listOf(table);
    cell->setDelegate(self());
    // The array may have become shorter since the table last counted its rows; the check prevents
    // reading past its end. The segment index handed over tells the cell which list it is shown
    // in.
    if (indexPath.row < long(list.size()))
        cell->setContentWithModel(list[indexPath.row], indexPath, segmentedControl()->selectedSegmentIndex());
    return cell;
}

CGFloat ZBCollegeListViewController::heightForHeaderInSection(UITableView& table, long) {
    // In UIKit a grouped table treats a height of 0 as a wish for its default header, so the
    // target table gets a tiny height instead.
    return &table == allTableView_.get() ? filterHeaderHeight : 0.01;
}

std::shared_ptr<UIView> ZBCollegeListViewController::viewForHeaderInSection(UITableView& table, long) {
    // The filter buttons live in the all table's header, so a filter can be opened only from that
    // list.
    return &table == allTableView_.get() ? sectionHeaderView() : nullptr;
}

void ZBCollegeListViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& list = listOf(table);
    // Guards against a row that has gone since the table was last loaded.
    if (indexPath.row >= long(list.size())) return;
    const auto& college = list[indexPath.row];
    auto page = std::make_shared<ZBMineCollegeDetailCollegeWebViewController>();
    // The detail page gets its id and name before it is pushed; missing values become empty
    // strings.
    page->collegeId = college->collegeId().value_or("");
    page->collegeName = college->name().value_or("");
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

// Views --------------------------------------------------------------------------------------------------

const std::shared_ptr<UISegmentedControl>& ZBCollegeListViewController::segmentedControl() {
    if (!segmentedControl_) {
        segmentedControl_ = UISegmentedControl::create({"所有大学", "目标大学"});
        segmentedControl_->setFrame(CGRectMake(0, 0, screenSize().width, segmentHeight));
        segmentedControl_->setBackgroundColor(ZBPalette::brandRed());
        segmentedControl_->setTitleTextAttributes(UIFont::systemFontOfSize(16), ZBPalette::badgeBrown(),
                                                  UIControlStateNormal);
        segmentedControl_->setTitleTextAttributes(UIFont::systemFontOfSize(16), UIColor::whiteColor(),
                                                  UIControlStateSelected);
        // The first segment is selected before the change block is installed, so building the
        // control cannot trigger a load.
        segmentedControl_->setSelectedSegmentIndex(allSegment);
        // The controller owns the control, and the control owns the block. A strong capture would
        // keep both alive for good, hence the weak one; the footer and the filter buttons do the
        // same.
        std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
        segmentedControl_->setIndexChangeBlock([weakSelf](long index) {
            if (auto self = weakSelf.lock()) self->segmentChanged(index);
        });
    }
    return segmentedControl_;
}

const std::shared_ptr<UIScrollView>& ZBCollegeListViewController::scrollView() {
    if (!scrollView_) {
        const CGFloat width = screenSize().width;
        scrollView_ = UIScrollView::create(CGRectMake(0, segmentHeight, width, pagerHeight()));
        // Two screen widths make exactly two pages, one for each table.
        scrollView_->setContentSize(CGSizeMake(2 * width, pagerHeight()));
        scrollView_->setPagingEnabled(true);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setDelegate(std::weak_ptr<UIScrollViewDelegate>(self()));
    }
    return scrollView_;
}

const std::shared_ptr<ZBTableView>& ZBCollegeListViewController::allTableView() {
    if (!allTableView_) {
        allTableView_ =
            ZBTableView::create(CGRectMake(0, 0, screenSize().width, pagerHeight()), UITableViewStyle::Plain);
        allTableView_->registerCellClass<ZBCollegeTableViewCell>(cellIdentifier);
        allTableView_->setDataSource(self());
        allTableView_->setDelegate(self());
    }
    return allTableView_;
}

const std::shared_ptr<ZBTableView>& ZBCollegeListViewController::targetTableView() {
    if (!targetTableView_) {
        const CGFloat width = screenSize().width;
        // x = width puts this table on the second page, matching the offset that `segmentChanged`
        // scrolls to.
        targetTableView_ =
            ZBTableView::create(CGRectMake(width, -35, width, pagerHeight()), UITableViewStyle::Grouped);
        targetTableView_->registerCellClass<ZBCollegeTableViewCell>(cellIdentifier);
        targetTableView_->setDataSource(self());
        targetTableView_->setDelegate(self());
    }
    return targetTableView_;
}

const std::shared_ptr<LoadMoreFooter>& ZBCollegeListViewController::footer() {
    if (!footer_) {
        std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
        footer_ = LoadMoreFooter::footerWithRefreshingBlock([weakSelf] {
            // Goes through the common entry point without resetting `page_`, so pulling the footer
            // loads the next page.
            if (auto self = weakSelf.lock()) self->getDataFromServer();
        });
    }
    return footer_;
}

const std::shared_ptr<UIView>& ZBCollegeListViewController::sectionHeaderView() {
    if (!sectionHeaderView_) {
        const CGFloat width = screenSize().width;
        sectionHeaderView_ = UIView::create(CGRectMake(0, 0, width, filterHeaderHeight));
        // With a width of 375 the region button is 187 wide and the type button starts at 187.5,
        // leaving half a point of grey between them. The height of 49.5 leaves the same strip
        // below.
        sectionHeaderView_->setBackgroundColor(ZBPalette::separatorGrey());
        // The gap between the buttons and the strip under them show the grey as divider lines.
        regionButton()->setFrame(CGRectMake(0, 0, width / 2 - 0.5, filterHeaderHeight - 0.5));
        collegeTypeButton()->setFrame(CGRectMake(width / 2, 0, width / 2, filterHeaderHeight - 0.5));
        sectionHeaderView_->addSubview(regionButton());
        sectionHeaderView_->addSubview(collegeTypeButton());
    }
    return sectionHeaderView_;
}

// The press handler is passed as a member pointer, so both filter buttons share one builder and
// differ only in title and action.
std::shared_ptr<UIButton> ZBCollegeListViewController::makeFilterButton(
    const std::string& title, void (ZBCollegeListViewController::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    std::weak_ptr<ZBCollegeListViewController> weakSelf = self();
    button->addTarget(
        [weakSelf, action](UIControl&) {
            if (auto self = weakSelf.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside, this);
    button->setBackgroundColor(UIColor::whiteColor());
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setTitleColor(ZBPalette::textGrey(), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("result_icon_unfold_default"), UIControlStateNormal);
    // Must come after the font and the image are set, because the insets are computed from both.
    setFilterTitle(button, title);
    return button;
}

void ZBCollegeListViewController::setFilterTitle(const std::shared_ptr<UIButton>& button,
                                                 const std::string& title) {
    button->setTitle(title, UIControlStateNormal);
    // The arrow goes right of the title: the title moves left by the image's width, the image right by
    // the title's.
    auto measure = UILabel::create();
    // The title is measured with the button's own font; another font would give a wrong width and
    // misplace the arrow.
    measure->setFont(button->titleLabel()->font());
    measure->setText(title);
    const CGFloat titleWidth = measure->intrinsicContentSize().width;
    auto image = button->imageForState(UIControlStateNormal);
    const CGFloat imageWidth = image ? image->size().width : 0;
    // For an image 10 wide and a title 60 wide, the title moves left by 10 and the image right by
    // 64, which leaves a gap of 4 between them. The opposite insets cancel out, so the content
    // keeps its size. The widths change with the text, so each new title has to go through this
    // method.
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, -imageWidth, 0, imageWidth));
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, titleWidth + 4, 0, -titleWidth - 4));
}

const std::shared_ptr<UIButton>& ZBCollegeListViewController::regionButton() {
    if (!regionButton_)
        regionButton_ = makeFilterButton(anyRegion, &ZBCollegeListViewController::regionButtonPressed);
    return regionButton_;
}

const std::shared_ptr<UIButton>& ZBCollegeListViewController::collegeTypeButton() {
    if (!collegeTypeButton_)
        collegeTypeButton_ = makeFilterButton("不限类别", &ZBCollegeListViewController::typeButtonPressed);
    return collegeTypeButton_;
}
