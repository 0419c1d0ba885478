/*
 * Lays out the two columns of the header and positions two medal images on request. create builds
 * the view, and setUpViews adds the subviews and constrains the labels and the divider; the medals
 * get constraints only from placeMedals, as their centres come from the caller. Both medals hang
 * below the right title, so moving that label moves them too.
 */
#include "ZBQAReportHeaderView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UILabel> columnTitle(const std::string& text) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(ZBPalette::textDark());
    return label;
}

// Starts without touch handling; whoever puts a medal into the view has to switch it on.
std::shared_ptr<UIImageView> medalView() {
    auto view = UIImageView::create();
    view->setUserInteractionEnabled(false);
    return view;
}

}  // namespace

// setUpViews can't run in the constructor: its constraints refer to shared(), which needs an
// owning shared pointer to exist.
std::shared_ptr<ZBQAReportHeaderView> ZBQAReportHeaderView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBQAReportHeaderView>(frame);
    view->setUpViews();
    return view;
}

ZBQAReportHeaderView::ZBQAReportHeaderView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::whiteColor());
}

void ZBQAReportHeaderView::setUpViews() {
    // Added before the constraints are made, since constraints between siblings need a common
    // superview.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             leftTitleLabel(), scoreLabel(), rightTitleLabel(), leftMedalImageView(), rightMedalImageView(),
             lineView()})
        addSubview(view);
    // A quarter of the width: the columns' centre lines lie that far in from either edge.
    const CGFloat quarter = frame().size.width / 4;
    // quarter is a plain number taken from the frame now, so the frame passed to create must
    // already have its final width. At 320 wide it is 80: the left column centres on 80 and the
    // right one on 240.
    leftTitleLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared(), Attribute::Left).offset(quarter);
        make.top().equalTo(0);
    });
    scoreLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(leftTitleLabel());
        make.top().equalTo(leftTitleLabel(), Attribute::Bottom).offset(8);
    });
    rightTitleLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared(), Attribute::Right).offset(-quarter);
        make.top().equalTo(0);
    });
    lineView()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared());
        make.width().equalTo(0.5);
        make.top().equalTo(0);
        make.bottom().equalTo(-20);
    });
}

void ZBQAReportHeaderView::placeMedals(std::optional<CGFloat> scoreCentre,
                                       std::optional<CGFloat> progressCentre) {
    if (scoreCentre) placeMedal(leftMedalImageView(), *scoreCentre);
    if (progressCentre) placeMedal(rightMedalImageView(), *progressCentre);
}

void ZBQAReportHeaderView::placeMedal(const std::shared_ptr<UIImageView>& medal, CGFloat centre) {
    // Remaking drops the constraints of an earlier placement, so a medal can be moved repeatedly.
    // A centre of 240 puts the 36-wide medal between 222 and 258.
    medal->remakeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(shared(), Attribute::Left).offset(centre);
        make.top().equalTo(rightTitleLabel(), Attribute::Bottom).offset(12);
        make.width().height().equalTo(medalSide);
    });
}

// This accessor and those below create their view on first use and return the same one afterwards,
// so it doesn't matter whether setUpViews or a caller reaches them first.
const std::shared_ptr<UILabel>& ZBQAReportHeaderView::leftTitleLabel() {
    if (!leftTitleLabel_) leftTitleLabel_ = columnTitle("我的成绩");
    return leftTitleLabel_;
}

const std::shared_ptr<UILabel>& ZBQAReportHeaderView::scoreLabel() {
    if (!scoreLabel_) {
        scoreLabel_ = UILabel::create();
        scoreLabel_->setFont(UIFont::systemFontOfSize(40));
        scoreLabel_->setTextColor(ZBPalette::brandRed());
    }
    return scoreLabel_;
}

const std::shared_ptr<UILabel>& ZBQAReportHeaderView::rightTitleLabel() {
    if (!rightTitleLabel_) rightTitleLabel_ = columnTitle("所获称号");
    return rightTitleLabel_;
}

const std::shared_ptr<UIImageView>& ZBQAReportHeaderView::leftMedalImageView() {
    if (!leftMedalImageView_) leftMedalImageView_ = medalView();
    return leftMedalImageView_;
}

const std::shared_ptr<UIImageView>& ZBQAReportHeaderView::rightMedalImageView() {
    if (!rightMedalImageView_) rightMedalImageView_ = medalView();
    return rightMedalImageView_;
}

const std::shared_ptr<UIView>& ZBQAReportHeaderView::lineView() {
    if (!lineView_) {
        lineView_ = UIView::create();
        lineView_->setBackgroundColor(ZBPalette::borderGrey());
    }
    return lineView_;
}
