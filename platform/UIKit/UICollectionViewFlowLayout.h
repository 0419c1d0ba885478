#pragma once
// The flow layout of a collection view: items in lines (rows when scrolling vertically, columns when
// horizontally), each section with an optional header and footer and its insets. Sizes and spacings
// come from here unless the collection view's delegate answers them per item or section.
// A full line spreads its items over the width (a full line of one item is centred); the last line
// starts at the inset and keeps the spacing of the full lines above it.
//
// Threading: main thread only.
#include <cstdint>
#include <memory>

#include "CGGeometry.h"

enum class UICollectionViewScrollDirection { Vertical, Horizontal };

class UICollectionViewFlowLayout {
public:
    static std::shared_ptr<UICollectionViewFlowLayout> create() {
        return std::make_shared<UICollectionViewFlowLayout>();
    }

    CGSize itemSize() const { return itemSize_; }
    void setItemSize(const CGSize& size) {
        itemSize_ = size;
        ++generation_;
    }
    CGFloat minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(CGFloat spacing) {
        lineSpacing_ = spacing;
        ++generation_;
    }
    CGFloat minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(CGFloat spacing) {
        interitemSpacing_ = spacing;
        ++generation_;
    }
    UIEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const UIEdgeInsets& insets) {
        sectionInset_ = insets;
        ++generation_;
    }
    UICollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(UICollectionViewScrollDirection d) {
        direction_ = d;
        ++generation_;
    }
    // Only the height counts when scrolling vertically, the width when horizontally.
    CGSize headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(const CGSize& size) {
        headerSize_ = size;
        ++generation_;
    }
    CGSize footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(const CGSize& size) {
        footerSize_ = size;
        ++generation_;
    }
    // Makes the collection view measure again at its next layout.
    void invalidateLayout() { ++generation_; }
    std::uint64_t generation() const { return generation_; }

private:
    CGSize itemSize_{50, 50};
    CGFloat lineSpacing_ = 10;
    CGFloat interitemSpacing_ = 10;
    UIEdgeInsets sectionInset_;
    UICollectionViewScrollDirection direction_ = UICollectionViewScrollDirection::Vertical;
    CGSize headerSize_, footerSize_;
    std::uint64_t generation_ = 1;
};

using UICollectionViewFlowLayoutPtr = std::shared_ptr<UICollectionViewFlowLayout>;
