/*
 * Shows a long list by building cells just for the rows that meet the visible bounds. loadSections
 * copies counts, titles, section views and heights from the data source and delegate into
 * sections_, and computePositions turns them into section tops and the content size.
 * layoutVisibleContent then recycles, builds, measures and places cells, on scrolling as well as
 * on layout. Retired cells wait in pool_ until they are dequeued. Selection, measured heights and
 * the swiped row are kept by index path, so they depend on the rows keeping their numbers.
 */
#include "UITableView.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITouch.h"

namespace {
constexpr CGFloat kPlainDefaultSupplementHeight = 28;
constexpr CGFloat kGroupedDefaultSupplementHeight = 18;
// The blank a grouped table keeps above its first section when it has neither a header view (a header
// view, even one of 0.001 points, takes its place) nor a first section header of a point or more.
constexpr CGFloat kGroupedTopGap = 35;
// Section titles: their side inset; footer titles' font size and the room above and below them.
constexpr CGFloat kTitleSideInset = 15;
constexpr CGFloat kFooterTitleFontSize = 13;
constexpr CGFloat kFooterTitleVerticalInset = 8;

// The height a footer needs to show `title` wrapped across a table `width` wide.
CGFloat footerTitleHeight(const std::string& title, CGFloat width) {
    // Font, line count and side insets have to match what makeTitleView and placeSupplementary
    // use, or the footer would be sized for a different wrapping than the one shown.
    auto label = std::make_shared<UILabel>();
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(kFooterTitleFontSize));
    label->setText(title);
    // A 320-point table leaves 290 for the text. If that wraps to a height of 31.2, the footer
    // gets 32 + 16 = 48 points. The 10000 leaves the height practically free.
    const CGSize fit = label->sizeThatFits({std::max<CGFloat>(0, width - 2 * kTitleSideInset), 10000});
    return std::ceil(fit.height) + 2 * kFooterTitleVerticalInset;
}
// Stands in for an automatic row that has not been measured yet when the table has no positive
// estimate of its own.
constexpr CGFloat kDefaultEstimate = 44;
constexpr CGFloat kDeleteButtonWidth = 74;
}  // namespace

UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : UIScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == UITableViewStyle::Grouped ? kGroupedDefaultSupplementHeight
                                                              : kPlainDefaultSupplementHeight),
      sectionFooterHeight_(style == UITableViewStyle::Grouped ? kGroupedDefaultSupplementHeight
                                                              : kPlainDefaultSupplementHeight),
      separatorColor_(UIColor::colorWithRGB(200, 199, 204)) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::groupTableViewBackgroundColor()
                                                          : UIColor::whiteColor());
}

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    setNeedsReload();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The same object also serves as the scroll view's delegate. An expired pointer locks to null
    // and leaves the scroll view without one.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    setNeedsReload();
}

void UITableView::setNeedsReload() {
    // Only marks the data as stale. The load happens at the next query or layout, so setting the
    // data source and then the delegate costs one load.
    needsReload_ = true;
    setNeedsLayout();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Cells outside the bounds need nothing here: visibleCellFor applies the look when it brings a
    // row into view.
    for (auto& [ip, cell] : visible_) applyCellLook(*cell, ip);
}

void UITableView::setSeparatorColor(std::shared_ptr<UIColor> color) {
    separatorColor_ = std::move(color);
    for (auto& [ip, cell] : visible_) applyCellLook(*cell, ip);
}

void UITableView::setSeparatorInset(const UIEdgeInsets& insets) {
    separatorInset_ = insets;
    for (auto& [ip, cell] : visible_) applyCellLook(*cell, ip);
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the cells; visibleCellFor counts on that when it inserts the first
    // cell at index 1.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header view's height shifts every section, so the tops are recomputed before the cells
    // are placed. The row heights themselves are kept.
    computePositions();
    layoutVisibleContent();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    computePositions();
    layoutVisibleContent();
}

// ---- Reuse ----

void UITableView::registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    // A retired cell is preferred to a new one, the latest retired first, and only such a cell
    // gets prepareForReuse. With an empty pool the registered factory makes a cell; with no
    // factory the result is null, and the caller has to make its own.
    auto& pool = pool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories_.find(identifier);
    if (factory != factories_.end() && factory->second) return factory->second(identifier);
    return nullptr;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
    // Unlike the variant without an index path, this one falls back to a plain default cell, so a
    // data source can configure the result without a null check.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    QLOG_ERROR("UITableView: no cell class registered for \"" + identifier + "\" (row " +
               indexPath.description() + ")");
    return UITableViewCell::create(UITableViewCellStyle::Default, identifier);
}

