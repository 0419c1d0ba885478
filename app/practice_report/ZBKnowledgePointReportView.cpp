/*
 * Extends the shared knowledge-point card with a result section below the pie. The added views
 * form a chain from the pie through the divider and heading to the description, whose bottom
 * closes the card, so the card grows with the sentence. Rendering fills the table and pie with the
 * levels after the practice, then sets the sentence.
 */
#include "ZBKnowledgePointReportView.h"

#include "ConstraintMaker.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ZBInfoPieView.h"
#include "ZBPalette.h"
#include "ZBPracticeViewModel.h"

void ZBKnowledgePointReportView::setupUI() {
    ZBKnowledgePointCardView::setupUI();
    auto line = UIView::create();
    line->setBackgroundColor(ZBPalette::separatorGrey());
    auto heading = UILabel::create();
    heading->setText("练习结果");
    heading->setFont(UIFont::systemFontOfSize(12));
    heading->setTextColor(ZBPalette::textDark());
    auto description = descriptionLabel();
    contentView()->addSubview(line);
    contentView()->addSubview(heading);
    contentView()->addSubview(description);
    auto pie = pieView();
    line->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(pie, Attribute::Bottom).offset(20);
        make.leading().equalTo(14);
        // The divider is inset on the left only and runs to the card's right edge.
        make.trailing().equalTo(0);
        make.height().equalTo(0.5);
    });
    heading->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(line, Attribute::Bottom).offset(20);
        make.leading().equalTo(14);
    });
    description->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(heading, Attribute::Bottom).offset(5);
        make.leading().equalTo(14);
        make.trailing().equalTo(-14);
        make.bottom().equalTo(-20);
    });
}

const std::vector<std::shared_ptr<UIColor>>& ZBKnowledgePointReportView::colors() const {
    // Takes the first seven colours of the shared list, which are the distinct ones before the
    // repeated teal. The length also caps the table at seven rows, and allColors() must hold at
    // least seven entries for the range to be valid.
    static const std::vector<std::shared_ptr<UIColor>> colors(allColors().begin(), allColors().begin() + 7);
    return colors;
}

// Created on first use, so setupUI and rendering share one label, whichever asks first.
const std::shared_ptr<UILabel>& ZBKnowledgePointReportView::descriptionLabel() {
    if (!descriptionLabel_) {
        descriptionLabel_ = UILabel::create();
        descriptionLabel_->setFont(UIFont::systemFontOfSize(12));
        descriptionLabel_->setTextColor(ZBPalette::textSoft());
        descriptionLabel_->setNumberOfLines(0);
        std::string placeholder;
        // Eleven repeats of four characters make a 44-character filler that stays until the first
        // render.
        for (int i = 0; i < 11; ++i) placeholder += "描述标题";
        descriptionLabel_->setText(placeholder);
    }
    return descriptionLabel_;
}

void ZBKnowledgePointReportView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    renderKnowledgePoints(viewModel, viewModel.levelAfterDict());
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(5);
    // Font and colour are read back from the label and written into the attributed text, so
    // descriptionLabel() remains the one place that sets them; only the line spacing of 5 is added
    // here.
    auto label = descriptionLabel();
    label->setAttributedText(std::make_shared<NSAttributedString>(
        viewModel.resultContent(), NSAttributes{{NSFontAttributeName, label->font()},
                                                {NSForegroundColorAttributeName, label->textColor()},
                                                {NSParagraphStyleAttributeName, style}}));
}
