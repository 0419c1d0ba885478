/*
 * Assembles the report page from cards that are created on first use and then kept for the page's
 * life. create adds them to the scroll view and stacks them, then data arrives in two passes:
 * renderViewWithViewModel for what the exam alone can fill, updateWithViewModel for the rest. The
 * second pass also stores the conclusion's measured height and replaces that card's constraints,
 * and layoutSubviews then derives the scrollable height from the lowest card.
 */
#include "ZBQAAllReportView.h"

#include "ConstraintMaker.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAReportConclusionView.h"
#include "ZBQAReportContributionView.h"
#include "ZBQAReportLevelView.h"
#include "ZBQAReportPageLayout.h"
#include "ZBQAReportProgressView.h"
#include "ZBQAReportSubjectInfoView.h"
#include "ZBQAReportTitleView.h"

namespace {

// Card and content widths follow the main screen, not the page's own frame.
CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

std::shared_ptr<UIImageView> titlePicture(const char* name) {
    return UIImageView::create(UIImage::imageNamed(name));
}

}  // namespace

// Views and constraints are added only after make_shared has returned, because no shared_ptr owns
// the page while its constructor is still running. Constructing the class directly gives a page
// without cards until the getters are called.
std::shared_ptr<ZBQAAllReportView> ZBQAAllReportView::create(const CGRect& frame, bool isExample) {
    auto view = std::make_shared<ZBQAAllReportView>(frame, isExample);
    view->setUpViews();
    view->addConstraints();
    return view;
}

ZBQAAllReportView::ZBQAAllReportView(const CGRect& frame, bool isExample)
    : UIView(frame), isExample_(isExample) {}

void ZBQAAllReportView::setUpViews() {
    addSubview(scrollView());
    // Each title picture is added after its card, so it is drawn above the card where the two
    // overlap.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             titleView(), conclusionView(), conclusionImageView(), subjectInfoView(), levelView(),
             progressView(), contributionView(), subjectInfoImageView(), levelImageView(),
             progressImageView(), contributionImageView()})
        scrollView()->addSubview(view);
}

void ZBQAAllReportView::addConstraints() {
    // The first list gives the cards from top to bottom, the second pairs each picture with its
    // card. The title card has no picture, so it appears only in the first list.
    ZBQAReportPageLayout::stackCards(
        {titleView(), conclusionView(), subjectInfoView(), levelView(), progressView(), contributionView()},
        {{conclusionImageView(), conclusionView()},
         {subjectInfoImageView(), subjectInfoView()},
         {levelImageView(), levelView()},
         {progressImageView(), progressView()},
         {contributionImageView(), contributionView()}},
        scrollView());
}

// The order matters: the scroll view gets its frame, the base class lays out, and only then is the
// contribution card's bottom edge read. If that edge is at 1500, the content is 1520 points high
// with the bottom margin of 20.
void ZBQAAllReportView::layoutSubviews() {
    scrollView()->setFrame(CGRectMake(0, 0, frame().size.width, frame().size.height));
    UIView::layoutSubviews();
    scrollView()->setContentSize(
        CGSizeMake(screenWidth(), CGRectGetMaxY(contributionView()->frame()) + bottomMargin));
}

// Fills the parts that do not wait for the second pass. The contribution card takes part in both
// passes, through its render method here and its update method in updateWithViewModel.
void ZBQAAllReportView::renderViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    titleView()->renderViewWithTitle(viewModel.name());
    progressView()->renderViewWithViewModel(viewModel);
    contributionView()->renderViewWithViewModel(viewModel);
    setNeedsLayout();
}

