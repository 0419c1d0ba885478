#pragma once
// A row of page dots, centred in the control, the current page's dot in its own colour. The current
// page always lies within the pages (0 when there are none); with hidesForSinglePage a single page
// shows no dot.
//
// Threading: main thread only.
#include <memory>

#include "UIControl.h"

class UIPageControl : public UIControl {
public:
    explicit UIPageControl(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UIPageControl> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<UIPageControl>(frame);
    }

    long numberOfPages() const { return numberOfPages_; }
    // Fewer pages pull the current page back onto the last one.
    void setNumberOfPages(long pages);
    long currentPage() const { return currentPage_; }
    // Clamped to 0 … numberOfPages − 1.
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    std::shared_ptr<UIColor> pageIndicatorTintColor() const { return pageColor_; }
    void setPageIndicatorTintColor(std::shared_ptr<UIColor> color);
    std::shared_ptr<UIColor> currentPageIndicatorTintColor() const { return currentColor_; }
    void setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color);

    // Frame of dot `page` in the control's bounds; a zero rect when no dot shows.
    CGRect indicatorRectForPage(long page) const;
    void drawRect(const CGRect& rect) override;

private:
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::shared_ptr<UIColor> pageColor_;
    std::shared_ptr<UIColor> currentColor_;
};

using UIPageControlPtr = std::shared_ptr<UIPageControl>;
