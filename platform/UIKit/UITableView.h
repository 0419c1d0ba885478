#pragma once
// A vertical list of sections of rows, each section with an optional header and footer, plus a table
// header and footer view. Rows come from the data source and are built only while visible: scrolling
// hands cells that leave the screen back to a reuse pool by identifier, and dequeue takes them from it
// (or makes one of the class registered for the identifier). Heights come from the delegate, or the
// table's fixed row height, or, with UITableViewAutomaticDimension, from the cell's own constraints.
// A change of the data shows at reloadData; a layout before it (a table header or footer set, a resize)
// that finds the data source's section or row counts changed since the last load loads them afresh
// first, so a row the data source no longer holds is never asked of it.
//
// Plain tables pin the header of the top section while its rows scroll under it; grouped tables do not,
// and treat a header or footer height of 0 as "the default" (hence the 0.001 that screens use for "none").
// A grouped table without a table header view keeps a blank of 35 points above its first section unless
// that section has a header of a point or more; a header view, even one of 0.001 points, takes its place.
//
// Threading: main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NSIndexPath.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"

class UITableView;
class UIButton;

inline constexpr CGFloat UITableViewAutomaticDimension = -1;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class UITableViewCellEditingStyle { None, Delete, Insert };

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual long numberOfRowsInSection(UITableView& tableView, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                   const NSIndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView&, long) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(UITableView&, long) { return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) { return {}; }
    virtual bool canEditRowAtIndexPath(UITableView&, const NSIndexPath&) { return false; }
    virtual void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, const NSIndexPath&) {}
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    // UITableViewAutomaticDimension (the default answer): the table's own setting.
    virtual CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
        return UITableViewAutomaticDimension;
    }
    virtual CGFloat heightForHeaderInSection(UITableView&, long) { return UITableViewAutomaticDimension; }
    virtual CGFloat heightForFooterInSection(UITableView&, long) { return UITableViewAutomaticDimension; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, long) { return nullptr; }
    virtual void willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>&, const NSIndexPath&) {}
    virtual bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
    virtual void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) {
        return UITableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(UITableView&, const NSIndexPath&) {
        return "Delete";
    }
};