void UITableView::enqueue(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    // Highlight and selection are cleared before pooling, or the next row to use the cell would
    // inherit them. A cell without a reuse identifier cannot be asked for again, so it is let go.
    cell->setHighlighted(false, false);
    cell->setSelected(false, false);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::removeAllVisible() {
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
    hideDeleteButton();
}

// ---- Data ----

void UITableView::reloadData() {
    // The cells go back to the pool first, so the layout below can reuse them. selected_ is left
    // as it is: the row now at that index path is shown selected when its cell is built.
    removeAllVisible();
    measured_.clear();
    loadSections();
    layoutVisibleContent();
}

void UITableView::reloadSections(const std::set<long>& sections, UITableViewRowAnimation) {
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (sections.count(it->first.section)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(measured_, [&](const auto& entry) { return sections.count(entry.first.section) > 0; });
    for (long s : sections) {
        if (s >= 0 && s < static_cast<long>(sections_.size())) {
            if (sections_[s].headerView) sections_[s].headerView->removeFromSuperview();
            if (sections_[s].footerView) sections_[s].footerView->removeFromSuperview();
        }
    }
    // Every section is read again, not just the named ones. The others keep their visible cells
    // and measured heights, since only the named sections were dropped above.
    loadSections();
    layoutVisibleContent();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    for (const auto& ip : indexPaths) {
        auto it = visible_.find(ip);
        if (it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
        // Forgotten so that an automatic row is measured again from its new cell. A path that is
        // off screen or was never measured passes through here without effect.
        measured_.erase(ip);
    }
    loadSections();
    layoutVisibleContent();
}

void UITableView::checkCountsAfterUpdate(long expectedDelta, long section) {
    // sections_ still holds the counts of the last load, so callers run this check before
    // loadSections replaces them. With 5 rows before and a delta of 2, a data source that answers
    // 7 passes; another answer is logged. A section past the end counts as having had 0 rows.
    const long before = section < static_cast<long>(sections_.size()) ? sections_[section].rows : 0;
    auto ds = dataSource();
    const long after = ds ? ds->numberOfRowsInSection(*this, section) : 0;
    if (after != before + expectedDelta) {
        // Logged, and the table shows what the data source says (a deviation, see platform/README.md).
        QLOG_ERROR("UITableView: invalid update in section " + std::to_string(section) + ": " +
                   std::to_string(before) + " rows before, " + std::to_string(expectedDelta) +
                   " changed, but " + std::to_string(after) + " rows after");
    }
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    std::map<long, long> delta;
    for (const auto& ip : indexPaths) ++delta[ip.section];
    for (auto [section, count] : delta) checkCountsAfterUpdate(count, section);
    // Inserted rows push later ones to higher index paths, so what is stored by path would
    // describe the wrong row: a height measured for row 3 belongs to row 4 after an insertion at
    // 0. Selection, cells and heights are all dropped.
    selected_.reset();
    removeAllVisible();
    measured_.clear();
    loadSections();
    layoutVisibleContent();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation) {
    std::map<long, long> delta;
    for (const auto& ip : indexPaths) --delta[ip.section];
    for (auto [section, count] : delta) checkCountsAfterUpdate(count, section);
    // Same reason as for insertion: once row 2 is gone, the former row 3 answers to its path.
    selected_.reset();
    removeAllVisible();
    measured_.clear();
    loadSections();
    layoutVisibleContent();
}

void UITableView::insertSections(const std::set<long>&, UITableViewRowAnimation) {
    // The section numbers are not used. Changed sections renumber those after them, so the whole
    // table is read again.
    reloadData();
}
void UITableView::deleteSections(const std::set<long>&, UITableViewRowAnimation) {
    reloadData();
}
void UITableView::beginUpdates() {
    // The depth does not hold changes back: row insertions, deletions and reloads between begin
    // and end take effect at once. It only decides which endUpdates call refreshes the heights.
    ++updateDepth_;
}
void UITableView::endUpdates() {
    // An end without a begin leaves the depth at 0 and still refreshes.
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0) {
        // Heights may have changed (the usual reason for an empty begin/end pair).
        measured_.clear();
        // Asks for all heights again while the visible cells stay in place, so a row can grow
        // without being rebuilt.
        loadSections();
        layoutVisibleContent();
    }
}

long UITableView::numberOfSections() {
    ensureData();
    return static_cast<long>(sections_.size());
}

long UITableView::numberOfRowsInSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return 0;
    return sections_[section].rows;
}

void UITableView::ensureData() {
    // Answers only to the reload flag. Counts that changed without a reload call are noticed by
    // ensureCurrentData, not here.
    if (needsReload_) {
        removeAllVisible();
        loadSections();
    }
}

bool UITableView::sectionsMatchDataSource() {
    auto ds = dataSource();
    if (!ds) return sections_.empty();
    // Negative counts are raised to 0 just as in loadSections; otherwise a data source answering
    // -1 would never match and each layout would load again.
    const long count = std::max(0L, ds->numberOfSectionsInTableView(*this));
    if (count != static_cast<long>(sections_.size())) return false;
    for (long s = 0; s < count; ++s) {
        // Only counts are compared, so changed contents with equal counts go unnoticed. This runs
        // on each layout pass, scrolling included, so the data source's count methods should be
        // cheap.
        if (std::max(0L, ds->numberOfRowsInSection(*this, s)) != sections_[s].rows) return false;
    }
    return true;
}

void UITableView::ensureCurrentData() {
    ensureData();
    // The data changed and its reload is still to come (a screen that sets its header or footer between
    // the two, a resize meanwhile): the rows are laid out from what the data source holds now rather than
    // asked of it by the old counts.
    if (!sectionsMatchDataSource()) {
        removeAllVisible();
        measured_.clear();
        loadSections();
    }
}

CGFloat UITableView::rowHeightFor(const NSIndexPath& ip, bool* automatic) {
    *automatic = false;
    // The first answer that is not negative wins: the delegate's, then the table's rowHeight_. A
    // height of 0 is an answer too. When both are negative the row is automatic and gets its
    // measured height, or an estimate until its cell has been built.
    CGFloat h = UITableViewAutomaticDimension;
    if (auto d = tableDelegate()) h = d->heightForRowAtIndexPath(*this, ip);
    if (h < 0) h = rowHeight_;
    if (h < 0) {
        *automatic = true;
        auto m = measured_.find(ip);
        if (m != measured_.end()) return m->second;
        return estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultEstimate;
    }
    return h;
}

CGFloat UITableView::resolvedHeaderHeight(long section, bool hasContent) {
    CGFloat h = UITableViewAutomaticDimension;
    if (auto d = tableDelegate()) h = d->heightForHeaderInSection(*this, section);
    const bool grouped = style_ == UITableViewStyle::Grouped;
    // A positive height is taken as it is, but 0 counts only in a plain table. In a grouped one 0
    // or less means the section default, so a delegate closes the gap with a tiny height such as
    // 0.001. A plain table uses the default just for a section that has a title or a view.
    if (h > 0 || (h == 0 && !grouped)) return h;
    if (grouped) return sectionHeaderHeight_;
    return hasContent ? sectionHeaderHeight_ : 0;
}

CGFloat UITableView::resolvedFooterHeight(long section, bool hasContent) {
    CGFloat h = UITableViewAutomaticDimension;
    if (auto d = tableDelegate()) h = d->heightForFooterInSection(*this, section);
    const bool grouped = style_ == UITableViewStyle::Grouped;
    // Same rule as for headers: 0 hides a plain footer, while a grouped one goes back to
    // sectionFooterHeight_.
    if (h > 0 || (h == 0 && !grouped)) return h;
    if (grouped) return sectionFooterHeight_;
    return hasContent ? sectionFooterHeight_ : 0;
}

void UITableView::loadSections() {
    // Cleared before the callbacks below: one that asks the table for a count or a rectangle would
    // otherwise reach ensureData and start a second load inside this one.
    needsReload_ = false;
    // sections_ is where the table keeps track of these views. Cleared without this step, it would
    // leave them on screen with nothing to move or remove them.
    for (auto& s : sections_) {
        if (s.headerView) s.headerView->removeFromSuperview();
        if (s.footerView) s.footerView->removeFromSuperview();
    }
    sections_.clear();
    auto ds = dataSource();
    auto d = tableDelegate();
    if (!ds) {
        // A table without a data source still has its header and footer views, so the content size
        // is worked out for them alone.
        computePositions();
        return;
    }
    const long count = std::max(0L, ds->numberOfSectionsInTableView(*this));
    sections_.resize(count);
    for (long s = 0; s < count; ++s) {
        Section& sec = sections_[s];
        sec.rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
        sec.headerTitle = ds->titleForHeaderInSection(*this, s);
        sec.footerTitle = ds->titleForFooterInSection(*this, s);
        sec.headerView = d ? d->viewForHeaderInSection(*this, s) : nullptr;
        sec.footerView = d ? d->viewForFooterInSection(*this, s) : nullptr;
        // The delegate's view or a title counts as content. This is settled before the title views
        // are made below, from what the data source and delegate gave.
        sec.headerHeight = resolvedHeaderHeight(s, sec.headerView || sec.headerTitle);
        sec.footerHeight = resolvedFooterHeight(s, sec.footerView || sec.footerTitle);
        // A footer title is never cut: unless the delegate sets the height, the footer grows to the text.
        if (!sec.footerView && sec.footerTitle && !sec.footerTitle->empty() &&
            (!d || d->heightForFooterInSection(*this, s) == UITableViewAutomaticDimension)) {
            // Before the table has a width, the screen's width is used for wrapping. A later width
            // change marks the table for reload in setBounds, and the height is then worked out
            // again.
            const CGFloat width =
                bounds().size.width > 0 ? bounds().size.width : UIScreen::mainScreen().bounds().size.width;
            // The text can only enlarge the footer: with a default of 18, a text needing 48 gives
            // 48 and a shorter need keeps 18.
            sec.footerHeight = std::max(sec.footerHeight, footerTitleHeight(*sec.footerTitle, width));
        }
        // A view from the delegate takes precedence over the title; the title is turned into a
        // view only when there is none.
        if (!sec.headerView && sec.headerTitle) sec.headerView = makeTitleView(*sec.headerTitle, true);
        if (!sec.footerView && sec.footerTitle) sec.footerView = makeTitleView(*sec.footerTitle, false);
        sec.heights.resize(sec.rows);
        for (long r = 0; r < sec.rows; ++r) {
            bool automatic;
            // No cell is built here. An automatic row starts from its measured height if that is
            // still known, otherwise from the estimate, and layoutVisibleContent corrects it once
            // the row comes into view.
            sec.heights[r] = rowHeightFor({s, r}, &automatic);
        }
    }
    sectionIndexTitles_ = ds->sectionIndexTitlesForTableView(*this);
    computePositions();
}

std::shared_ptr<UIView> UITableView::makeTitleView(const std::string& title, bool header) {
    auto view = UIView::create();
    auto label = std::make_shared<UILabel>();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(header ? 14 : kFooterTitleFontSize));
    if (!header) label->setNumberOfLines(0);
    label->setTextColor(UIColor::colorWithRGB(109, 109, 114));
    // placeSupplementary finds the label again by this tag and gives it its frame, since the size
    // is not known here.
    label->setTag(1);
    view->addSubview(label);
    return view;
}

