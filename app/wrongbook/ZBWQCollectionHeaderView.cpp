/*
 * Builds a banner of three caption-and-number columns, two dividers and a strip along the bottom.
 * The factory makes the view, adds the subviews and then pins them, and that order matters because
 * the constraints refer to views that must already exist. Column positions come from the width of
 * the frame passed in, so they are worked out once and do not follow a later change of width. The
 * numbers read 0 until the owner sets the labels.
 */
#include "ZBWQCollectionHeaderView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UILabel> label(const std::string& text, CGFloat size, const UIColorPtr& color) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

UIColorPtr faintLineColor() {
    return ZBPalette::brandRedDeep()->colorWithAlphaComponent(0.2);
}

}  // namespace

ZBWQCollectionHeaderView::ZBWQCollectionHeaderView(const CGRect& frame) : UIView(frame) {}

// Headers have to be made here: the constructor alone leaves the labels and dividers null, and the
// constraints need a shared pointer to the finished object.
std::shared_ptr<ZBWQCollectionHeaderView> ZBWQCollectionHeaderView::create(const CGRect& frame) {
    auto header = std::make_shared<ZBWQCollectionHeaderView>(frame);
    header->setUpViews();
    header->setUpConstraints();
    return header;
}

void ZBWQCollectionHeaderView::setUpViews() {
    setBackgroundColor(ZBPalette::brandRed());
    const auto yellow = ZBPalette::brandYellow();
    examTipLabel_ = label("考试场次", 14, UIColor::whiteColor());
    subjectTipLabel_ = label("已考科目", 14, UIColor::whiteColor());
    wrongNumTipLabel_ = label("所有错题", 14, UIColor::whiteColor());
    examNumLabel_ = label("0", 28, yellow);
    subjectNumLabel_ = label("0", 28, yellow);
    wrongNumLabel_ = label("0", 28, yellow);
    leftLineView_ = UIView::create();
    rightLineView_ = UIView::create();
    for (const auto& line : {leftLineView_, rightLineView_}) line->setBackgroundColor(faintLineColor());
    // Calling sloganView() here also builds the strip, which setUpConstraints then uses directly
    // through the member. The list type is spelled out because labels and plain views have
    // different pointer types.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             examTipLabel_, subjectTipLabel_, wrongNumTipLabel_, examNumLabel_, subjectNumLabel_,
             wrongNumLabel_, leftLineView_, rightLineView_, sloganView()})
        addSubview(view);
}

void ZBWQCollectionHeaderView::setUpConstraints() {
    // With a frame 375 wide a column is 125, which centres the captions at 62.5, 187.5 and 312.5.
    const CGFloat column = frame().size.width / 3;
    const std::shared_ptr<UILabel> tips[] = {examTipLabel_, subjectTipLabel_, wrongNumTipLabel_};
    const std::shared_ptr<UILabel> numbers[] = {examNumLabel_, subjectNumLabel_, wrongNumLabel_};
    auto self = shared();
    for (int i = 0; i < 3; ++i) {
        tips[i]->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(self).offset(25);
            make.centerX().equalTo(self, Attribute::Left).offset(column * (i + 0.5));
        });
        numbers[i]->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(tips[i], Attribute::Bottom).offset(16);
            make.centerX().equalTo(tips[i]);
        });
    }
    // Counts column edges: 1 for the left divider and 2 for the right, so at a column of 125 they
    // stand at 125 and 250. Both run from 21 to 86 down; in a header 151 high the strip begins at
    // 103, 17 below them.
    int border = 1;
    for (const auto& line : {leftLineView_, rightLineView_}) {
        line->makeConstraints([&](ConstraintMaker& make) {
            make.width().equalTo(0.5);
            make.height().equalTo(65);
            make.top().equalTo(self).offset(21);
            make.centerX().equalTo(self, Attribute::Left).offset(column * border);
        });
        ++border;
    }
    sloganView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalTo(self);
        make.height().equalTo(48);
    });
}

// Built on the first call and shared by later ones. Only the strip's contents are laid out here;
// its place in the header and its height come from setUpConstraints.
const std::shared_ptr<UIView>& ZBWQCollectionHeaderView::sloganView() {
    if (sloganView_) return sloganView_;
    sloganView_ = UIView::create();
    sloganView_->setBackgroundColor(ZBPalette::brandRed());
    auto line = UIView::create();
    line->setBackgroundColor(faintLineColor());
    auto slogan = label("高考状元都在用的学习秘籍", 16, UIColor::whiteColor());
    auto leftStar = UIImageView::create(UIImage::imageNamed("tiara_icon_star_default_"));
    auto rightStar = UIImageView::create(UIImage::imageNamed("tiara_icon_star_default_"));
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{line, slogan, leftStar, rightStar})
        sloganView_->addSubview(view);
    line->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(sloganView_);
        make.left().equalTo(sloganView_).offset(14);
        make.right().equalTo(sloganView_).offset(-14);
        make.height().equalTo(0.5);
    });
    slogan->makeConstraints([&](ConstraintMaker& make) { make.center().equalTo(sloganView_); });
    // The stars hang on the slogan's edges and not on the strip's, so they stay 10 away from the
    // text however wide it turns out.
    leftStar->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(sloganView_);
        make.right().equalTo(slogan, Attribute::Left).offset(-10);
    });
    rightStar->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(sloganView_);
        make.left().equalTo(slogan, Attribute::Right).offset(10);
    });
    return sloganView_;
}
