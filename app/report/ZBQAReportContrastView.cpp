/*
 * Fills a card with one subject's score, medals, six comparison figures and a comment. create
 * builds the row items and then the views; a render writes new texts into those same items and
 * reloads the table, which reads them back through cellForRowAtIndexPath. Medal taps go from the
 * recognisers through the two action methods to a weakly held delegate, and are dropped if it is
 * gone. The row titles, the values in renderViewWithViewModel and the table's fixed height depend
 * on each other and have to change together.
 */
#include "ZBQAReportContrastView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"
#include "ZBQAReportCell.h"
#include "ZBQAReportComment.h"
#include "ZBQAReportHeaderView.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"

namespace {

const char* const kRowTitles[] = {"班级平均分", "班级最高分", "击败本班同学",
                                  "年级平均分", "年级最高分", "击败本年级同学"};

bool isShareRow(const std::string& title) {
    return title == "击败本班同学" || title == "击败本年级同学";
}

// The header's width: the report's side margins (2 × 9) and this section's insets (2 × 14) left out.
CGFloat headerWidth() {
    return UIScreen::mainScreen().bounds().size.width - 46;
}

}  // namespace

std::shared_ptr<ZBQAReportContrastView> ZBQAReportContrastView::create() {
    auto view = std::make_shared<ZBQAReportContrastView>();
    // Setup runs here rather than in the constructor because it calls shared(), and no shared_ptr
    // owns the object until make_shared returns. The items come first so that the table finds its
    // six rows when it asks for them.
    view->setUpModel();
    view->setUpViews();
    return view;
}

ZBQAReportContrastView::ZBQAReportContrastView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

void ZBQAReportContrastView::setUpModel() {
    for (const char* title : kRowTitles) {
        auto item = std::make_shared<ZBTableItem>();
        item->setText(title);
        item->setDetailText(placeholder);
        dataSource_.push_back(item);
    }
}

void ZBQAReportContrastView::setUpViews() {
    // The view owns the recognisers and they own these closures, so a strong capture would form a
    // cycle and keep the view alive for good.
    auto weakSelf =
        std::weak_ptr<ZBQAReportContrastView>(std::static_pointer_cast<ZBQAReportContrastView>(shared()));
    leftTapRecg_ = UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->titleMedalImageViewAction();
    });
    rightRecg_ = UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->badgeMedalImageViewAction();
    });
    addSubview(tableView());
    addSubview(lineView());
    addSubview(conclusionLabel());
    tableView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(45);
        make.left().equalTo(14);
        make.right().equalTo(-14);
        // A header of 100 and six rows of 44 make 364. Scrolling is off, so a row beyond that
        // height would be out of reach.
        make.height().equalTo(100 + 6 * 44);
    });
    lineView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(tableView(), Attribute::Bottom);
        make.left().right().equalTo(tableView());
        make.height().equalTo(0.5);
    });
    conclusionLabel()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(lineView(), Attribute::Bottom).offset(24);
        make.left().right().equalTo(tableView());
        // This pin closes the chain from top to bottom and lets the comment decide the section's
        // height: 45 + 364 + 0.5 + 24 + 30 = 463.5, plus the comment.
        make.bottom().equalTo(-30);
    });
}

const std::shared_ptr<ZBTableView>& ZBQAReportContrastView::tableView() {
    if (!tableView_) {
        tableView_ =
            ZBTableView::create(CGRectMake(0, 0, headerWidth(), 100 + 6 * 44), UITableViewStyle::Grouped);
        tableView_->setBackgroundColor(UIColor::whiteColor());
        tableView_->setTableHeaderView(headerView());
        tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        tableView_->setScrollEnabled(false);
        tableView_->setAllowsSelection(false);
        // A grouped table in UIKit takes 0 as a request for its default spacing, so a tiny height
        // is what makes the gaps disappear.
        tableView_->setSectionHeaderHeight(0.001);
        tableView_->setSectionFooterHeight(0.001);
        tableView_->registerCellClass<ZBQAReportCell>(ZBQAReportCell::reuseIdentifier);
        auto self = std::static_pointer_cast<ZBQAReportContrastView>(shared());
        tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
    }
    return tableView_;
}

const std::shared_ptr<ZBQAReportHeaderView>& ZBQAReportContrastView::headerView() {
    if (!headerView_) headerView_ = ZBQAReportHeaderView::create(CGRectMake(0, 0, headerWidth(), 100));
    return headerView_;
}

