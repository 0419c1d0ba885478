/*
 * Builds the single-subject report page and keeps its scroll length in step with its content.
 * create() makes the object, adds the subviews and then ties them together with constraints; the
 * getters make their view on the first call and hand back the same one afterwards. Data comes in
 * through renderWithViewModel and updateWithViewModel, which pass the view model to the sections
 * and ask for a new layout, after which layoutSubviews measures where the page ends. Taps go the
 * other way: from a button or section to a method of this class, then through tell() to the
 * delegate.
 */
#include "ZBQASingleReportView.h"

#include <algorithm>

#include "ConstraintMaker.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "ZBButton.h"
#include "ZBQAReportGetAndLostPointView.h"
#include "ZBQAReportLostPointAnalyticView.h"
#include "ZBQAReportTitleView.h"
#include "ZBQASingleReportViewModel.h"

namespace {

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

std::shared_ptr<UIImageView> titlePicture(const std::string& name) {
    return UIImageView::create(UIImage::imageNamed(name));
}

// The fixed height uses the same constant as the height constraints in addConstraints and the band
// in shareSections, so the three stay equal when buttonHeight changes.
std::shared_ptr<ZBButton> actionButton(const std::string& title) {
    auto button = ZBButton::create(2);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setFixedHeight(ZBQASingleReportView::buttonHeight);
    return button;
}

}  // namespace

// Set-up can't move into the constructor: constrastView(), competenceView() and the two button
// getters call shared(), which needs a shared_ptr that already owns the object. Subviews come
// before constraints, because a constraint between two views needs them in one hierarchy.
std::shared_ptr<ZBQASingleReportView> ZBQASingleReportView::create(const CGRect& frame, bool isExample) {
    auto view = std::make_shared<ZBQASingleReportView>(frame, isExample);
    view->setUpViews();
    view->addConstraints();
    return view;
}

ZBQASingleReportView::ZBQASingleReportView(const CGRect& frame, bool isExample)
    : UIView(frame), isExample_(isExample) {}

void ZBQASingleReportView::setUpViews() {
    addSubview(scrollView());
    const auto& scroll = scrollView();
    // Subviews added later are drawn in front. The title pictures therefore follow the sections,
    // as each picture overlaps the top of its section and would otherwise be partly covered.
    scroll->addSubview(titleView());
    scroll->addSubview(constrastView());
    scroll->addSubview(getAndLostPointView());
    scroll->addSubview(competenceView());
    scroll->addSubview(lostPointView());
    scroll->addSubview(constrastImageView());
    scroll->addSubview(getAndLostPoinImageView());
    scroll->addSubview(competenceImageView());
    scroll->addSubview(lostpoinImageView());
    // The sample page stops here. addConstraints and layoutSubviews test the same flag, so they
    // don't touch buttons that were never added to the page.
    if (isExample_) return;
    scroll->addSubview(daoliuButton());
    scroll->addSubview(analyticButton());
    scroll->addSubview(XButton());
}

void ZBQASingleReportView::addConstraints() {
    // On a screen 320 wide the sections are 320 - 2 * 9 = 302 wide.
    const CGFloat width = screenWidth() - 2 * sideMargin;
    const std::shared_ptr<UIView> blocks[] = {titleView(), constrastView(), getAndLostPointView(),
                                              competenceView(), lostPointView()};
    // Chains the sections from top to bottom: the first sits at 0, and the others start 53 under
    // the bottom of the one before. The order of the array is the order on the page. No height is
    // set here, so a section that grows pushes down those below it.
    for (std::size_t i = 0; i < std::size(blocks); ++i) {
        blocks[i]->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(sideMargin);
            make.width().equalTo(width);
            if (i == 0)
                make.top().equalTo(0);
            else
                make.top().equalTo(blocks[i - 1], Attribute::Bottom).offset(sectionGap);
        });
    }
    const std::pair<std::shared_ptr<UIImageView>, std::shared_ptr<UIView>> pictures[] = {
        {constrastImageView(), constrastView()},
        {getAndLostPoinImageView(), getAndLostPointView()},
        {competenceImageView(), competenceView()},
        {lostpoinImageView(), lostPointView()}};
    // A picture starts 28 above its section, which leaves 53 - 28 = 25 free under the section
    // before it.
    for (const auto& [picture, section] : pictures) {
        picture->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(scrollView());
            make.top().equalTo(section, Attribute::Top).offset(-pictureOverlap);
        });
    }
    if (isExample_) return;
    analyticButton()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(lostPointView(), Attribute::Bottom).offset(buttonGap);
        make.left().equalTo(sideMargin);
        // A right offset counts from the container's right edge, so negative values move inwards.
        // On a screen 320 wide this gives 160 - 4.5 - 320 = -164.5, a right edge at 155.5; XButton
        // starts at 164.5, which leaves 9 between the two, the same as the side margin.
        make.right().equalTo(screenWidth() / 2 - 4.5 - screenWidth());
        make.height().equalTo(buttonHeight);
    });
    XButton()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(analyticButton());
        make.left().equalTo(screenWidth() / 2 + 4.5);
        make.right().equalTo(-sideMargin);
        make.height().equalTo(buttonHeight);
    });
}

