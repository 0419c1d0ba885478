#pragma once
// ZBKnowledgePointCardView: what the two knowledge-point cards ("本次作业知识点及比例") share: the mastery
// table over a pie without legend, both fed from the practice's knowledge points in the order they first
// occur (problems per point as slices, the level as stars), in the card's colour list, which repeats in
// the pie once the points outnumber it, while the table lists only as many points as it has colours.
// ZBKnowledgePointInfoView (preview, levels before) and ZBKnowledgePointReportView (report, levels after
// and the result sentence) are its two kinds.
//
// Threading: main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZBPracticeBasicCardView.h"

class UIColor;
class ZBInfoPieView;
class ZBKnowledgePointControllView;
class ZBPracticeViewModel;

class ZBKnowledgePointCardView : public ZBPracticeBasicCardView {
public:
    void setupUI() override;

    const std::shared_ptr<ZBInfoPieView>& pieView() const { return pieView_; }
    const std::shared_ptr<ZBKnowledgePointControllView>& knowledgeControllView() const {
        return knowledgeControllView_;
    }
    virtual const std::vector<std::shared_ptr<UIColor>>& colors() const = 0;

    // The fifteen colours of the knowledge points, by position.
    static const std::vector<std::shared_ptr<UIColor>>& allColors();

protected:
    void renderKnowledgePoints(ZBPracticeViewModel& viewModel, const std::map<std::string, float>& levels);

private:
    std::shared_ptr<ZBInfoPieView> pieView_;
    std::shared_ptr<ZBKnowledgePointControllView> knowledgeControllView_;
};
