/*
 * Builds the row's labels and lines once, in the constructor, and pins them all to the content
 * view. The labels start empty and are filled through the accessors, so a reused cell keeps its
 * layout and only takes new texts. Columns and dividers are placed as shares of the same width,
 * which keeps them in step on every screen.
 */
#include "ZBQAReportSubjectInfoCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBQAReportCardParts.h"

ZBQAReportSubjectInfoCell::ZBQAReportSubjectInfoCell(UITableViewCellStyle style,
                                                     const std::string& identifier)
    : UITableViewCell(style, identifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto grey = ZBPalette::textSoft();
    subjectLabel_ = ZBQAReportCardParts::legendLabel("");
    scoreLabel_ = ZBQAReportCardParts::label("", 17, ZBPalette::brandRed());
    classAvgLabel_ = ZBQAReportCardParts::label("", 12, grey);
    classRankLabel_ = ZBQAReportCardParts::label("", 12, grey);
    gradeAvgLabel_ = ZBQAReportCardParts::label("", 12, grey);
    gradeRankLabel_ = ZBQAReportCardParts::label("", 12, grey);
    lineViewZero_ = ZBQAReportCardParts::swatch(ZBPalette::separatorGrey());
    lineViewOne_ = ZBQAReportCardParts::swatch(ZBPalette::borderGrey());
    lineViewTwo_ = ZBQAReportCardParts::swatch(ZBPalette::borderGrey());
    const auto& content = contentView();
    // The list's type is spelled out because it mixes UILabel and UIView pointers, from which a
    // braced list cannot deduce one type.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             subjectLabel_, scoreLabel_, classAvgLabel_, classRankLabel_, gradeAvgLabel_, gradeRankLabel_,
             lineViewZero_, lineViewOne_, lineViewTwo_})
        content->addSubview(view);

    // On a screen 375 wide w is 347: the dividers centre on 83.28 and 215.14, and the texts beside
    // them start at 93.28 and 235.14.
    const double w = UIScreen::mainScreen().bounds().size.width - 28;
    // Each column: its upper text ends 5 above the row's middle, its lower one starts below it.
    const std::tuple<std::shared_ptr<UILabel>, std::shared_ptr<UILabel>, double, double> columns[] = {
        {subjectLabel_, scoreLabel_, 14, 5},
        {classAvgLabel_, classRankLabel_, 0.24 * w + 10, 9},
        {gradeAvgLabel_, gradeRankLabel_, 0.62 * w + 20, 9}};
    // The 17-point score starts 5 below the middle, the 12-point ranks 9 below.
    for (const auto& column : columns) {
        const auto& [upper, lower, columnLeft, columnBelow] = column;
        const double left = columnLeft, below = columnBelow;  // plain copies: lambdas capture them
        upper->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(left);
            make.bottom().equalTo(content, Attribute::CenterY).offset(-5);
        });
        lower->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(left);
            make.top().equalTo(content, Attribute::CenterY).offset(below);
        });
    }
    // In a 72-point row the insets of 17 and 14 leave a divider 41 tall; the negative bottom value
    // points inward.
    for (const auto& divider : {std::pair{lineViewOne_, 0.24 * w}, std::pair{lineViewTwo_, 0.62 * w}}) {
        const double centre = divider.second;
        divider.first->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(content, Attribute::Left).offset(centre);
            make.width().equalTo(0.5);
            make.top().equalTo(17);
            make.bottom().equalTo(-14);
        });
    }
    lineViewZero_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(14);
        make.right().equalTo(-14);
        make.bottom().equalTo(0);
        make.height().equalTo(0.5);
    });
}