void ZBQASingleReportView::layoutSubviews() {
    // The scroll view is placed by frame and has no constraints, so it must be resized here
    // whenever the page's own size changes.
    scrollView()->setFrame(CGRectMake(0, 0, frame().size.width, frame().size.height));
    UIView::layoutSubviews();
    // The content ends 20 under the last section, or under the buttons outside the sample.
    const CGRect last = isExample_ ? lostPointView()->frame() : analyticButton()->frame();
    // Read after the base layout, since the last view's frame comes from the constraints. A last
    // view that ends at 1500 gives a content height of 1520.
    scrollView()->setContentSize(CGSizeMake(screenWidth(), CGRectGetMaxY(last) + bottomMargin));
}

// The band is 10 + 44 + 20 = 74 high, counted from the end of the page, but the bottom margin
// stays in the picture. For a captured height of 1000 the section gets 926 and 54. This holds only
// while layoutSubviews ends the page with the same three constants.
std::vector<ZBSection> ZBQASingleReportView::shareSections(double capturedHeight) const {
    if (isExample_) return {};
    const double band = buttonGap + buttonHeight + bottomMargin;
    return {ZBSection(capturedHeight - band, band - bottomMargin)};
}

// Needs only what the database step of the view model fills in, so it can run before the question
// statistics arrive. The layout request makes layoutSubviews set the content height again.
void ZBQASingleReportView::renderWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    titleView()->renderViewWithTitle(viewModel.name());
    constrastView()->renderViewWithViewModel(viewModel);
    competenceView()->renderViewWithViewModel(viewModel);
    setNeedsLayout();
}

// The second half of the drawing, for the sections fed by the statistics step; it leaves the
// title, contrast and trend as they are.
void ZBQASingleReportView::updateWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    getAndLostPointView()->renderViewWithViewModel(viewModel);
    lostPointView()->renderViewWithViewModel(viewModel);
    setNeedsLayout();
}

// Takes a pointer to a delegate method and calls it on the owner. The delegate is held weakly, so
// when the owner is gone or was never set the message is dropped; the locked pointer keeps the
// owner alive during the call.
template <class Message>
void ZBQASingleReportView::tell(Message message) {
    if (auto delegate = delegate_.lock()) std::invoke(message, *delegate);
}

void ZBQASingleReportView::analyticButtonAction() {
    tell(&ZBQaSingleReportViewDelegate::analyticButtonDidPress);
}
void ZBQASingleReportView::XButtonAction() {
    tell(&ZBQaSingleReportViewDelegate::XButtonDidPress);
}
// This and the next three methods are called by the sections, which have this page as their
// delegate; the page only passes the message on.
void ZBQASingleReportView::titleMedalImageViewDidPress() {
    tell(&ZBQaSingleReportViewDelegate::titleMedalImageViewDidPress);
}
void ZBQASingleReportView::badgeMedalImageViewDidPress() {
    tell(&ZBQaSingleReportViewDelegate::badgeMedalImageViewDidPress);
}
void ZBQASingleReportView::leftButtonDidPress() {
    tell(&ZBQaSingleReportViewDelegate::leftButtonDidPress);
}
void ZBQASingleReportView::rightButtonDidPress() {
    tell(&ZBQaSingleReportViewDelegate::rightButtonDidPress);
}

const std::shared_ptr<UIScrollView>& ZBQASingleReportView::scrollView() {
    if (!scrollView_) {
        scrollView_ =
            std::make_shared<UIScrollView>(CGRectMake(0, 0, frame().size.width, frame().size.height));
        scrollView_->setBackgroundColor(UIColor::colorWithRGB(247, 190, 56));
        scrollView_->setShowsVerticalScrollIndicator(false);
    }
    return scrollView_;
}