const std::shared_ptr<UIView>& ZBQAReportContrastView::lineView() {
    if (!lineView_) {
        lineView_ = UIView::create();
        lineView_->setBackgroundColor(ZBPalette::separatorGrey());
    }
    return lineView_;
}

const std::shared_ptr<UILabel>& ZBQAReportContrastView::conclusionLabel() {
    if (!conclusionLabel_) conclusionLabel_ = ZBQAReportComment::makeLabel();
    return conclusionLabel_;
}

std::optional<std::string> ZBQAReportContrastView::scoreMedalImage(long long medal) {
    static const char* const images[] = {"shen_big_icon", "ba_big_icon", "you_big_icon", "liang_big_icon"};
    // Medal numbers count from 1: 1 picks the first name, 4 the last, and 0 or 5 none. The test
    // must stay ahead of the index.
    if (medal < 1 || medal > 4) return std::nullopt;
    return images[medal - 1];
}

std::optional<std::string> ZBQAReportContrastView::progressMedalImage(long long medal) {
    static const char* const images[] = {"gold_big_icon", "silver_big_icon", "copper_big_icon"};
    if (medal < 1 || medal > 3) return std::nullopt;
    return images[medal - 1];
}

void ZBQAReportContrastView::renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel) {
    headerView()->scoreLabel()->setText(viewModel.realScore());
    renderMedals(viewModel);
    // These stand in the order of kRowTitles, so index 2 is the share of the class beaten and
    // index 5 that of the grade. The loop runs over dataSource_; a seventh title without a seventh
    // pointer would read past this array.
    const std::string* values[] = {
        &viewModel.classAvg(), &viewModel.classMaxScore(), &viewModel.defeatClassRankPersent(),
        &viewModel.gradeAvg(), &viewModel.gradeMaxScore(), &viewModel.defeatGradeRankPersent()};
    for (std::size_t row = 0; row < dataSource_.size(); ++row)
        dataSource_[row]->setDetailText(values[row]->empty() ? placeholder : *values[row]);
    tableView()->reloadData();
    ZBQAReportComment::show(*conclusionLabel(), viewModel.scoreAnalysisContrastJudge().value_or(""));
}

void ZBQAReportContrastView::renderMedals(const ZBQASingleReportViewModel& viewModel) {
    auto& header = *headerView();
    const std::pair<std::shared_ptr<UIImageView>, std::optional<std::string>> medals[] = {
        {header.leftMedalImageView(), scoreMedalImage(viewModel.scoreMedal())},
        {header.rightMedalImageView(), progressMedalImage(viewModel.progressMedal())}};
    const std::shared_ptr<UITapGestureRecognizer> recognisers[] = {leftTapRecg_, rightRecg_};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& [view, image] = medals[i];
        // Rendering can be repeated, and this test keeps a picture from collecting further
        // recognisers. They are created in setUpViews, which must have run before.
        if (view->gestureRecognizers().empty()) view->addGestureRecognizer(recognisers[i]);
        view->setImage(image ? UIImage::imageNamed(*image) : nullptr);
        view->setUserInteractionEnabled(image.has_value());
    }
    // The right column's centre line; two medals stand 26.5 either side of it, one stands on it.
    const CGFloat line = headerWidth() - headerWidth() / 4;
    const bool score = medals[0].second.has_value(), progress = medals[1].second.has_value();
    if (score && progress)
        header.placeMedals(line - 26.5, line + 26.5);
    else if (score)
        header.placeMedals(line, std::nullopt);
    else if (progress)
        header.placeMedals(std::nullopt, line);
}

std::shared_ptr<UITableViewCell> ZBQAReportContrastView::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ZBQAReportCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBQAReportCell::reuseIdentifier, indexPath));
    const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
    cell->titleLabel()->setText(item->text());
    cell->detailLabel()->setText(item->detailText());
    // Cells are reused, so the colour is set for both kinds of row; setting only the red would let
    // it carry over to an ordinary row.
    cell->detailLabel()->setTextColor(isShareRow(item->text()) ? ZBPalette::brandRed()
                                                               : ZBPalette::textMedium());
    return cell;
}

void ZBQAReportContrastView::titleMedalImageViewAction() {
    if (auto delegate = delegate_.lock()) delegate->titleMedalImageViewDidPress();
}

void ZBQAReportContrastView::badgeMedalImageViewAction() {
    if (auto delegate = delegate_.lock()) delegate->badgeMedalImageViewDidPress();
}
