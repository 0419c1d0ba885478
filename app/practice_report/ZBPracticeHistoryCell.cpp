/*
 * Builds the row once in the constructor, with fixed fonts, arrow and constraints, and leaves what
 * differs between records to `setupWithModel`. That method picks the icon and name from the
 * practice type and takes the second line from `subtitleOf`, which can also be used without a
 * cell.
 */
#include "ZBPracticeHistoryCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeViewModel.h"

namespace {

std::string countText(const Value& count) {
    // A null count becomes empty text here instead of being left to `stringValue`.
    return count.isNull() ? std::string() : count.stringValue();
}

}  // namespace

ZBPracticeHistoryCell::ZBPracticeHistoryCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    leftimageView_ = std::make_shared<UIImageView>();
    titleLabel_ = UILabel::create();
    titleLabel_->setFont(UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(ZBPalette::textDark());
    subtitleLabel_ = UILabel::create();
    subtitleLabel_->setFont(UIFont::systemFontOfSize(12));
    subtitleLabel_->setTextColor(ZBPalette::textLight());
    rightImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("list_icon_more_default"));
    setSeparatorInset(UIEdgeInsetsMake(0, 0, 0, 0));
    setLayoutMargins(UIEdgeInsetsMake(0, 0, 0, 0));
    const auto& content = contentView();
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{leftimageView_, titleLabel_, subtitleLabel_, rightImageView_})
        content->addSubview(view);
    auto icon = leftimageView_;
    // The icon gets a position but no size, so its image's own size decides where the title starts
    // and how far down the subtitle sits.
    icon->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(14);
        make.top().equalTo(15);
    });
    titleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(15);
        make.leading().equalTo(icon, Attribute::Trailing).offset(8);
    });
    subtitleLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(14);
        make.top().equalTo(icon, Attribute::Bottom).offset(10);
        // The width leaves 14 points on either side: a screen 375 wide gives 347. It is read once,
        // when the cell is made.
        make.width().equalTo(UIScreen::mainScreen().bounds().size.width - 28);
    });
    rightImageView_->makeConstraints([&](ConstraintMaker& make) {
        // Trailing offsets run outwards, so the negative value keeps the arrow 14 points inside
        // the edge.
        make.trailing().equalTo(-14);
        make.centerY().equalTo(0);
    });
}

std::string ZBPracticeHistoryCell::subtitleOf(const ZBPracticeHistoryModel& model) {
    // The separators stay when a field is missing: without a subject the text starts with "，", as
    // in "，2017-03-05，共10道，对7道".
    return model.subject().value_or("") + "，" + model.timeString().value_or("") + "，共" +
           countText(model.totalNum()) + "道，对" + countText(model.rightNum()) + "道";
}

// Text and images are set on every call, in both cases, so a reused cell keeps nothing of its
// previous record. A type other than the tutor one shows as "自主练习".
void ZBPracticeHistoryCell::setupWithModel(const ZBPracticeHistoryModel& model) {
    const bool tutor = model.praticeType() == ZBPracticeViewModel::PracticeTypeTutor;
    titleLabel_->setText(tutor ? "老师辅导" : "自主练习");
    leftimageView_->setImage(
        UIImage::imageNamed(tutor ? "teacher_icon_small_default" : "target_icon_small_default"));
    subtitleLabel_->setText(subtitleOf(model));
}