const std::shared_ptr<ZBQAReportTitleView>& ZBQASingleReportView::titleView() {
    if (!titleView_) titleView_ = ZBQAReportTitleView::create(isExample_, false);
    return titleView_;
}

const std::shared_ptr<ZBQAReportContrastView>& ZBQASingleReportView::constrastView() {
    if (!constrastView_) {
        constrastView_ = ZBQAReportContrastView::create();
        // The section gets a weak pointer back to the page. The page owns the section, so a strong
        // one would form a cycle and neither would be freed.
        constrastView_->setDelegate(std::weak_ptr<ZBQAReportContrastViewDelegate>(
            std::static_pointer_cast<ZBQASingleReportView>(shared())));
    }
    return constrastView_;
}

const std::shared_ptr<ZBQAReportGetAndLostPointView>& ZBQASingleReportView::getAndLostPointView() {
    if (!getAndLostPointView_) getAndLostPointView_ = ZBQAReportGetAndLostPointView::create();
    return getAndLostPointView_;
}

const std::shared_ptr<ZBQAReportCompetenceView>& ZBQASingleReportView::competenceView() {
    if (!competenceView_) {
        competenceView_ = ZBQAReportCompetenceView::create();
        competenceView_->setDelegate(std::weak_ptr<ZBQAReportCompetenceViewDelegate>(
            std::static_pointer_cast<ZBQASingleReportView>(shared())));
    }
    return competenceView_;
}

const std::shared_ptr<ZBQAReportLostPointAnalyticView>& ZBQASingleReportView::lostPointView() {
    if (!lostPointView_) lostPointView_ = ZBQAReportLostPointAnalyticView::create();
    return lostPointView_;
}

const std::shared_ptr<UIImageView>& ZBQASingleReportView::constrastImageView() {
    if (!constrastImageView_) constrastImageView_ = titlePicture("analytic_title_contrast");
    return constrastImageView_;
}
const std::shared_ptr<UIImageView>& ZBQASingleReportView::getAndLostPoinImageView() {
    if (!getAndLostPoinImageView_) getAndLostPoinImageView_ = titlePicture("analytic_title_types");
    return getAndLostPoinImageView_;
}
const std::shared_ptr<UIImageView>& ZBQASingleReportView::competenceImageView() {
    if (!competenceImageView_) competenceImageView_ = titlePicture("analytic_title_science");
    return competenceImageView_;
}
const std::shared_ptr<UIImageView>& ZBQASingleReportView::lostpoinImageView() {
    if (!lostpoinImageView_) lostpoinImageView_ = titlePicture("analytic_title_analytic");
    return lostpoinImageView_;
}

const std::shared_ptr<ZBButton>& ZBQASingleReportView::analyticButton() {
    if (!analyticButton_) {
        analyticButton_ = actionButton("查看试题解析");
        // Bound weakly, so the button, which the page owns, doesn't keep the page alive.
        addWeakTarget(
            analyticButton_,
            std::weak_ptr<ZBQASingleReportView>(std::static_pointer_cast<ZBQASingleReportView>(shared())),
            &ZBQASingleReportView::analyticButtonAction);
    }
    return analyticButton_;
}

const std::shared_ptr<ZBButton>& ZBQASingleReportView::XButton() {
    if (!XButton_) {
        XButton_ = actionButton("X档案");
        addWeakTarget(
            XButton_,
            std::weak_ptr<ZBQASingleReportView>(std::static_pointer_cast<ZBQASingleReportView>(shared())),
            &ZBQASingleReportView::XButtonAction);
    }
    return XButton_;
}

// Unlike the other two buttons, this one has no constraints and no target here. It is placed once
// by frame in the top right corner, 14 from both edges: a picture 60 wide on a screen 320 wide
// puts it at x = 246. Without the picture its size is zero. It stays hidden until other code shows
// it.
const std::shared_ptr<UIButton>& ZBQASingleReportView::daoliuButton() {
    if (!daoliuButton_) {
        daoliuButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        auto picture = UIImage::imageNamed("daoliu_button_applyfor_red");
        daoliuButton_->setBackgroundImage(picture, UIControlStateNormal);
        const CGSize size = picture ? picture->size() : CGSizeMake(0, 0);
        daoliuButton_->setFrame(CGRectMake(screenWidth() - size.width - 14, 14, size.width, size.height));
        daoliuButton_->setHidden(true);
    }
    return daoliuButton_;
}
