/*
 * Turns the list's view model into a two-column grid of subject items with a banner below, and
 * passes taps on either to a weakly held delegate. The grid and the banner are created on first
 * use and kept, while the subject items are made anew on each render. The constraints run from the
 * top of the view through grid and banner to its bottom, so an owner can ask for the fitting
 * height after a render.
 */
#include "ZBPracticeListHeaderView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPracticeListViewModel.h"

// Building is a separate step because the banner's tap handler needs shared(), which works only
// once a shared pointer owns the view, so not in the constructor.
std::shared_ptr<ZBPracticeListHeaderView> ZBPracticeListHeaderView::create() {
    auto view = std::make_shared<ZBPracticeListHeaderView>();
    view->build();
    return view;
}

// Rounds up to whole rows: 5 items give 5 / 2 + 5 % 2 = 3 rows and 381, 4 items give 254, and none
// give 0.
double ZBPracticeListHeaderView::gridHeight(std::size_t count) {
    return 127.0 * static_cast<double>(count / 2 + count % 2);
}

const std::shared_ptr<ZBGroupStackView>& ZBPracticeListHeaderView::groupStackView() {
    if (!groupStackView_) {
        groupStackView_ = ZBGroupStackView::create();
        groupStackView_->setColumn(2);
        groupStackView_->setVerticalSpace(0);
        groupStackView_->setSpace(0);
    }
    return groupStackView_;
}

const std::shared_ptr<UIImageView>& ZBPracticeListHeaderView::bannerImageView() {
    if (!bannerImageView_) {
        bannerImageView_ = UIImageView::create(UIImage::imageNamed("raise_bg_banner"));
        bannerImageView_->setAlpha(0);
        // Image views ignore touches by default in UIKit, and the tap recogniser below would then
        // never fire.
        bannerImageView_->setUserInteractionEnabled(true);
        // Held weakly, as this view owns the banner, the banner its recogniser and the recogniser
        // the closure; a strong pointer would keep all of them alive for good.
        std::weak_ptr<ZBPracticeListHeaderView> weakSelf =
            std::static_pointer_cast<ZBPracticeListHeaderView>(shared());
        bannerImageView_->addGestureRecognizer(
            UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->bannerAction();
            }));
        auto first = UILabel::create();
        first->setText("您的自主练习还没有报告结果");
        auto second = UILabel::create();
        second->setText("可查看样例报告");
        for (const auto& label : {first, second}) {
            label->setTextColor(UIColor::whiteColor());
            label->setFont(UIFont::systemFontOfSize(14));
            bannerImageView_->addSubview(label);
        }
        auto arrow = UIImageView::create(UIImage::imageNamed("raise_icon_banner"));
        bannerImageView_->addSubview(arrow);
        const auto& banner = bannerImageView_;
        // The two lines of text sit 4.5 above and below the banner's middle, which leaves a gap of
        // 9 between them.
        first->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(banner);
            make.bottom().equalTo(banner, Attribute::CenterY).offset(-4.5);
        });
        second->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(banner);
            make.top().equalTo(banner, Attribute::CenterY).offset(4.5);
        });
        arrow->makeConstraints([&](ConstraintMaker& make) {
            make.centerY().equalTo(second);
            make.left().equalTo(second, Attribute::Right).offset(4);
        });
    }
    return bannerImageView_;
}

void ZBPracticeListHeaderView::build() {
    addSubview(groupStackView());
    addSubview(bannerImageView());
}

// Can be called again at any time: items and constraints are replaced, not added to. The frame is
// not touched here, so the owner has to size the view afterwards.
void ZBPracticeListHeaderView::renderWithViewModel(const ZBPracticeListViewModel& viewModel) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    std::weak_ptr<ZBPracticeListHeaderView> weakSelf =
        std::static_pointer_cast<ZBPracticeListHeaderView>(shared());
    items_.clear();
    std::vector<std::shared_ptr<UIView>> views;
    const auto& subjects = viewModel.subjectArr();
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        auto item = ZBPracticeListStackView::create(CGRectMake(0, 0, width / 2, 127));
        item->titleLabel()->setText(subjects[i]);
        // The subjects decide how many items there are; the other two arrays are matched by index
        // and may be shorter. A missing count is taken as 0, and a missing button title is left
        // unset.
        const long count = i < viewModel.knowledgeArr().size() ? viewModel.knowledgeArr()[i] : 0;
        item->contentLabel()->setText(ZBPracticeListStackView::knowledgeText(count));
        if (i < viewModel.stackViewItemArr().size())
            item->whiteButton()->setTitle(viewModel.stackViewItemArr()[i], UIControlStateNormal);
        // The position in subjectArr is what the delegate receives, so it has to look the subject
        // up in the same order.
        const long index = static_cast<long>(i);
        item->whiteButton()->addTarget(
            [weakSelf, index](UIControl&) {
                if (auto self = weakSelf.lock()) self->whiteButtonAction(index);
            },
            UIControlEventTouchUpInside);
        // The advantage is tested first, so a subject equal to both gets the advantage tag.
        if (subjects[i] == viewModel.advantageSubject())
            item->tagImageview()->setImage(UIImage::imageNamed("against_title_advantage"));
        else if (subjects[i] == viewModel.disAdvantageSubject())
            item->tagImageview()->setImage(UIImage::imageNamed("against_title_disadvantage"));
        else
            item->tagImageview()->setImage(nullptr);
        items_.push_back(item);
        views.push_back(item);
    }
    groupStackView()->setContainViews(views);
    auto self = shared();
    groupStackView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(self);
        make.height().equalTo(gridHeight(subjects.size()));
    });
    const bool showBanner = viewModel.isShowBanner();
    // Tied to the bottom of the view in both cases, to keep the height chain closed. Hidden, the
    // banner is forced to height 0 and the view ends with the grid; shown, no height is set here
    // and the image view's own content size decides.
    bannerImageView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(groupStackView(), Attribute::Bottom);
        make.left().right().bottom().equalTo(self);
        if (!showBanner) make.height().equalTo(0);
    });
    bannerImageView()->setAlpha(showBanner ? 1 : 0);
}

// A delegate that is already gone makes the tap a no-op.
void ZBPracticeListHeaderView::whiteButtonAction(long index) {
    if (auto delegate = delegate_.lock()) delegate->whiteButtonDidPressWithIndex(index);
}

void ZBPracticeListHeaderView::bannerAction() {
    if (auto delegate = delegate_.lock()) delegate->bannerDidPress();
}
