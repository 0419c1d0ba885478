/*
 * Arranges sections of headers, items and footers in lines and keeps views only for those that
 * meet the visible bounds. prepareLayout asks the data source and delegate for counts and sizes
 * and caches the frames in sections_; layoutVisible compares them with the bounds, keeps views
 * already placed, requests new ones and returns the rest to the reuse pools. Reloads mostly mark
 * the cache stale and ask for layout, and the lookups bring it up to date before they answer.
 * Selection is stored by index path, apart from the cells, so it survives reuse. Touches highlight
 * an item and, unless they turn into a drag, end in tapItemAtIndexPath.
 */
#include "UICollectionView.h"

#include <algorithm>

#include "Log.h"
#include "UITouch.h"

namespace {
// The line break keeps the two parts apart, so "ab" with "c" and "a" with "bc" give different
// keys. The same key names the factory and the pool.
std::string supplementaryKey(const std::string& kind, const std::string& identifier) {
    return kind + "\n" + identifier;
}
}  // namespace

// A null layout is replaced by a default flow layout here and in setCollectionViewLayout, so the
// code below uses layout_ without a null check.
UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : UICollectionViewFlowLayout::create()) {}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout) {
    layout_ = layout ? std::move(layout) : UICollectionViewFlowLayout::create();
    // The remembered generation belongs to the old layout object. Were it kept, the new layout's
    // counter could happen to match and the old frames would stay in use.
    layoutGeneration_ = 0;
    setNeedsLayout();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Cells on screen were made by the previous data source, so they are dropped and counts are
    // asked for again at the next layout.
    reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate) {
    collectionDelegate_ = delegate;
    // The same object also becomes the scroll view's delegate, so one registration covers both
    // scrolling and item callbacks.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate));
    // Sizes, insets and spacings come from the delegate when there is one, so a new delegate makes
    // the cached frames stale.
    reloadData();
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps the background behind the cells and supplementary views.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// ---- Reuse -----------------------------------------------------------------------------------------

void UICollectionView::registerClassForCellWithReuseIdentifier(CellFactory factory,
                                                               const std::string& identifier) {
    cellFactories_[identifier] = std::move(factory);
}

void UICollectionView::registerClassForSupplementaryViewOfKind(SupplementaryFactory factory,
                                                               const std::string& kind,
                                                               const std::string& identifier) {
    supplementaryFactories_[supplementaryKey(kind, identifier)] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath&) {
    // The pool is used from its back, so the cell put away last comes out first. It leaves the
    // pool before it is handed out, which keeps one cell from serving two items.
    auto& pool = cellPool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        // Lets the cell drop the content of its former item before the data source fills it again.
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<UICollectionViewCell> cell;
    if (auto it = cellFactories_.find(identifier); it != cellFactories_.end() && it->second)
        cell = it->second();
    if (!cell) {
        QLOG_ERROR("UICollectionView: no cell class registered for \"" + identifier +
                   "\"; using a plain cell");
        // A missing registration is logged and answered with a plain cell, so the data source gets
        // an object to configure instead of null.
        cell = std::make_shared<UICollectionViewCell>();
    }
    // enqueueCell picks the pool by this identifier. Without it a new cell would later land in a
    // pool that requests for its identifier do not look in.
    cell->reuseIdentifier_ = identifier;
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const NSIndexPath&) {
    const std::string key = supplementaryKey(kind, identifier);
    auto& pool = supplementaryPool_[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    std::shared_ptr<UICollectionReusableView> view;
    if (auto it = supplementaryFactories_.find(key); it != supplementaryFactories_.end() && it->second)
        view = it->second();
    if (!view) {
        QLOG_ERROR("UICollectionView: no " + kind + " class registered for \"" + identifier +
                   "\"; using a plain view");
        view = std::make_shared<UICollectionReusableView>();
    }
    // Stores the joined key, not the bare identifier, because enqueueSupplementary uses it as it
    // stands to find the pool.
    view->reuseIdentifier_ = key;
    return view;
}

// Detaches the cell before pooling it, so a pooled cell is not drawn. The caller must also remove
// it from visible_, or the cell could be handed out for another item while still listed for the
// old one.
void UICollectionView::enqueueCell(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    cellPool_[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::enqueueSupplementary(const std::shared_ptr<UICollectionReusableView>& view) {
    view->removeFromSuperview();
    supplementaryPool_[view->reuseIdentifier()].push_back(view);
}

void UICollectionView::removeAllVisible() {
    for (auto& [ip, cell] : visible_) enqueueCell(cell);
    visible_.clear();
    for (auto& [key, view] : visibleSupplementary_) enqueueSupplementary(view);
    visibleSupplementary_.clear();
}

// ---- Data --------------------------------------------------------------------------------------------

void UICollectionView::reloadData() {
    // Only marks the data as stale; the data source is asked at the next prepareLayout. Emptying
    // the visible maps matters too, since layoutVisible does not ask again for an item that still
    // has a cell there.
    needsData_ = true;
    removeAllVisible();
    setNeedsLayout();
}

// The set of sections is not used; everything is reloaded.
void UICollectionView::reloadSections(const std::set<long>&) {
    reloadData();
}

void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths) {
    // The sizes may change with the content: measure again, and rebuild those cells.
    for (const auto& ip : indexPaths)
        if (auto it = visible_.find(ip); it != visible_.end()) {
            // Taking the cell out of visible_ makes the next pass ask the data source for it.
            // Cells of other items stay as they are, and an index path that is off screen needs no
            // work here.
            enqueueCell(it->second);
            visible_.erase(it);
        }
    layoutGeneration_ = 0;
    setNeedsLayout();
}

long UICollectionView::numberOfSections() {
    // Brings the cache up to date first, so the count is right straight after a reload, without
    // waiting for a layout pass.
    prepareLayout();
    return long(sections_.size());
}

long UICollectionView::numberOfItemsInSection(long section) {
    prepareLayout();
    return section >= 0 && section < long(sections_.size())
               ? long(sections_[std::size_t(section)].items.size())
               : 0;
}

// ---- Layout ------------------------------------------------------------------------------------------

void UICollectionView::prepareLayout() {
    const CGSize size = bounds().size;
    // The cached frames hold while the data, the layout's generation and the bounds size are
    // unchanged. Scrolling moves only the origin of the bounds, so it passes through here without
    // measuring anything.
    if (!needsData_ && layoutGeneration_ == layout_->generation() && size == layoutSize_) return;
    // The markers are updated before the data source and delegate are called. If one of them asks
    // this view for a count or frame in the meantime, the nested call returns early instead of
    // starting a second measurement.
    needsData_ = false;
    layoutGeneration_ = layout_->generation();
    layoutSize_ = size;
    sections_.clear();
    auto ds = dataSource();
    if (!ds) {
        setContentSize(CGSizeZero);
        return;
    }
    auto d = collectionDelegate();
    auto& L = *layout_;
    const bool vertical = L.scrollDirection() == UICollectionViewScrollDirection::Vertical;
    const UIEdgeInsets ci = contentInset();
    // The cross axis is across the scrolling: the width when scrolling vertically.
    const CGFloat crossExtent = vertical ? size.width - ci.left - ci.right : size.height - ci.top - ci.bottom;
    // The arithmetic below works along the scrolling (main) and across it (cross), and this turns
    // the result into x and y. rect(100, 10, 50, 80) becomes x 10, y 100, width 80, height 50 when
    // vertical, and x 100, y 10, width 50, height 80 when horizontal.
    auto rect = [vertical](CGFloat main, CGFloat cross, CGFloat mainSize, CGFloat crossSize) {
        return vertical ? CGRectMake(cross, main, crossSize, mainSize)
                        : CGRectMake(main, cross, mainSize, crossSize);
    };
    // Running position along the scrolling; it grows through all sections and ends as the content
    // length.
    CGFloat pos = 0;
    const long sectionCount = std::max(0L, ds->numberOfSectionsInCollectionView(*this));
    for (long s = 0; s < sectionCount; ++s) {
        SectionLayout section;
        // A negative count is taken as 0, which also protects the conversion to an unsigned size
        // further down.
        const long count = std::max(0L, ds->numberOfItemsInSection(*this, s));
        CGSize headerSize = d ? d->referenceSizeForHeaderInSection(*this, L, s) : L.headerReferenceSize();
        CGFloat headerMain = vertical ? headerSize.height : headerSize.width;
        // A header without length gets no frame, so layoutVisible does not ask for its view. One
        // with length spans the full cross extent, regardless of the section inset, which applies
        // to the items only.
        if (headerMain > 0) {
            section.header = rect(pos, 0, headerMain, crossExtent);
            pos += headerMain;
        }
        const UIEdgeInsets inset = d ? d->insetForSectionAtIndex(*this, L, s) : L.sectionInset();
        const CGFloat lineSpacing =
            d ? d->minimumLineSpacingForSectionAtIndex(*this, L, s) : L.minimumLineSpacing();
        const CGFloat itemSpacing =
            d ? d->minimumInteritemSpacingForSectionAtIndex(*this, L, s) : L.minimumInteritemSpacing();
        const CGFloat crossStart = vertical ? inset.left : inset.top;
        // The room for one line: a cross extent of 320 with insets of 10 on each side leaves 300.
        const CGFloat available = crossExtent - crossStart - (vertical ? inset.right : inset.bottom);
        pos += vertical ? inset.top : inset.left;
        std::vector<CGSize> sizes;
        for (long i = 0; i < count; ++i) {
            CGSize sz =
                d ? d->sizeForItemAtIndexPath(*this, L, NSIndexPath::indexPathForItem(i, s)) : L.itemSize();
            // Negative sizes are raised to 0 so that a line cannot run backwards.
            sizes.push_back({std::max<CGFloat>(0, sz.width), std::max<CGFloat>(0, sz.height)});
        }
        auto crossOf = [vertical](const CGSize& sz) { return vertical ? sz.width : sz.height; };
        auto mainOf = [vertical](const CGSize& sz) { return vertical ? sz.height : sz.width; };
        std::optional<CGFloat> fullLineSpacing;
        section.items.resize(std::size_t(count));
        long i = 0;
        bool firstLine = true;
        while (i < count) {
            // Fill a line: the first item always goes in, the others while they fit.
            long end = i + 1;
            // Taking the first item without a check makes each turn of the loop move on, even when
            // an item is wider than the line.
            CGFloat used = crossOf(sizes[std::size_t(i)]);
            // With 300 available, a spacing of 10 and items of 90, the line grows through 90, 190
            // and 290, and a fourth item would need 390, so three fit. The small tolerance keeps
            // rounding errors from pushing out an item that fits exactly.
            while (end < count &&
                   used + itemSpacing + crossOf(sizes[std::size_t(end)]) <= available + 0.0001) {
                used += itemSpacing + crossOf(sizes[std::size_t(end)]);
                ++end;
            }
            const long n = end - i;
            const bool last = end == count;
            CGFloat sum = 0, lineMain = 0;
            for (long k = i; k < end; ++k) {
                sum += crossOf(sizes[std::size_t(k)]);
                lineMain = std::max(lineMain, mainOf(sizes[std::size_t(k)]));
            }
            CGFloat spacing = itemSpacing, cross = crossStart;
            if (!last && n > 1) {
                // Lines before the last are spread to both edges. Three items of 90 in 300 leave
                // 30 for two gaps, so the gap becomes 15 instead of the minimum of 10.
                spacing = (available - sum) / CGFloat(n - 1);
                fullLineSpacing = spacing;
            } else if (!last) {
                // One item alone on a line that is not the last has no gaps to widen, so it is
                // centred.
                cross = crossStart + (available - sum) / 2;
            } else if (fullLineSpacing) {
                // The last line takes the gap of the latest spread line, so items of equal size
                // stay in the columns above them. Without such a line it keeps the minimum spacing
                // and packs from the start.
                spacing = *fullLineSpacing;
            }
            // Line spacing goes between lines only, not before the first or after the last.
            if (!firstLine) pos += lineSpacing;
            for (long k = i; k < end; ++k) {
                const CGSize& sz = sizes[std::size_t(k)];
                // An item shorter than its line is centred along the main axis: 40 in a line of 60
                // starts 10 further on.
                section.items[std::size_t(k)] =
                    rect(pos + (lineMain - mainOf(sz)) / 2, cross, mainOf(sz), crossOf(sz));
                cross += crossOf(sz) + spacing;
            }
            pos += lineMain;
            firstLine = false;
            i = end;
        }
        // The trailing inset, like the leading one, counts even for a section without items.
        pos += vertical ? inset.bottom : inset.right;
        CGSize footerSize = d ? d->referenceSizeForFooterInSection(*this, L, s) : L.footerReferenceSize();
        CGFloat footerMain = vertical ? footerSize.height : footerSize.width;
        if (footerMain > 0) {
            section.footer = rect(pos, 0, footerMain, crossExtent);
            pos += footerMain;
        }
        sections_.push_back(std::move(section));
    }
    // The cross size equals the room inside the content insets, so the content itself gives no
    // reason to scroll sideways.
    setContentSize(vertical ? CGSize{crossExtent, pos} : CGSize{pos, crossExtent});
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // The frame starts at the current offset, which makes the background stand still while the
    // content moves.
    if (backgroundView_) backgroundView_->setFrame({contentOffset(), bounds().size});
    layoutVisible();
}

void UICollectionView::contentOffsetDidChange() {
    // Places cells as soon as the offset moves, without waiting for a layout pass. It is skipped
    // during a running pass and while no sections are measured.
    if (!laying_ && !sections_.empty()) layoutVisible();
    if (backgroundView_) backgroundView_->setFrame({contentOffset(), bounds().size});
}

void UICollectionView::layoutVisible() {
    // Data source and delegate calls below can lead back here, for instance by scrolling. A nested
    // pass would work on visible_ while this one is taking entries out of it.
    if (laying_) return;
    laying_ = true;
    prepareLayout();
    auto ds = dataSource();
    auto d = collectionDelegate();
    // Read after prepareLayout, since setting the content size there can change the offset and
    // with it the bounds.
    const CGRect visibleRect = bounds();
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> keep;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> keepSupplementary;
    // Moves a header or footer from the old map to the new one, or asks the data source for it if
    // it was not on screen. A null answer leaves the spot empty.
    auto place = [&](const std::string& kind, long s, const CGRect& frame) {
        SupplementaryKey key{kind, s};
        std::shared_ptr<UICollectionReusableView> view;
        if (auto it = visibleSupplementary_.find(key); it != visibleSupplementary_.end()) {
            view = it->second;
            visibleSupplementary_.erase(it);
        } else if (ds) {
            view = ds->viewForSupplementaryElementOfKind(*this, kind, NSIndexPath::indexPathForItem(0, s));
        }
        if (!view) return;
        view->setFrame(frame);
        // Views already in place are not added again, so they keep their position among the
        // subviews.
        if (view->superviewPointer() != this) addSubview(view);
        keepSupplementary[key] = view;
    };
    // Without a data source the loop does not run, nothing is kept, and the views on screen all go
    // to the pools below.
    for (long s = 0; ds && s < long(sections_.size()); ++s) {
        const auto& section = sections_[std::size_t(s)];
        if (section.header && CGRectIntersectsRect(*section.header, visibleRect))
            place(UICollectionElementKindSectionHeader, s, *section.header);
        for (long i = 0; i < long(section.items.size()); ++i) {
            const CGRect& frame = section.items[std::size_t(i)];
            if (!CGRectIntersectsRect(frame, visibleRect)) continue;
            NSIndexPath ip = NSIndexPath::indexPathForItem(i, s);
            std::shared_ptr<UICollectionViewCell> cell;
            bool fresh = false;
            if (auto it = visible_.find(ip); it != visible_.end()) {
                cell = it->second;
                // Removing the entry marks the cell as still needed: what remains in visible_
                // after the loop has scrolled out. The data source is asked only for paths that
                // had no entry.
                visible_.erase(it);
            } else {
                cell = ds->cellForItemAtIndexPath(*this, ip);
                fresh = true;
            }
            if (!cell) {
                QLOG_ERROR("UICollectionView: the data source gave no cell for item " + ip.description());
                // The item stays blank, and since nothing is recorded for it, the next pass asks
                // again.
                continue;
            }
            cell->setFrame(frame);
            if (fresh) {
                // A pooled cell may still carry the selection of its former item, so it is set
                // either way. It comes before willDisplayCell, which lets the delegate see the
                // cell with its frame and selection in place.
                cell->setSelected(selected_.count(ip) > 0);
                if (d) d->willDisplayCell(*this, cell, ip);
            }
            if (cell->superviewPointer() != this) addSubview(cell);
            keep[ip] = cell;
        }
        if (section.footer && CGRectIntersectsRect(*section.footer, visibleRect))
            place(UICollectionElementKindSectionFooter, s, *section.footer);
    }
    // What scrolled out goes back to the pools.
    for (auto& [ip, cell] : visible_) enqueueCell(cell);
    for (auto& [key, view] : visibleSupplementary_) enqueueSupplementary(view);
    // The new maps replace the old ones only after the leftovers have been pooled; doing it
    // earlier would lose track of views still attached to this one.
    visible_ = std::move(keep);
    visibleSupplementary_ = std::move(keepSupplementary);
    laying_ = false;
}

// ---- Lookup ------------------------------------------------------------------------------------------

std::optional<CGRect> UICollectionView::frameForItemAtIndexPath(const NSIndexPath& ip) {
    prepareLayout();
    if (ip.section < 0 || ip.section >= long(sections_.size())) return std::nullopt;
    const auto& items = sections_[std::size_t(ip.section)].items;
    if (ip.row < 0 || ip.row >= long(items.size())) return std::nullopt;
    return items[std::size_t(ip.row)];
}

std::optional<CGRect> UICollectionView::frameForSupplementaryElementOfKind(const std::string& kind,
                                                                           long section) {
    prepareLayout();
    if (section < 0 || section >= long(sections_.size())) return std::nullopt;
    const auto& s = sections_[std::size_t(section)];
    // An unknown kind gives nullopt, just like a section whose header or footer has no length.
    return kind == UICollectionElementKindSectionHeader   ? s.header
           : kind == UICollectionElementKindSectionFooter ? s.footer
                                                          : std::nullopt;
}

// Checks the frames in order and returns the first that contains the point, which is in content
// coordinates. Points in gaps, insets, headers or footers give nullopt.
std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(const CGPoint& point) {
    prepareLayout();
    for (long s = 0; s < long(sections_.size()); ++s) {
        const auto& items = sections_[std::size_t(s)].items;
        for (long i = 0; i < long(items.size()); ++i)
            if (CGRectContainsPoint(items[std::size_t(i)], point)) return NSIndexPath::indexPathForItem(i, s);
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell* cell) const {
    // Compares pointers among the placed cells only and runs no layout, so a cell that has been
    // pooled has no index path.
    for (const auto& [ip, c] : visible_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& ip) {
    // Pending layout runs first, so a call right after reloadData sees the new cells. An item off
    // screen has no cell and gives null.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<UICollectionViewCell>> result;
    for (const auto& [ip, cell] : visible_) result.push_back(cell);
    return result;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<NSIndexPath> result;
    // visible_ is an ordered map, so the paths come out sorted; visibleCells uses the same order.
    for (const auto& [ip, cell] : visible_) result.push_back(ip);
    return result;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::supplementaryViewForElementKind(
    const std::string& kind, long section) {
    layoutIfNeeded();
    auto it = visibleSupplementary_.find({kind, section});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& ip, UICollectionViewScrollPosition position,
                                               bool animated) {
    auto frame = frameForItemAtIndexPath(ip);
    if (!frame) {
        QLOG_WARN("UICollectionView: cannot scroll to missing item " + ip.description());
        return;
    }
    if (position == UICollectionViewScrollPositionNone) {
        // With no position asked for, scrolling is left to scrollRectToVisible.
        scrollRectToVisible(*frame, animated);
        return;
    }
    const CGSize size = bounds().size;
    const UIEdgeInsets ci = contentInset();
    CGPoint offset = contentOffset();
    // The inset is taken off so that the item lands below it: y 200 with a top inset of 64 gives
    // an offset of 136. One vertical and one horizontal flag can be combined; with two on the same
    // axis the later test wins.
    if (position & UICollectionViewScrollPositionTop) offset.y = frame->origin.y - ci.top;
    if (position & UICollectionViewScrollPositionCenteredVertically)
        offset.y = CGRectGetMidY(*frame) - size.height / 2;
    if (position & UICollectionViewScrollPositionBottom)
        offset.y = CGRectGetMaxY(*frame) + ci.bottom - size.height;
    if (position & UICollectionViewScrollPositionLeft) offset.x = frame->origin.x - ci.left;
    if (position & UICollectionViewScrollPositionCenteredHorizontally)
        offset.x = CGRectGetMidX(*frame) - size.width / 2;
    if (position & UICollectionViewScrollPositionRight)
        offset.x = CGRectGetMaxX(*frame) + ci.right - size.width;
    // Clamping keeps the offset in range, so an item near the end may stop short of the position
    // asked for.
    setContentOffset(clampedOffset(offset), animated);
}

// ---- Selection ---------------------------------------------------------------------------------------

void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated,
                                             UICollectionViewScrollPosition position) {
    // Loops over a copy, because deselectItemAtIndexPath erases from selected_. A null path clears
    // the selection in both modes.
    if (!allowsMultipleSelection_ || !ip)
        for (const auto& old : std::vector(selected_.begin(), selected_.end()))
            deselectItemAtIndexPath(old, animated);
    if (!ip || !frameForItemAtIndexPath(*ip)) return;
    // Selecting from code does not call the delegate's should or did methods; those belong to
    // taps.
    selected_.insert(*ip);
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true);
    if (position != UICollectionViewScrollPositionNone) scrollToItemAtIndexPath(*ip, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& ip, bool) {
    selected_.erase(ip);
    // Only a cell on screen needs the change now; one that comes in later reads selected_ in
    // layoutVisible.
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
}

void UICollectionView::tapItemAtIndexPath(const NSIndexPath& ip) {
    if (!allowsSelection_ || !frameForItemAtIndexPath(ip)) return;
    // Keeps this view alive to the end of the method, even if a delegate callback releases the
    // last outside reference.
    auto keep = shared();
    auto d = collectionDelegate();
    // With multiple selection a second tap takes the item out again, without asking
    // shouldSelectItemAtIndexPath.
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        deselectItemAtIndexPath(ip, true);
        if (d) d->didDeselectItemAtIndexPath(*this, ip);
        return;
    }
    // Asked before anything changes, so a refusal leaves the earlier selection as it was.
    if (d && !d->shouldSelectItemAtIndexPath(*this, ip)) return;
    // Replaces the old selection and reports each item dropped. The tapped item itself is passed
    // over, so tapping the selected item again keeps it selected and calls
    // didSelectItemAtIndexPath once more.
    if (!allowsMultipleSelection_)
        for (const auto& old : std::vector(selected_.begin(), selected_.end()))
            if (old != ip) {
                deselectItemAtIndexPath(old, true);
                if (d) d->didDeselectItemAtIndexPath(*this, old);
            }
    selected_.insert(ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true);
    // Comes last, so the delegate finds both selected_ and the cell already updated.
    if (d) d->didSelectItemAtIndexPath(*this, ip);
}

void UICollectionView::setCellHighlighted(const NSIndexPath& ip, bool highlighted) {
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setHighlighted(highlighted);
}

void UICollectionView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesBegan(touches, event);
    touchItem_.reset();
    if (touches.empty()) return;
    // The point is taken in this view's own coordinates, the ones the cached frames use, so no
    // offset has to be added.
    touchItem_ = indexPathForItemAtPoint(touches.front()->locationInView(shared()));
    if (touchItem_ && allowsSelection_) setCellHighlighted(*touchItem_, true);
}

void UICollectionView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesMoved(touches, event);
    // Once the touch counts as a drag, the item loses its highlight and is forgotten, so lifting
    // the finger no longer selects it.
    if (isTouchDragging() && touchItem_) {
        setCellHighlighted(*touchItem_, false);
        touchItem_.reset();
    }
}

void UICollectionView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Read before the base class handles the end of the touch, which may reset the dragging state.
    const bool dragged = isTouchDragging();
    UIScrollView::touchesEnded(touches, event);
    if (touchItem_) {
        setCellHighlighted(*touchItem_, false);
        if (!dragged) tapItemAtIndexPath(*touchItem_);
    }
    touchItem_.reset();
}

void UICollectionView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesCancelled(touches, event);
    // A cancelled touch only removes the highlight; it does not count as a tap.
    if (touchItem_) setCellHighlighted(*touchItem_, false);
    touchItem_.reset();
}

std::vector<std::pair<std::string, std::string>> UICollectionView::inspectionAttributes() const {
    auto attributes = UIScrollView::inspectionAttributes();
    // Counts the sections of the last measurement without starting a new one, so after a reload it
    // shows the old number until the next layout.
    attributes.emplace_back("sections", std::to_string(sections_.size()));
    return attributes;
}