CGFloat UITableView::contentRowsTop() const {
    if (tableHeaderView_) return tableHeaderView_->frame().size.height;
    if (style_ != UITableViewStyle::Grouped) return 0;
    // A first section with a header of its own stands at the top.
    return sections_.empty() || sections_.front().headerHeight < 1 ? kGroupedTopGap : 0;
}

void UITableView::computePositions() {
    // Has to run after any change to a stored height, because the rectangle methods read sec.top.
    // In a plain table without a header view, a section with a 28-point header, two rows of 44 and
    // no footer ends at 116, which becomes the next section's top.
    CGFloat y = contentRowsTop();
    for (auto& sec : sections_) {
        sec.top = y;
        y += sec.headerHeight;
        for (CGFloat h : sec.heights) y += h;
        y += sec.footerHeight;
    }
    if (tableFooterView_) y += tableFooterView_->frame().size.height;
    UIScrollView::setContentSize({bounds().size.width, y});
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& ip) {
    ensureData();
    if (ip.section < 0 || ip.section >= static_cast<long>(sections_.size())) return CGRectZero;
    const Section& sec = sections_[ip.section];
    if (ip.row < 0 || ip.row >= sec.rows) return CGRectZero;
    // Only section tops are stored, so a row's position is summed from the rows before it. A path
    // outside the loaded data has already given CGRectZero.
    CGFloat y = sec.top + sec.headerHeight;
    for (long r = 0; r < ip.row; ++r) y += sec.heights[r];
    return {{0, y}, {bounds().size.width, sec.heights[ip.row]}};
}

