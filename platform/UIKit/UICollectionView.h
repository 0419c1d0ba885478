#pragma once
// A scrolling grid of cells laid out by a flow layout. The data source tells how many sections and
// items there are and makes (dequeues) the cells and the section headers and footers; only the views
// inside the visible area are built, and those that scroll out go back to a pool per reuse identifier.
// A tap on an item selects it and tells the delegate (selecting from code does not). Paging and the
// scroll callbacks come from the scroll view.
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
#include "UICollectionViewCell.h"
#include "UICollectionViewFlowLayout.h"
#include "UIScrollView.h"

class UICollectionView;

inline const std::string UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const std::string UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

using UICollectionViewScrollPosition = unsigned;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionNone = 0;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionTop = 1 << 0;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionCenteredVertically = 1 << 1;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionBottom = 1 << 2;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionLeft = 1 << 3;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionCenteredHorizontally = 1 << 4;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionRight = 1 << 5;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual long numberOfItemsInSection(UICollectionView&, long section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                                         const NSIndexPath&) = 0;
    // Asked for a header or footer when the layout gives it a size.
    virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
        UICollectionView&, const std::string& kind, const NSIndexPath&) {
        (void)kind;
        return nullptr;
    }
};

// The delegate, including the flow layout's per-item and per-section answers (their defaults are the
// layout's own values).
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
    virtual void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
    virtual void willDisplayCell(UICollectionView&, const std::shared_ptr<UICollectionViewCell>&,
                                 const NSIndexPath&) {}

    virtual CGSize sizeForItemAtIndexPath(UICollectionView&, UICollectionViewFlowLayout& layout,
                                          const NSIndexPath&) {
        return layout.itemSize();
    }
    virtual UIEdgeInsets insetForSectionAtIndex(UICollectionView&, UICollectionViewFlowLayout& layout, long) {
        return layout.sectionInset();
    }
    virtual CGFloat minimumLineSpacingForSectionAtIndex(UICollectionView&, UICollectionViewFlowLayout& layout,
                                                        long) {
        return layout.minimumLineSpacing();
    }
    virtual CGFloat minimumInteritemSpacingForSectionAtIndex(UICollectionView&,
                                                             UICollectionViewFlowLayout& layout, long) {
        return layout.minimumInteritemSpacing();
    }
    virtual CGSize referenceSizeForHeaderInSection(UICollectionView&, UICollectionViewFlowLayout& layout,
                                                   long) {
        return layout.headerReferenceSize();
    }
    virtual CGSize referenceSizeForFooterInSection(UICollectionView&, UICollectionViewFlowLayout& layout,
                                                   long) {
        return layout.footerReferenceSize();
    }
};

class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<UICollectionReusableView>()>;

    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
    static std::shared_ptr<UICollectionView> create(const CGRect& frame,
                                                    std::shared_ptr<UICollectionViewFlowLayout> layout) {
        return std::make_shared<UICollectionView>(frame, std::move(layout));
    }

    const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout);
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource);
    std::shared_ptr<UICollectionViewDelegate> collectionDelegate() const {
        return collectionDelegate_.lock();
    }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // Reuse.
    void registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
    template <class Cell>
    void registerCellClass(const std::string& identifier) {
        registerClassForCellWithReuseIdentifier([] { return std::make_shared<Cell>(); }, identifier);
    }
    void registerClassForSupplementaryViewOfKind(SupplementaryFactory factory, const std::string& kind,
                                                 const std::string& identifier);
    template <class View>
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier) {
        registerClassForSupplementaryViewOfKind([] { return std::make_shared<View>(); }, kind, identifier);
    }
    // A pooled view, else a new one of the registered class. An unregistered identifier is logged and
    // answers a plain cell (or view), never nullptr.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(
        const std::string& identifier, const NSIndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind, const std::string& identifier, const NSIndexPath& indexPath);

    // Data.
    void reloadData();
    void reloadSections(const std::set<long>& sections);
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // Geometry and lookup (content coordinates).
    std::optional<CGRect> frameForItemAtIndexPath(const NSIndexPath& indexPath);
    std::optional<CGRect> frameForSupplementaryElementOfKind(const std::string& kind, long section);
    std::optional<NSIndexPath> indexPathForItemAtPoint(const CGPoint& point);
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell) const;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleItems();
    std::shared_ptr<UICollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                              long section);
    // Scrolls so the item sits at `position` (top, centred, bottom; left, centred, right), within the
    // content; None scrolls the least distance that shows it.
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position,
                                 bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    std::vector<NSIndexPath> indexPathsForSelectedItems() const {
        return {selected_.begin(), selected_.end()};
    }
    // From code: no delegate calls.
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                               UICollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);
    // A finger taps the item: the delegate may refuse; selects it (a selected item in a multiple
    // selection is deselected) and tells the delegate.
    void tapItemAtIndexPath(const NSIndexPath& indexPath);

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

protected:
    void contentOffsetDidChange() override;

private:
    struct SectionLayout {
        std::vector<CGRect> items;
        std::optional<CGRect> header, footer;
    };
    struct SupplementaryKey {
        std::string kind;
        long section;
        auto operator<=>(const SupplementaryKey&) const = default;
    };
    void prepareLayout();
    void layoutVisible();
    void enqueueCell(const std::shared_ptr<UICollectionViewCell>& cell);
    void enqueueSupplementary(const std::shared_ptr<UICollectionReusableView>& view);
    void removeAllVisible();
    void setCellHighlighted(const NSIndexPath& indexPath, bool highlighted);

    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
    std::shared_ptr<UIView> backgroundView_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;  // by kind + "\n" + identifier
    std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> cellPool_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>> supplementaryPool_;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> visibleSupplementary_;
    std::vector<SectionLayout> sections_;
    bool needsData_ = true;
    std::uint64_t layoutGeneration_ = 0;
    CGSize layoutSize_;
    bool laying_ = false;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::set<NSIndexPath> selected_;
    std::optional<NSIndexPath> touchItem_;
};

using UICollectionViewPtr = std::shared_ptr<UICollectionView>;
