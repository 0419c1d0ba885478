/*
 * Joins the mastery table and the pie in one card and feeds both from the same ordered list of
 * knowledge points. The derived card supplies the colour list and the levels, and also closes the
 * layout: nothing here ties the pie to the card's bottom. renderKnowledgePoints needs setupUI to
 * have run, because both subviews are created there.
 */
#include "ZBKnowledgePointCardView.h"

#include "ChartData.h"
#include "ConstraintMaker.h"
#include "UIColor.h"
#include "ZBInfoPieView.h"
#include "ZBKnowledgePointControllView.h"
#include "ZBPalette.h"
#include "ZBPracticeViewModel.h"

void ZBKnowledgePointCardView::setupUI() {
    ZBPracticeBasicCardView::setupUI();
    titleLabel()->setText("本次作业知识点及比例");
    knowledgeControllView_ = std::make_shared<ZBKnowledgePointControllView>();
    pieView_ = ZBInfoPieView::create();
    pieView_->setHiddenLengend(true);
    contentView()->addSubview(knowledgeControllView_);
    contentView()->addSubview(pieView_);
    auto table = knowledgeControllView_;
    table->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(20);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    pieView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(table, Attribute::Bottom).offset(20);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
    });
    // An empty render puts the table's headings in place before there is data.
    table->renderWithTitles({}, {}, {});
}

const std::vector<std::shared_ptr<UIColor>>& ZBKnowledgePointCardView::allColors() {
    static const std::vector<std::shared_ptr<UIColor>> colors = [] {
        std::vector<std::shared_ptr<UIColor>> list{ZBPalette::chartBlue(),  ZBPalette::amber(),
                                                   ZBPalette::chartGreen(), ZBPalette::chartPurple(),
                                                   ZBPalette::brandRed(),   ZBPalette::chartSteelBlue(),
                                                   ZBPalette::chartPink()};
        // Seven distinct colours stand above; positions 7 to 14 add eight times the same teal,
        // which makes fifteen.
        for (int i = 7; i < 15; ++i) list.push_back(ZBPalette::chartTeal());
        return list;
    }();
    return colors;
}

// Builds titles, slices and levels in one pass, so that position i means the same knowledge point
// in all three. A point without a count becomes a slice of 0 instead of being skipped, which would
// shift the later colours and names.
void ZBKnowledgePointCardView::renderKnowledgePoints(ZBPracticeViewModel& viewModel,
                                                     const std::map<std::string, float>& levels) {
    std::vector<std::string> titles;
    ZBKnowledgePointControllView::Levels rowLevels;
    std::vector<ChartDataEntry> entries;
    const auto& counts = viewModel.knowledgePointDict();
    for (const std::string& name : viewModel.knowledgeNameArr()) {
        auto count = counts.find(name);
        // The slice index is the number of titles so far, so the entry must be added before its
        // title: the first point gets 0, the second 1.
        entries.push_back({count == counts.end() ? 0.0 : count->second, static_cast<int>(titles.size())});
        titles.push_back(name);
        auto level = levels.find(name);
        // A missing level stays empty and shows no stars, unlike a stored level of 0, which still
        // gets a star bar.
        rowLevels.push_back(level == levels.end() ? std::nullopt : std::optional<float>(level->second));
    }
    auto set = std::make_shared<ChartDataSet>(std::move(entries), "");
    set->setColors(colors());
    pieView_->setData(std::make_shared<ChartData>(titles, std::vector<std::shared_ptr<ChartDataSet>>{set}));
    knowledgeControllView_->renderWithTitles(titles, colors(), rowLevels);
}
