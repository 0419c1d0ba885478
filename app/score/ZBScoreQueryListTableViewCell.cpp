/*
 * Shows two subject scores side by side, with a badge after a score whose paper has comments.
 * Configuring the row sets texts and badge visibility and then asks for a layout pass; that pass
 * measures the new texts and places the views. The split matters because a badge's position
 * depends on the width of the score before it.
 */
#include "ZBScoreQueryListTableViewCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UILabel> scoreLabel() {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(ZBPalette::textSoft());
    return label;
}

std::shared_ptr<ZBBadgeView> commentBadge() {
    auto badge = ZBBadgeView::create("已评论");
    badge->setColor(ZBPalette::brandRed());
    // Starts hidden; configHalf shows it when the half's entry has at least one comment.
    badge->setAlpha(0);
    return badge;
}

}  // namespace

ZBScoreQueryListTableViewCell::ZBScoreQueryListTableViewCell(const std::string& reuseIdentifier)
    : ZBTableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    middleSplitView_ = UIView::create();
    middleSplitView_->setBackgroundColor(ZBPalette::separatorGrey());
    leftLabel_ = scoreLabel();
    rightLabel_ = scoreLabel();
    leftJudgeView_ = commentBadge();
    rightJudeView_ = commentBadge();
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             middleSplitView_, leftLabel_, rightLabel_, leftJudgeView_, rightJudeView_})
        contentView()->addSubview(view);
}

std::string ZBScoreQueryListTableViewCell::scoreText(const ZBSubjectScoreModel& subject) {
    // A missing subject name becomes an empty string, so the text then starts with the two spaces.
    return subject.subject().value_or("") + "  " + subject.realScore().stringValue();
}

void ZBScoreQueryListTableViewCell::configWithSubjects(const std::shared_ptr<ZBSubjectScoreModel>& left,
                                                       const std::shared_ptr<ZBSubjectScoreModel>& right) {
    configHalf(left, *leftLabel_, *leftJudgeView_);
    configHalf(right, *rightLabel_, *rightJudeView_);
    setNeedsLayout();
}

void ZBScoreQueryListTableViewCell::configHalf(const std::shared_ptr<ZBSubjectScoreModel>& subject,
                                               UILabel& label, ZBBadgeView& badge) {
    // Both properties are set for a null entry too, since a reused row would otherwise keep the
    // score and badge of the exam it showed before.
    label.setText(subject ? scoreText(*subject) : "");
    badge.setAlpha(subject && subject->commentNum() >= 1 ? 1 : 0);
}

void ZBScoreQueryListTableViewCell::layoutSubviews() {
    ZBTableViewCell::layoutSubviews();
    const CGSize size = contentView()->bounds().size;
    const double middle = size.width / 2;
    // Shifted by half its 0.5 width, so the line is centred on the middle of the row.
    middleSplitView_->setFrame(CGRectMake(middle - 0.25, 0, 0.5, size.height));
    auto place = [&](UILabel& label, ZBBadgeView& badge, double x) {
        // The label is sized before the badge is placed, because the badge starts 10 points after
        // the label's right edge. A label at 14 that measures 60 wide puts its badge at 84.
        label.sizeToFit();
        label.setFrame(CGRectMake(x, (size.height - label.frame().size.height) / 2, label.frame().size.width,
                                  label.frame().size.height));
        badge.label()->sizeToFit();
        const CGSize text = badge.label()->frame().size;
        // Leaves 3 points beside the badge text on either side and 1.5 above and below, provided
        // the badge centres its label.
        const CGSize badgeSize = CGSizeMake(text.width + 6, text.height + 3);
        badge.setFrame(CGRectMake(x + label.frame().size.width + 10, (size.height - badgeSize.height) / 2,
                                  badgeSize.width, badgeSize.height));
    };
    place(*leftLabel_, *leftJudgeView_, 14);
    place(*rightLabel_, *rightJudeView_, middle + 15);
}