void ZBQAAllReportView::updateWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    // The conclusion measures its text at its label's width: make sure the page has its frames first.
    layoutIfNeeded();
    // The returned height is kept in a member, since the constraints below need it and
    // conclusionViewHeight() reports it.
    conclusionViewHeight_ = conclusionView()->updateViewWithViewModel(viewModel);
    subjectInfoView()->renderViewWithViewModel(viewModel);
    levelView()->renderViewWithViewModel(viewModel);
    contributionView()->updateViewWithViewModel(viewModel);
    // Remaking drops every earlier constraint of this card, so left, width and top must be stated
    // again along with the new height. With side margins of 9, a 375-point screen gives a width of
    // 357.
    conclusionView()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(ZBQAReportPageLayout::sideMargin);
        make.width().equalTo(screenWidth() - 2 * ZBQAReportPageLayout::sideMargin);
        make.top().equalTo(titleView(), Attribute::Bottom).offset(ZBQAReportPageLayout::sectionGap);
        // A height of 0 adds no height constraint, which leaves the card's height to its own
        // content instead of collapsing it.
        if (conclusionViewHeight_ > 0) make.height().equalTo(conclusionViewHeight_);
    });
    // Marking the page and laying it out at once runs layoutSubviews before this method returns,
    // so the content size already includes the new conclusion height.
    setNeedsLayout();
    layoutIfNeeded();
}

// The frame size passed here is only a starting value, as layoutSubviews sets the scroll view's
// frame again at each layout.
const std::shared_ptr<UIScrollView>& ZBQAAllReportView::scrollView() {
    if (!scrollView_) {
        scrollView_ = ZBQAReportPageLayout::makeScrollView(frame().size);
    }
    return scrollView_;
}

// This getter and those below create their view on the first call and return the same object
// afterwards, so setUpViews, addConstraints and the render methods all work on the same cards.
const std::shared_ptr<ZBQAReportTitleView>& ZBQAAllReportView::titleView() {
    if (!titleView_) titleView_ = ZBQAReportTitleView::create(isExample_, true);
    return titleView_;
}
const std::shared_ptr<ZBQAReportConclusionView>& ZBQAAllReportView::conclusionView() {
    if (!conclusionView_) conclusionView_ = ZBQAReportConclusionView::create();
    return conclusionView_;
}
const std::shared_ptr<ZBQAReportSubjectInfoView>& ZBQAAllReportView::subjectInfoView() {
    if (!subjectInfoView_) subjectInfoView_ = ZBQAReportSubjectInfoView::create();
    return subjectInfoView_;
}
const std::shared_ptr<ZBQAReportLevelView>& ZBQAAllReportView::levelView() {
    if (!levelView_) levelView_ = ZBQAReportLevelView::create();
    return levelView_;
}
const std::shared_ptr<ZBQAReportProgressView>& ZBQAAllReportView::progressView() {
    if (!progressView_) progressView_ = ZBQAReportProgressView::create();
    return progressView_;
}
const std::shared_ptr<ZBQAReportContributionView>& ZBQAAllReportView::contributionView() {
    if (!contributionView_) contributionView_ = ZBQAReportContributionView::create();
    return contributionView_;
}
const std::shared_ptr<UIImageView>& ZBQAAllReportView::conclusionImageView() {
    if (!conclusionImageView_) conclusionImageView_ = titlePicture("analyze_title_summary");
    return conclusionImageView_;
}
const std::shared_ptr<UIImageView>& ZBQAAllReportView::subjectInfoImageView() {
    if (!subjectInfoImageView_) subjectInfoImageView_ = titlePicture("analyze_title_examInfo");
    return subjectInfoImageView_;
}
const std::shared_ptr<UIImageView>& ZBQAAllReportView::levelImageView() {
    if (!levelImageView_) levelImageView_ = titlePicture("analyze_title_level");
    return levelImageView_;
}
const std::shared_ptr<UIImageView>& ZBQAAllReportView::progressImageView() {
    if (!progressImageView_) progressImageView_ = titlePicture("analyze_title_progress");
    return progressImageView_;
}
const std::shared_ptr<UIImageView>& ZBQAAllReportView::contributionImageView() {
    if (!contributionImageView_) contributionImageView_ = titlePicture("analyze_title_science");
    return contributionImageView_;
}