class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;

    explicit UITableView(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    static std::shared_ptr<UITableView> create(const CGRect& frame,
                                               UITableViewStyle style = UITableViewStyle::Plain) {
        return std::make_shared<UITableView>(frame, style);
    }
    UITableViewStyle style() const { return style_; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    std::shared_ptr<UITableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);

    // Heights.
    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height) {
        rowHeight_ = height;
        setNeedsReload();
    }
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat height) { estimatedRowHeight_ = height; }
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat height) {
        sectionHeaderHeight_ = height;
        setNeedsReload();
    }
    CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(CGFloat height) {
        sectionFooterHeight_ = height;
        setNeedsReload();
    }

    // Look.
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    std::shared_ptr<UIColor> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::shared_ptr<UIColor> color);
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& insets);
    std::shared_ptr<UIColor> sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(std::shared_ptr<UIColor> c) { sectionIndexColor_ = std::move(c); }
    std::shared_ptr<UIColor> sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(std::shared_ptr<UIColor> c) {
        sectionIndexBackgroundColor_ = std::move(c);
    }
    std::shared_ptr<UIColor> sectionIndexTrackingBackgroundColor() const {
        return sectionIndexTrackingColor_;
    }
    void setSectionIndexTrackingBackgroundColor(std::shared_ptr<UIColor> c) {
        sectionIndexTrackingColor_ = std::move(c);
    }
    // What the data source answered at the last reload.
    const std::vector<std::string>& sectionIndexTitles() const { return sectionIndexTitles_; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // Table header and footer views: their current frame height is what they take. Set the view again
    // after changing its height.
    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<UIView> view);

    // Reuse.
    void registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier);
    template <class Cell>
    void registerCellClass(const std::string& identifier) {
        registerClassForCellReuseIdentifier(
            [](const std::string& id) { return std::make_shared<Cell>(UITableViewCellStyle::Default, id); },
            identifier);
    }
    // A pooled cell, else a new one of the registered class, else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, but never nullptr: an unregistered identifier is logged and answers a default cell.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath& indexPath);

    // Data.
    virtual void reloadData();
    void reloadSections(const std::set<long>& sections, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                UITableViewRowAnimation animation);
    void insertSections(const std::set<long>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::set<long>& sections, UITableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    long numberOfSections();
    long numberOfRowsInSection(long section);

    // Geometry and lookup (content coordinates).
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    CGRect rectForHeaderInSection(long section);
    CGRect rectForFooterInSection(long section);
    CGRect rectForSection(long section);
    std::optional<NSIndexPath> indexPathForRowAtPoint(const CGPoint& point);
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    std::shared_ptr<UIView> headerViewForSection(long section);
    std::shared_ptr<UIView> footerViewForSection(long section);
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
    // From code: no delegate calls, as the platform does.
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);
    // A finger tap on the row: highlight, select, tell the delegate.
    void tapRowAtIndexPath(const NSIndexPath& indexPath);

    // Editing: a swipe on a row shows its delete button (titled by the delegate); tapping that button
    // commits the delete through the data source. False when the row cannot be edited.
    bool swipeToRevealDeleteAtIndexPath(const NSIndexPath& indexPath);
    std::shared_ptr<UIButton> deleteConfirmationButton() const { return deleteButton_; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    void layoutSubviews() override;
    // A section header or footer lies over the rows and takes its own touches, even one without touch
    // handling of its own (a label): a tap on it reaches no row beneath it.
    std::shared_ptr<UIView> hitTest(const CGPoint& point, UIEvent* event) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    void contentOffsetDidChange() override;
    void setBounds(const CGRect& bounds) override;
    void setFrame(const CGRect& frame) override;

private:
    struct Section {
        long rows = 0;
        CGFloat headerHeight = 0;
        CGFloat footerHeight = 0;
        std::vector<CGFloat> heights;  // known or estimated
        std::vector<bool> measured;    // automatic heights taken from a built cell
        std::optional<std::string> headerTitle, footerTitle;
        std::shared_ptr<UIView> headerView, footerView;
        CGFloat top = 0;  // content y of the header
    };
    void setNeedsReload();
    void ensureData();
    // Whether the data source still answers the section and row counts of the last load.
    bool sectionsMatchDataSource();
    // ensureData, and a fresh load when the data source's counts moved on without a reload: the table
    // never asks for a row the data source no longer holds.
    void ensureCurrentData();
    void loadSections();
    void computePositions();
    CGFloat resolvedHeaderHeight(long section, bool hasContent);
    CGFloat resolvedFooterHeight(long section, bool hasContent);
    CGFloat rowHeightFor(const NSIndexPath& indexPath, bool* automatic);
    CGFloat contentRowsTop() const;
    // One layout pass, in steps: the rows inside the bounds, recycling the rest, building and measuring the
    // wanted cells, then placing cells, section views, table header and footer and the delete button.
    void layoutVisibleContent();
    std::set<NSIndexPath> rowsInside(const CGRect& visibleRect) const;
    void recycleRowsNotIn(const std::set<NSIndexPath>& wanted);
    std::shared_ptr<UITableViewCell> visibleCellFor(const NSIndexPath& indexPath);
    bool measureAutomaticHeight(const NSIndexPath& indexPath, const std::shared_ptr<UITableViewCell>& cell,
                                CGFloat width);
    void placeVisibleCells(CGFloat width);
    void placeTableHeaderAndFooter(CGFloat width);
    void placeDeleteButton(CGFloat width);
    void enqueue(const std::shared_ptr<UITableViewCell>& cell);
    void removeAllVisible();
    void placeSupplementary(long section, bool header, CGFloat visibleTop);
    // The section header or footer shown over `point` (content coordinates), if any.
    std::shared_ptr<UIView> sectionViewAt(const CGPoint& point) const;
    std::shared_ptr<UIView> makeTitleView(const std::string& title, bool header);
    void applyCellLook(UITableViewCell& cell, const NSIndexPath& indexPath);
    void checkCountsAfterUpdate(long expectedDelta, long section);
    void hideDeleteButton();

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> tableDelegate_;
    CGFloat rowHeight_ = 44;
    CGFloat estimatedRowHeight_ = 0;
    CGFloat sectionHeaderHeight_;
    CGFloat sectionFooterHeight_;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<UIColor> separatorColor_;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIColor> sectionIndexColor_, sectionIndexBackgroundColor_, sectionIndexTrackingColor_;
    std::vector<std::string> sectionIndexTitles_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> tableHeaderView_, tableFooterView_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> pool_;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
    std::map<NSIndexPath, CGFloat> measured_;
    std::vector<Section> sections_;
    bool needsReload_ = true;
    bool laying_ = false;
    int updateDepth_ = 0;
    bool allowsSelection_ = true;
    std::optional<NSIndexPath> selected_;
    std::optional<NSIndexPath> touchRow_;
    bool editing_ = false;
    std::shared_ptr<UIButton> deleteButton_;
    std::optional<NSIndexPath> deleteRow_;
};

using UITableViewPtr = std::shared_ptr<UITableView>;