CGRect UITableView::rectForHeaderInSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return CGRectZero;
    return {{0, sections_[section].top}, {bounds().size.width, sections_[section].headerHeight}};
}

CGRect UITableView::rectForSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return CGRectZero;
    const Section& sec = sections_[section];
    CGFloat h = sec.headerHeight + sec.footerHeight;
    for (CGFloat r : sec.heights) h += r;
    return {{0, sec.top}, {bounds().size.width, h}};
}

CGRect UITableView::rectForFooterInSection(long section) {
    CGRect all = rectForSection(section);
    // An invalid section comes back from rectForSection as a zero rectangle and stops here, before
    // sections_ is indexed. A section with no height at all ends here too.
    if (CGRectIsEmpty(all) && all.size.height == 0) return CGRectZero;
    const CGFloat h = sections_[section].footerHeight;
    return {{0, CGRectGetMaxY(all) - h}, {bounds().size.width, h}};
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(const CGPoint& point) {
    ensureData();
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        CGFloat y = sec.top + sec.headerHeight;
        for (long r = 0; r < sec.rows; ++r) {
            // The lower edge belongs to the next row: with rows of 44 starting at 28, y = 72 is
            // row 1. The x position is not looked at, and a point on a header, a footer or a gap
            // finds no row.
            if (point.y >= y && point.y < y + sec.heights[r]) return NSIndexPath{s, r};
            y += sec.heights[r];
        }
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (const auto& [ip, c] : visible_) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& ip) {
    // Brings the cells up to date first, so a row that has just come into view is found. A row
    // outside the bounds gives null. During a running layout this call returns at once, and only
    // cells already built can be found.
    layoutVisibleContent();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    layoutVisibleContent();
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (auto& [ip, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    layoutVisibleContent();
    std::vector<NSIndexPath> paths;
    for (auto& [ip, cell] : visible_) paths.push_back(ip);
    return paths;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return nullptr;
    return sections_[section].headerView;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return nullptr;
    return sections_[section].footerView;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& ip, UITableViewScrollPosition position,
                                         bool animated) {
    CGRect rect = rectForRowAtIndexPath(ip);
    // A missing row arrives as CGRectZero. The very first row is let through because it can really
    // lie at 0 without a height.
    if (rect.size.height == 0 && rect.origin.y == 0 && !(ip.section == 0 && ip.row == 0)) {
        QLOG_WARN("UITableView: scroll to a missing row " + ip.description());
        return;
    }
    const CGFloat h = bounds().size.height;
    CGFloat y = contentOffset().y;
    switch (position) {
        case UITableViewScrollPosition::Top:
            // A row at 500 under a top inset of 64 gives an offset of 436, which puts it just
            // below the inset. Rows above that are not measured yet count with their estimates, so
            // the target rests on the heights known now.
            y = rect.origin.y - contentInset().top;
            break;
        case UITableViewScrollPosition::Middle:
            y = CGRectGetMidY(rect) - h / 2;
            break;
        case UITableViewScrollPosition::Bottom:
            // With a row ending at 1000, a height of 600 and a bottom inset of 49, the offset is
            // 449 and the row ends just above the inset.
            y = CGRectGetMaxY(rect) - h + contentInset().bottom;
            break;
        case UITableViewScrollPosition::None:
            scrollRectToVisible(rect, animated);
            return;
    }
    setContentOffset(clampedOffset({contentOffset().x, y}), animated);
}

// ---- Layout ----

void UITableView::setBounds(const CGRect& bounds) {
    // Compared before the base class stores the new bounds. Scrolling and height changes leave the
    // data alone, but a new width wraps text differently, so measured rows and footer titles have
    // to be worked out again.
    const bool widthChanged = bounds.size.width != this->bounds().size.width;
    UIScrollView::setBounds(bounds);
    if (widthChanged) {
        measured_.clear();
        setNeedsReload();
    }
}

void UITableView::setFrame(const CGRect& frame) {
    UIScrollView::setFrame(frame);
    layoutVisibleContent();
}

void UITableView::contentOffsetDidChange() {
    // Rows are built and recycled as soon as the offset moves, not at the next layout pass, so
    // scrolling does not show empty space first.
    layoutVisibleContent();
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    layoutVisibleContent();
}

void UITableView::applyCellLook(UITableViewCell& cell, const NSIndexPath& ip) {
    const bool visible = separatorStyle_ != UITableViewCellSeparatorStyle::None;
    // Grouped sections close with a line from edge to edge.
    const bool closesGroup = style_ == UITableViewStyle::Grouped &&
                             ip.section < static_cast<long>(sections_.size()) &&
                             ip.row == sections_[ip.section].rows - 1;
    cell.setSeparatorLook(visible, separatorColor_, closesGroup ? UIEdgeInsets{} : separatorInset_);
}

void UITableView::layoutVisibleContent() {
    // Building and placing views can call back into the table, for example through
    // cellForRowAtIndexPath from a data source. A nested pass would change visible_ while this one
    // is walking it.
    if (laying_) return;
    laying_ = true;
    ensureCurrentData();
    const CGFloat width = bounds().size.width;
    // Automatic heights are learnt from built cells; positions then move, so settle in a few rounds.
    for (int round = 0; round < 4; ++round) {
        // Computed anew in each round: when a row grows from its estimate of 44 to 80, the rows
        // below move down by 36 and the last of them may leave the bounds.
        const std::set<NSIndexPath> wanted = rowsInside(bounds());
        recycleRowsNotIn(wanted);
        bool heightsChanged = false;
        for (const NSIndexPath& ip : wanted) {
            if (measureAutomaticHeight(ip, visibleCellFor(ip), width)) heightsChanged = true;
        }
        // A row already in measured_ is not measured again, so later rounds deal only with rows
        // that have newly moved in. After the fourth round the positions still match the stored
        // heights, even if another row would now fit.
        if (!heightsChanged) break;
        computePositions();
    }
    placeVisibleCells(width);
    // Follows the content offset, so the background stands still while the rows scroll over it.
    if (backgroundView_) backgroundView_->setFrame({contentOffset(), bounds().size});
    // Where a pinned header comes to rest: with an offset of 200 and a top inset of 64 that is 264
    // in content coordinates.
    const CGFloat visibleTop = contentOffset().y + contentInset().top;
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        placeSupplementary(s, true, visibleTop);
        placeSupplementary(s, false, visibleTop);
    }
    placeTableHeaderAndFooter(width);
    // Comes after the section views, because both are brought to the front and the button has to
    // end up on top.
    placeDeleteButton(width);
    laying_ = false;
}

std::set<NSIndexPath> UITableView::rowsInside(const CGRect& visibleRect) const {
    std::set<NSIndexPath> wanted;
    if (visibleRect.size.height <= 0) return wanted;
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        CGFloat y = sec.top + sec.headerHeight;
        for (long r = 0; r < sec.rows; ++r) {
            const CGFloat h = sec.heights[r];
            // A row that only touches an edge is left out: for bounds from 100 to 700, a row
            // ending at 100 or starting at 700 is not wanted.
            if (y + h > visibleRect.origin.y && y < CGRectGetMaxY(visibleRect)) wanted.insert({s, r});
            y += h;
        }
    }
    return wanted;
}

void UITableView::recycleRowsNotIn(const std::set<NSIndexPath>& wanted) {
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.count(it->first)) {
            // Done while the row is still in visible_, where hideDeleteButton looks for its cell;
            // after the erase, the cell would enter the pool still showing its delete state.
            if (deleteRow_ && *deleteRow_ == it->first) hideDeleteButton();
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<UITableViewCell> UITableView::visibleCellFor(const NSIndexPath& ip) {
    // A row that is already showing keeps its cell, so the data source and willDisplayCell are
    // asked once each time it comes into view, not on each pass.
    if (auto it = visible_.find(ip); it != visible_.end()) return it->second;
    auto ds = dataSource();
    std::shared_ptr<UITableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
    if (!cell) {
        QLOG_ERROR("UITableView: the data source gave no cell for row " + ip.description());
        cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
    }
    // The cells lie in row order, an earlier row above a later one (its separator over the next row's
    // edge), whatever order they came into view in: where two rows meet, the picture is the same
    // every time.
    if (auto next = visible_.lower_bound(ip); next != visible_.begin())
        insertSubviewBelow(cell, std::prev(next)->second);
    else if (next != visible_.end())
        insertSubviewAbove(cell, next->second);
    else
        insertSubview(cell, backgroundView_ ? 1 : 0);
    // Recorded before the delegate is called below, so indexPathForCell already knows the cell
    // inside willDisplayCell.
    visible_[ip] = cell;
    // enqueue cleared the selected look when the row scrolled away; it is restored here from
    // selected_.
    if (selected_ && *selected_ == ip) cell->setSelected(true, false);
    applyCellLook(*cell, ip);
    // Comes last, so what the delegate changes on the cell is not overwritten by the steps above.
    if (auto d = tableDelegate()) d->willDisplayCell(*this, cell, ip);
    return cell;
}

bool UITableView::measureAutomaticHeight(const NSIndexPath& ip, const std::shared_ptr<UITableViewCell>& cell,
                                         CGFloat width) {
    bool automatic;
    // Only the flag matters here. A row with a fixed height, or one already measured since
    // measured_ was last cleared for it, needs no work.
    rowHeightFor(ip, &automatic);
    if (!automatic || measured_.count(ip)) return false;
    CGFloat& stored = sections_[ip.section].heights[ip.row];
    // The cell gets the table's width before it is measured, so its text wraps as it will on
    // screen.
    cell->setFrame(CGRectMake(0, 0, width, stored));
    // A cell that makes its constraints in updateConstraints (marked after it was configured) makes them
    // now: measured without them, the row would keep its estimate.
    cell->updateConstraintsIfNeeded();
    const CGSize fit = cell->contentView()->systemLayoutSizeFittingSize({width, 0}, 1000, 50);
    // The width is asked for at priority 1000 and the zero height at 50, so the height follows the
    // content. A cell that yields no height keeps the stored one, and that is recorded too, so it
    // is not measured on every pass.
    const CGFloat h = fit.height > 0 ? fit.height : stored;
    measured_[ip] = h;
    if (h == stored) return false;
    stored = h;
    return true;
}

void UITableView::placeVisibleCells(CGFloat width) {
    for (auto& [ip, cell] : visible_) {
        CGRect r = rectForRowAtIndexPath(ip);
        r.size.width = width;
        // While scrolling most rows keep their place in the content, so a cell with the right
        // frame is left alone.
        if (!(cell->frame() == r)) cell->setFrame(r);
    }
}

void UITableView::placeTableHeaderAndFooter(CGFloat width) {
    if (tableHeaderView_) {
        const CGRect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({{0, 0}, {width, f.size.height}});
    }
    if (tableFooterView_) {
        const CGRect f = tableFooterView_->frame();
        // Sits at the very end of the content, because computePositions adds the footer view's
        // height last.
        tableFooterView_->setFrame({{0, contentSize().height - f.size.height}, {width, f.size.height}});
    }
}

void UITableView::placeDeleteButton(CGFloat width) {
    if (!deleteButton_ || !deleteRow_) return;
    const CGRect r = rectForRowAtIndexPath(*deleteRow_);
    // Covers the right end of the row: in a 375-point table it starts at x = 301 and is as high as
    // the row.
    deleteButton_->setFrame({{width - kDeleteButtonWidth, r.origin.y}, {kDeleteButtonWidth, r.size.height}});
    bringSubviewToFront(deleteButton_);
}

void UITableView::placeSupplementary(long section, bool header, CGFloat visibleTop) {
    Section& sec = sections_[section];
    auto& view = header ? sec.headerView : sec.footerView;
    if (!view) return;
    const CGFloat width = bounds().size.width;
    CGRect rect = header ? CGRect{{0, sec.top}, {width, sec.headerHeight}} : rectForFooterInSection(section);
    if (header && style_ == UITableViewStyle::Plain) {
        // Pinned: stays at the top while its section's rows pass under it.
        const CGRect all = rectForSection(section);
        // The lowest place the header may take before its section's footer pushes it away. For a
        // section at 100 with a 28-point header, 440 points of rows and no footer, the limit is
        // 568 - 28 = 540: a visible top of 300 puts the header at 300, one of 560 leaves it at
        // 540, and one of 50 keeps it at 100.
        const CGFloat limit = CGRectGetMaxY(all) - sec.footerHeight - rect.size.height;
        rect.origin.y = std::max(rect.origin.y, std::min(visibleTop, limit));
    }
    const bool onScreen = rect.size.height > 0 && CGRectGetMaxY(rect) > bounds().origin.y &&
                          rect.origin.y < CGRectGetMaxY(bounds());
    if (!onScreen) {
        // Removed only from this table: the delegate supplied the view and may have placed it
        // elsewhere by now.
        if (view->superviewPointer() == this) view->removeFromSuperview();
        return;
    }
    if (view->superviewPointer() != this) addSubview(view);
    bringSubviewToFront(view);
    view->setFrame(rect);
    // Only a direct child is framed, as makeTitleView adds it. A label with tag 1 deeper inside a
    // delegate's own view keeps its layout.
    if (auto label = std::dynamic_pointer_cast<UILabel>(view->viewWithTag(1));
        label && label->superviewPointer() == view.get()) {
        // A 48-point footer gives its label y = 8 and a height of 32, the text height that
        // footerTitleHeight measured.
        const CGFloat inset = header ? 0 : kFooterTitleVerticalInset;
        label->setFrame(CGRectMake(kTitleSideInset, inset, std::max<CGFloat>(0, width - 2 * kTitleSideInset),
                                   std::max<CGFloat>(0, rect.size.height - 2 * inset)));
    }
}

std::shared_ptr<UIView> UITableView::sectionViewAt(const CGPoint& point) const {
    for (const Section& sec : sections_)
        for (const auto& view : {sec.headerView, sec.footerView}) {
            // A view that is detached, hidden or nearly transparent does not block the row beneath
            // it. The 1e-6 lets an alpha of 0.01 count as visible despite rounding.
            if (!view || view->superviewPointer() != this || view->isHidden() || view->alpha() < 0.01 - 1e-6)
                continue;
            if (CGRectContainsPoint(view->frame(), point)) return view;
        }
    return nullptr;
}

// ---- Selection ----

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated,
                                       UITableViewScrollPosition position) {
    if (selected_) {
        if (auto it = visible_.find(*selected_); it != visible_.end())
            it->second->setSelected(false, animated);
    }
    // Set before scrolling, so a row whose cell is built on the way is marked selected by
    // visibleCellFor. Selecting from code calls no delegate method, and an empty path just clears
    // the selection.
    selected_ = ip;
    if (!ip) return;
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& ip, bool animated) {
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false, animated);
    if (selected_ && *selected_ == ip) selected_.reset();
}

