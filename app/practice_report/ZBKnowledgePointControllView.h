#pragma once
// ZBKnowledgePointControllView: the mastery table of the knowledge-point cards: the headings "知识点" and
// "掌握情况", then one row per knowledge point (a colour square, the name wrapping as it needs, and a bar
// of five stars for the level, halves included), 7 points apart, the table as high as its rows. As many
// rows as the shorter of the titles and the colours; a row without a level shows no stars. Rendering
// replaces every earlier row.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIColor;

class ZBKnowledgePointControllView : public UIView {
public:
    using Levels = std::vector<std::optional<float>>;

    void renderWithTitles(const std::vector<std::string>& titles,
                          const std::vector<std::shared_ptr<UIColor>>& colors, const Levels& levels);
    std::shared_ptr<UIView> setupLengentItemViewWithTitle(const std::string& title,
                                                          const std::shared_ptr<UIColor>& color,
                                                          std::optional<float> level);
};
