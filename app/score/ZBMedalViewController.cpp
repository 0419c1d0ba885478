/*
 * Shows the medal wall from data held by ZBScoreRankService. Loading the view asks for the table,
 * and the first request for the table reads the exams and builds the carousel as its header. The
 * table then calls back for its sections and rows, which are computed from exams_, so that list
 * has to match what the table was last told. The two static lookups turn stored medal numbers into
 * picture names for the cells.
 */
#include "ZBMedalViewController.h"

#include "AnalyticsClient.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITableViewCell.h"
#include "ZBAlertView.h"
#include "ZBMedalSummaryView.h"
#include "ZBPalette.h"
#include "ZBScoreMarkTitle.h"
#include "ZBScoreRankService.h"
#include "ZBUtility.h"

namespace {

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

std::shared_ptr<UILabel> columnLabel(const std::string& text, const CGRect& frame,
                                     bool rightAligned = false) {
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(ZBPalette::textSoft());
    if (rightAligned) label->setTextAlignment(NSTextAlignment::Right);
    return label;
}

}  // namespace

// The base class runs first, before its content view, bar and button are used here. Asking for the
// table is also what loads the exams.
void ZBMedalViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("勋章墙");
    contentView()->addSubview(medalTableView());
    rightBarButton()->setTitle("说明", UIControlStateNormal);
    rightBarButton()->setContentEdgeInsets(UIEdgeInsetsMake(0, -9, 0, 9));
    navigationBar()->addSubview(rightBarButton());
}

void ZBMedalViewController::rightBarButtonPressed() {
    AnalyticsClient::sharedInstance().event("click_mine_medalwall_faq");
    ZBAlertView::showExplanation(ZBUtility::medalExplanation());
}

std::optional<std::string> ZBMedalViewController::scoreMedal(long long medal) {
    static const char* const images[] = {"shen_icon", "ba_icon", "you_icon", "liang_icon"};
    // Checked before indexing, as the array has four entries: medal 1 gives images[0] and medal 4
    // gives images[3].
    if (medal < 1 || medal > 4) return std::nullopt;
    return images[medal - 1];
}

std::optional<std::string> ZBMedalViewController::progressMedal(long long medal) {
    static const char* const images[] = {"gold_icon", "silver_icon", "copper_icon"};
    // There are only three progress pictures, so 4 is out of range here although it is a valid
    // score medal.
    if (medal < 1 || medal > 3) return std::nullopt;
    return images[medal - 1];
}

const std::shared_ptr<ZBTableView>& ZBMedalViewController::medalTableView() {
    if (!medalTableView_) {
        // Filled before the data source is set, since the section count comes from this list.
        // Until the table is first requested, exams() is empty.
        exams_ = ZBScoreRankService::fetchAllExamInfo();
        medalTableView_ = ZBTableView::create(CGRectMake(0, 0, screenSize().width, screenSize().height - 64),
                                              UITableViewStyle::Grouped);
        medalTableView_->setRowHeight(50);
        medalTableView_->setTableHeaderView(cycleView());
        // shared_from_this needs an existing shared owner, so this getter must not run from a
        // constructor.
        auto self = std::static_pointer_cast<ZBMedalViewController>(shared_from_this());
        medalTableView_->setDataSource(self);
        medalTableView_->setDelegate(self);
    }
    return medalTableView_;
}