void UITableView::tapRowAtIndexPath(const NSIndexPath& ip) {
    if (deleteRow_) {
        hideDeleteButton();  // a tap elsewhere closes the swiped row, as on the phone
        return;
    }
    if (!allowsSelection_ || editing_) return;
    // The data may have changed between touch and tap, so the counts are refreshed before the path
    // is checked; a row that no longer exists is ignored.
    ensureCurrentData();
    if (ip.section < 0 || ip.section >= static_cast<long>(sections_.size()) || ip.row < 0 ||
        ip.row >= sections_[ip.section].rows) {
        return;
    }
    // A delegate callback may drop the last outside reference to the table; this one keeps it
    // alive until the method returns.
    auto keepAlive = shared_from_this();
    auto d = tableDelegate();
    if (d && !d->shouldHighlightRowAtIndexPath(*this, ip)) return;
    if (selected_ && *selected_ != ip) {
        // Copied because deselectRowAtIndexPath takes a reference and resets selected_, which
        // would leave a reference into selected_ without a value.
        NSIndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (d) d->didDeselectRowAtIndexPath(*this, old);
    }
    selected_ = ip;
    if (auto it = visible_.find(ip); it != visible_.end()) {
        it->second->setHighlighted(false, false);
        it->second->setSelected(true, false);
    }
    // Also sent when the tapped row was already selected; only the deselection step is skipped in
    // that case.
    if (d) d->didSelectRowAtIndexPath(*this, ip);
}

