#pragma once
// ZBKnowledgePointLegendView: a small vertical legend — one entry per colour and title (an 8 × 8 swatch and
// a wrapping title in system font 9), 7 points apart, the legend as tall as its entries. Rendering replaces
// every earlier entry; the shorter of the two lists sets how many entries there are.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIView.h"

class UIColor;

class ZBKnowledgePointLegendView : public UIView {
public:
    using UIView::UIView;

    void renderWithColors(const std::vector<std::shared_ptr<UIColor>>& colors,
                          const std::vector<std::string>& titles);
    std::shared_ptr<UIView> setupLengentItemViewWithColor(const std::shared_ptr<UIColor>& color,
                                                          const std::string& title);
};
