#pragma once
// ZBQAReportPageLayout: what the two report pages share of their shape: the scroll view on the report
// yellow, and the stack of cards — each 9 points in from the sides and one screen wide less those, the
// first at the top, each next 53 under the one before — with each card's title picture centred over the
// card's top edge, 28 above it.
//
// Threading: main thread only.
#include <memory>
#include <utility>
#include <vector>

#include "CGGeometry.h"

class UIImageView;
class UIScrollView;
class UIView;

struct ZBQAReportPageLayout {
    static constexpr CGFloat sectionGap = 53, pictureOverlap = 28, sideMargin = 9;

    static std::shared_ptr<UIScrollView> makeScrollView(CGSize size);
    static void stackCards(
        const std::vector<std::shared_ptr<UIView>>& cards,
        const std::vector<std::pair<std::shared_ptr<UIImageView>, std::shared_ptr<UIView>>>& pictures,
        const std::shared_ptr<UIView>& scrollView);
};