std::shared_ptr<UIView> UITableView::hitTest(const CGPoint& point, UIEvent* event) {
    auto hit = UIScrollView::hitTest(point, event);
    if (!hit || hit.get() == this) return hit;
    // A row under a section view gives the touch to the table, which then chooses no row; what lies over
    // the section view (the view itself, the delete button) keeps it.
    const UIView* child = hit.get();
    while (child->superviewPointer() && child->superviewPointer() != this) child = child->superviewPointer();
    // child is now the table's own subview that contains the hit. Only a cell beneath a section
    // view is redirected.
    if (!dynamic_cast<const UITableViewCell*>(child) || !sectionViewAt(point)) return hit;
    return shared();
}

void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesBegan(touches, event);
    touchRow_.reset();
    if (touches.empty()) return;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    const CGPoint point = touches.front()->locationInView(self);
    if (sectionViewAt(point)) return;  // the header's (or footer's) own touch
    touchRow_ = indexPathForRowAtPoint(point);
    // touchRow_ is kept even when the row is not highlighted: while a delete button is showing,
    // the lift still has to reach tapRowAtIndexPath, which closes it.
    if (touchRow_ && allowsSelection_ && !deleteRow_) {
        auto d = tableDelegate();
        if (!d || d->shouldHighlightRowAtIndexPath(*this, *touchRow_)) {
            if (auto it = visible_.find(*touchRow_); it != visible_.end())
                it->second->setHighlighted(true, false);
        }
    }
}