const std::shared_ptr<ZBCycleScrollView>& ZBMedalViewController::cycleView() {
    if (!cycleView_) {
        const CGRect frame = CGRectMake(0, 0, screenSize().width, 200);
        cycleView_ = ZBCycleScrollView::create(frame);
        auto counts = ZBScoreRankService::fetchAllMedal();
        using Kind = ZBMedalSummaryView::Kind;
        // Captures counts and frame by reference, which works because the lambda is used only
        // within this block. It makes a new view on each call; a view can have just one superview,
        // so the repeated cards cannot share an object.
        auto card = [&](Kind kind, const char* key, const char* title) -> std::shared_ptr<UIView> {
            return ZBMedalSummaryView::create(kind, counts[key], title, frame);
        };
        // The carousel wraps: the last card first and the first card last.
        cycleView_->setViews({card(Kind::Progress, "subjectProgressMedal", "单科进步勋章汇总"),
                              card(Kind::Score, "scoreMedal", "总分成绩勋章汇总"),
                              card(Kind::Score, "subjectScoreMedal", "单科成绩勋章汇总"),
                              card(Kind::Progress, "scoreProgressMedal", "总分进步勋章汇总"),
                              card(Kind::Progress, "subjectProgressMedal", "单科进步勋章汇总"),
                              card(Kind::Score, "scoreMedal", "总分成绩勋章汇总")});
    }
    return cycleView_;
}

// The three extra rows are the exam title, the column heads and the total, so an exam with five
// subjects has eight rows.
long ZBMedalViewController::numberOfRowsInSection(UITableView&, long section) {
    return static_cast<long>(exams_[section]->subjectScoreModels().size()) + 3;
}

std::shared_ptr<UITableViewCell> ZBMedalViewController::cellForRowAtIndexPath(UITableView&,
                                                                              const NSIndexPath& indexPath) {
    // A new cell is made for each request, so no subviews from an earlier row need removing.
    auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
    cell->setUserInteractionEnabled(false);
    const auto& exam = exams_[indexPath.section];
    // A quarter of the width between the 14 point margins: 73 on a screen 320 wide.
    const double width = (screenSize().width - 28) / 4;
    auto content = cell->contentView();
    if (indexPath.row == 0) {
        auto title = UILabel::create(CGRectMake(14, 0, screenSize().width - 28, 50));
        title->setAttributedText(
            ZBScoreMarkTitle::titleWithText(ZBUtility::getExamTypeString(exam->type()) +
                                            ZBScoreMarkTitle::dateOfTime(exam->time().value_or(""))));
        content->addSubview(title);
        return cell;
    }
    // These starting texts are the heads for row 1; the total and subject rows overwrite them
    // below.
    std::string name = "科目", score = "得分";
    std::optional<std::string> scoreImage, progressImage;
    if (indexPath.row == 2) {
        name = "总分";
        score = exam->realScore().stringValue();
        scoreImage = scoreMedal(exam->scoreMedal());
        progressImage = progressMedal(exam->progressMedal());
    } else if (indexPath.row >= 3) {
        // Subject rows start at 3, so row 3 reads entry 0 and row 7 reads entry 4.
        const auto& subject = exam->subjectScoreModels()[indexPath.row - 3];
        name = subject->subject().value_or("");
        score = subject->realScore().stringValue();
        scoreImage = scoreMedal(subject->scoreMedal());
        progressImage = progressMedal(subject->progressMedal());
    }
    content->addSubview(columnLabel(name, CGRectMake(14, 0, width, 50)));
    content->addSubview(columnLabel(score, CGRectMake(14 + width, 0, width, 50)));
    // Fills one medal column: the head in row 1, a picture in later rows, and nothing when the
    // medal number has no picture.
    auto place = [&](const std::optional<std::string>& image, const std::string& head, double x) {
        if (indexPath.row == 1) {
            content->addSubview(columnLabel(head, CGRectMake(x, 0, width, 50), true));
        } else if (image) {
            // The button only carries a right-aligned picture. It gets no action, and the cell has
            // user interaction turned off.
            auto button = UIButton::buttonWithType(UIButtonType::Custom);
            button->setFrame(CGRectMake(x, 0, width, 50));
            button->setImage(UIImage::imageNamed(*image), UIControlStateNormal);
            button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
            button->setAccessibilityIdentifier(*image);
            content->addSubview(button);
        }
    };
    // The shift of 10 leaves a space before the last column. On a screen 320 wide this column runs
    // from 150 to 223 and the next from 233 to 306.
    place(scoreImage, "成绩勋章", 14 + 2 * width - 10);
    place(progressImage, "进步勋章", screenSize().width - 14 - width);
    return cell;
}

void ZBMedalViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}