void UITableView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesMoved(touches, event);
    // The touch has turned into a scroll, so the row loses its highlight and is forgotten; lifting
    // the finger then selects nothing.
    if (isTouchDragging() && touchRow_) {
        if (auto it = visible_.find(*touchRow_); it != visible_.end())
            it->second->setHighlighted(false, false);
        touchRow_.reset();
    }
}

void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Read before the base class handles the lift, since that may end the drag and change the
    // answer.
    const bool dragged = isTouchDragging();
    UIScrollView::touchesEnded(touches, event);
    if (!dragged && touchRow_) tapRowAtIndexPath(*touchRow_);
    touchRow_.reset();
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesCancelled(touches, event);
    if (touchRow_) {
        if (auto it = visible_.find(*touchRow_); it != visible_.end())
            it->second->setHighlighted(false, false);
    }
    touchRow_.reset();
}

// ---- Editing ----

bool UITableView::swipeToRevealDeleteAtIndexPath(const NSIndexPath& ip) {
    auto ds = dataSource();
    if (!ds || !ds->canEditRowAtIndexPath(*this, ip)) return false;
    auto d = tableDelegate();
    if (d && d->editingStyleForRowAtIndexPath(*this, ip) != UITableViewCellEditingStyle::Delete) return false;
    // Lays out first, so a row outside the bounds has no cell and is refused.
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    // Closes the row swiped before, while deleteRow_ still names it.
    hideDeleteButton();
    deleteRow_ = ip;
    cell->setShowingDeleteConfirmation(true);
    deleteButton_ = std::make_shared<UIButton>();
    deleteButton_->setBackgroundColor(UIColor::colorWithRGB(255, 59, 48));
    deleteButton_->setTitle(d ? d->titleForDeleteConfirmationButton(*this, ip) : "Delete",
                            UIControlStateNormal);
    deleteButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The table owns the button and the button its action, so a strong pointer would form a cycle.
    std::weak_ptr<UIView> weak = weakSelf();
    deleteButton_->addTarget(
        [weak](UIControl&) {
            auto table = std::static_pointer_cast<UITableView>(weak.lock());
            if (!table || !table->deleteRow_) return;
            // Copied because hideDeleteButton resets deleteRow_. The button is closed before the
            // data source commits, as deleting rows there renumbers the paths.
            NSIndexPath row = *table->deleteRow_;
            table->hideDeleteButton();
            if (auto source = table->dataSource()) {
                source->commitEditingStyle(*table, UITableViewCellEditingStyle::Delete, row);
            }
        },
        UIControlEventTouchUpInside, this);
    addSubview(deleteButton_);
    // Gives the new button its frame through placeDeleteButton.
    layoutVisibleContent();
    return true;
}

void UITableView::hideDeleteButton() {
    if (deleteRow_) {
        // The row may have no visible cell, so the lookup can fail; the button and the path are
        // cleared either way.
        if (auto it = visible_.find(*deleteRow_); it != visible_.end())
            it->second->setShowingDeleteConfirmation(false);
    }
    deleteRow_.reset();
    if (deleteButton_) {
        deleteButton_->removeFromSuperview();
        deleteButton_.reset();
    }
}

void UITableView::setEditing(bool editing, bool) {
    editing_ = editing;
    // Leaving editing also closes a swiped row. While editing_ is set, tapRowAtIndexPath selects
    // nothing.
    if (!editing) hideDeleteButton();
}

std::vector<std::pair<std::string, std::string>> UITableView::inspectionAttributes() const {
    auto attrs = UIScrollView::inspectionAttributes();
    attrs.emplace_back("style", style_ == UITableViewStyle::Grouped ? "grouped" : "plain");
    // Reports the sections as last loaded: this const method does not trigger a pending reload.
    attrs.emplace_back("sections", std::to_string(sections_.size()));
    return attrs;
}
