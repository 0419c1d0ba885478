/*
 * Shows the result of one exam as a card of rows, the total first and then the subjects, between a
 * header with the pupil's picture and a footer with two buttons. Loading either reads the exam
 * from the store at once or waits for a refresh and then takes the newest stored exam. Both ways
 * end in the same chain: the exam is set, the rows are rebuilt from it, and the layout derives the
 * card height and scroll length from the number of rows. Anything that changes the rows must
 * therefore reload the table and lay out again, in that order.
 */
#include "ZBScoreQueryDetailViewController.h"

#include <charconv>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableViewCell.h"
#include "UITapGestureRecognizer.h"
#include "URLEncode.h"
#include "ZBAlertView.h"
#include "ZBApplicationContext.h"
#include "ZBDaoliuAlertView.h"
#include "ZBEnvManager.h"
#include "ZBMedalSummaryView.h"
#include "ZBPalette.h"
#include "ZBRankOtherViewController.h"
#include "ZBScoreMarkTitle.h"
#include "ZBScoreQueryExamCell.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScoreScreenLinks.h"
#include "ZBToast.h"
#include "ZBUtility.h"
#include "ZBWebViewController.h"

namespace {

// The header height is also the top edge of the card, so the card, the ribbon, the comment view
// and the scroll length all move with it.
constexpr double kHeaderHeight = 220;
constexpr double kRowHeight = 64;

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// A rounded number in its shortest form (85.3, 90).
std::string roundedText(const Value& number) {
    // The value is narrowed to float again before printing because to_chars gives the fewest
    // digits that read back as the same type: 85.3 as a float prints "85.3", while the same float
    // widened to double would print a long tail of digits.
    const float rounded = static_cast<float>(
        ZBUtility::numberWithFloat(static_cast<float>(number.doubleValue())).doubleValue());
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range it filled. The
    // shortest form of a float fits easily in 32 characters.
    auto result = std::to_chars(text, text + sizeof text, rounded);
    return std::string(text, result.ptr);
}

std::shared_ptr<UIColor> rowTextColour() {
    return ZBPalette::textSoft();
}

std::shared_ptr<UIImageView> medalView(const std::optional<std::string>& image, double x, const char* name,
                                       std::function<void()> onTap) {
    // A row without a medal still gets a view of the same size, only without a picture, so the tap
    // that opens the explanation works there too.
    auto view = UIImageView::create(image ? UIImage::imageNamed(*image) : nullptr);
    view->setAccessibilityIdentifier(name);
    view->setFrame(CGRectMake(x, (kRowHeight - 24) / 2, 24, 24));
    view->setContentMode(UIViewContentMode::ScaleAspectFit);
    // Image views ignore touches by default, so without this the tap recognizer would never fire.
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(UITapGestureRecognizer::create([onTap](UIGestureRecognizer&) { onTap(); }));
    return view;
}

}  // namespace

ZBScoreQueryDetailViewController::ZBScoreQueryDetailViewController(std::shared_ptr<ZBExamModel> model)
    : model_(std::move(model)) {
    // Without an exam the title stays unset here; the refresh sets it once it has found one.
    if (model_) setTitle(titleOfExam(*model_));
}

// Handlers kept by buttons, alerts and requests capture this pointer, so they neither keep a
// closed screen alive nor call into it. It relies on shared_from_this, so the screen must already
// be owned by a shared_ptr; it cannot be used in the constructor.
std::weak_ptr<ZBScoreQueryDetailViewController> ZBScoreQueryDetailViewController::weakSelf() {
    return std::static_pointer_cast<ZBScoreQueryDetailViewController>(shared_from_this());
}

// Joins the exam type and the date with two spaces. A time of "2016-03-05 08:00" contributes
// "2016-03-05"; an exam without a time leaves the type followed by the two spaces.
std::string ZBScoreQueryDetailViewController::titleOfExam(const ZBExamModel& exam) {
    return ZBUtility::getExamTypeString(exam.type()) + "  " +
           ZBScoreMarkTitle::dateOfTime(exam.time().value_or(""));
}

std::string ZBScoreQueryDetailViewController::leftLabelText(const ZBSubjectScoreModel& row) {
    return row.subject().value_or("") + "\n" + row.realScore().stringValue();
}

// Only the averages go through the rounding; the pupil's own score on the left is printed as it is
// stored.
std::string ZBScoreQueryDetailViewController::rightLabelText(const ZBSubjectScoreModel& row) {
    return "班级平均分   " + roundedText(row.classAvg()) + "\n年级平均分   " + roundedText(row.gradeAvg());
}

// Besides naming a page, this address acts as a switch: viewDidAppear offers the promotion only
// while the configured product address equals it exactly.
std::string ZBScoreQueryDetailViewController::promotionURL() {
    return ZBEnvManager::sharedInstance().feBaseURL() + "/#/customTeacher";
}

void ZBScoreQueryDetailViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    // When no refresh is wanted, this call only tries a layout, which returns early because the
    // table does not exist yet. The local read then fills the rows before the table is created,
    // and the layout at the end of this method does the real sizing. When a refresh is wanted, the
    // card starts without rows until the answer arrives.
    getRemoteData();
    if (!shouldGetNewScore()) getLocalData();
    scrollView()->addSubview(headerView());
    scrollView()->addSubview(scoreTableView());
    ribbon_ = UIImageView::create(UIImage::imageNamed("bowknot_icon_top"));
    scrollView()->addSubview(ribbon_);
    contentView()->addSubview(scrollView());
    contentView()->addSubview(footerView());
    shareButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    auto shareImage = UIImage::imageNamed("bar_share_default");
    const CGSize shareSize = shareImage ? shareImage->size() : CGSizeMake(22, 22);
    // Sits 14 points from the right edge and is centred in a height of 44: a picture 22 high
    // starts at y 11.
    shareButton_->setFrame(CGRectMake(screenSize().width - 14 - shareSize.width, (44 - shareSize.height) / 2,
                                      shareSize.width, shareSize.height));
    shareButton_->setImage(shareImage, UIControlStateNormal);
    shareButton_->setImage(UIImage::imageNamed("bar_share_pressed"), UIControlStateHighlighted);
    shareButton_->setAccessibilityIdentifier("scoreDetailShare");
    auto weak = weakSelf();
    shareButton_->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->shareButtonAction();
        },
        UIControlEventTouchUpInside, this);
    navigationBar()->addSubview(shareButton_);
    // Must come after the table, scroll view and ribbon exist, as the layout skips what has not
    // been created.
    layoutCard();
}

void ZBScoreQueryDetailViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // Reopens the gate that pushScreen closes. Without this, no further screen could be opened
    // after returning from the first one.
    isPushing_ = false;
}

// Swaps the exam for its stored copy, sets its notice flag to 0 and rebuilds the rows. It neither
// reloads the table nor lays out; the caller does that. An exam without an id changes nothing, not
// even the rows.
void ZBScoreQueryDetailViewController::getLocalData() {
    if (!model_ || !model_->examId()) return;
    // Copied by value because model_ may be replaced below while the id is still needed for the
    // flag.
    const std::string examId = *model_->examId();
    std::shared_ptr<ZBExamModel> copy;
    auto queue = ZBApplicationContext::sharedInstance().interactiveQueuePool()->uniqueQueueWithQueueName(
        "zbdatabase_queue");
    // The block writes to the local variable by reference, so it has to finish before this method
    // goes on; an asynchronous dispatch would leave a dangling reference.
    PLXQueuePool::dispatchSync(
        queue, [&] { copy = ZBScoreRankService::fetchExamAnalyticInfoWithExamId(examId); }, true);
    // An exam no longer stored keeps the exam given.
    if (copy) model_ = copy;
    if (auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting()) {
        Value flags =
            setting->examShowNotice().isDictionary() ? setting->examShowNotice() : Value::emptyDictionary();
        // Only this exam's entry changes. The whole dictionary is read, altered and written back,
        // so the flags of other exams are kept.
        flags.set(examId, Value(0));
        setting->setExamShowNotice(flags);
    }
    rebuildRows();
}

// Clears first, so repeated calls do not pile up rows. Row 0 is the total computed from the exam;
// an exam with 6 subjects gives 7 rows. Without an exam the list is left empty.
void ZBScoreQueryDetailViewController::rebuildRows() {
    dataArray_.clear();
    if (!model_) return;
    dataArray_.push_back(ZBScoreQueryViewController::totalRowOfExam(*model_));
    dataArray_.insert(dataArray_.end(), model_->subjectScoreModels().begin(),
                      model_->subjectScoreModels().end());
}

// On success the exam shown is replaced by the newest one in the store, whichever exam the screen
// was opened with. If the store has none, the screen stays as it was. A failure only shows a
// message, and only while the screen still exists.
void ZBScoreQueryDetailViewController::getRemoteData() {
    if (!shouldGetNewScore()) {
        layoutCard();
        return;
    }
    auto weak = weakSelf();
    ZBScoreRankService::getExamInfosAsyncWithSuccess(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto newest = ZBScoreRankService::fetchNewestExamInfo();
            if (!newest) return;
            // The new exam must be in place before getLocalData runs, because that method looks up
            // the store by the id of the current exam.
            self->model_ = std::move(newest);
            self->setTitle(titleOfExam(*self->model_));
            // The label exists only once the header has been built. Fitting it to the new text
            // changes its width, so it is centred again across the screen while its vertical
            // centre stays.
            if (self->examNameLabel_) {
                self->examNameLabel_->setText(self->model_->name().value_or(""));
                self->examNameLabel_->sizeToFit();
                self->examNameLabel_->setCenter(
                    CGPointMake(screenSize().width / 2, self->examNameLabel_->center().y));
            }
            self->getLocalData();
            self->scoreTableView()->reloadData();
            self->layoutCard();
        },
        [weak](const ZBNetWorkError& error) {
            if (weak.lock()) ZBToast::showInfo(error.localizedDescription());
        });
}

// Places everything whose position depends on the number of rows or the comment height. It can run
// repeatedly, and it does nothing until both the table and the scroll view have been created.
void ZBScoreQueryDetailViewController::layoutCard() {
    if (!scoreTableView_ || !scrollView_) return;
    const double width = screenSize().width;
    // The extra 30 points are the table's 20-point header view and 10 points left below the last
    // row: 7 rows give 7 × 64 + 30 = 478.
    const double cardHeight = static_cast<double>(dataArray_.size()) * kRowHeight + 30;
    static_cast<UIView&>(*scoreTableView_).setFrame(CGRectMake(9, kHeaderHeight, width - 18, cardHeight));
    if (ribbon_) {
        const CGSize size = ribbon_->image() ? ribbon_->image()->size() : CGSizeZero;
        // Centres the ribbon across the screen and 5 points above the card's top edge: a picture
        // 40 high spans y 195 to 235, overlapping the card, which starts at 220.
        ribbon_->setFrame(CGRectMake((width - size.width) / 2, kHeaderHeight - 5 - size.height / 2,
                                     size.width, size.height));
    }
    // The comment view is made once, and only when an exam is known and a factory has been
    // installed. If the factory returns none, the next layout asks again. The view reports its
    // height through the callback, which stores it and lays out again so that the scroll length
    // follows.
    if (!commentView_ && model_ && ZBScoreScreenLinks::teacherComments()) {
        auto weak = weakSelf();
        commentView_ = ZBScoreScreenLinks::teacherComments()(model_, [weak](double height) {
            if (auto self = weak.lock()) {
                self->commentHeight_ = height;
                self->layoutCard();
            }
        });
        if (commentView_) scrollView_->addSubview(commentView_);
    }
    if (commentView_)
        commentView_->setFrame(CGRectMake(0, kHeaderHeight + cardHeight, width, commentHeight_));
    // With a card of 478 and comments of 100 the length is 478 + 220 + 20 + 100 = 818.
    scrollView_->setContentSize(CGSizeMake(width, cardHeight + kHeaderHeight + 20 + commentHeight_));
}

void ZBScoreQueryDetailViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    auto& center = AuthorizationCenter::defaultCenter();
    // With any other configured address the button keeps its current state and nothing is
    // recorded.
    if (center.productConfigURL() != promotionURL()) return;
    auto setting = center.accountPerferenceSetting();
    if (!setting) return;
    Value flags = setting->userKeyValue().isDictionary() ? setting->userKeyValue() : Value::emptyDictionary();
    // Only the presence of the key counts, not its value. The first appearance shows the alert and
    // keeps the button hidden; later appearances find the key and show the button instead.
    if (flags.contains(promotionKey)) {
        daoliuButton()->setHidden(false);
        return;
    }
    daoliuButton()->setHidden(true);
    auto alert = ZBAlertView::createWithCustomView(ZBDaoliuAlertView::create());
    alert->setMaskViewUserInteractionEnabled(true);
    auto weak = weakSelf();
    alert->setHideWithConfirmBlock([weak] {
        if (auto self = weak.lock()) self->daoliuButtonPressed();
    });
    alert->show();
    // Recorded as soon as the alert is shown, whether or not it is confirmed, so the alert does
    // not come back for this setting. Other keys in the dictionary are kept.
    flags.set(promotionKey, "YES");
    setting->setUserKeyValue(flags);
}

void ZBScoreQueryDetailViewController::daoliuButtonPressed() {
    // The address is read at the time of the press, so a configuration that has changed since the
    // button appeared is the one used.
    const std::string url = AuthorizationCenter::defaultCenter().productConfigURL();
    // Only an address the bridge may serve opens in the web screen.
    if (url.empty() || !ZBWebViewController::isBridgeAllowedForURL(url)) return;
    pushScreen(std::make_shared<ZBWebViewController>(url));
}

void ZBScoreQueryDetailViewController::analyzeAction() {
    if (!model_) return;
    // The event is sent before the push is attempted, so a tap that pushScreen turns down is still
    // counted.
    AnalyticsClient::sharedInstance().event("click_query_score_detail_analysisreport");
    pushScreen(ZBScoreScreenLinks::makeAnalyticReport(model_));
}

void ZBScoreQueryDetailViewController::xAction() {
    if (!model_) return;
    AnalyticsClient::sharedInstance().event("click_query_score_detail_xarchives");
    pushScreen(std::make_shared<ZBRankOtherViewController>(model_));
}

// The single way to open a screen from here. The flag makes a quick second tap do nothing until
// this screen is about to appear again. It is set only after the checks, so a null screen or a
// missing navigation controller does not block later pushes.
void ZBScoreQueryDetailViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    auto navigation = navigationController();
    if (!screen || !navigation || isPushing_) return;
    isPushing_ = true;
    navigation->pushViewController(screen, true);
}

void ZBScoreQueryDetailViewController::shareButtonAction() {
    if (!model_) return;
    AnalyticsClient::sharedInstance().event("click_query_score_detail_share");
    // Captures the scroll view, so the navigation bar and the footer buttons are not in the
    // picture. The bundled header and footer pictures are added around it; if either step yields
    // nothing, sharing does not start.
    auto capture = ZBUtility::captureScrollView(scrollView());
    if (!capture) return;
    auto picture = ZBUtility::composeWithHeader(UIImage::imageNamed("score_pic_header"), capture,
                                                UIImage::imageNamed("score_pic_footer"), {});
    if (picture) shareUtil()->beginShareWithImage(picture);
}

// Created on first use rather than in the constructor, since the delegate comes from
// shared_from_this.
const std::shared_ptr<ZBViewControllerShareUtil>& ZBScoreQueryDetailViewController::shareUtil() {
    if (!shareUtil_) {
        shareUtil_ = std::make_shared<ZBViewControllerShareUtil>();
        shareUtil_->setDelegate(std::static_pointer_cast<UIViewController>(shared_from_this()));
        shareUtil_->setShareText(shareText);
    }
    return shareUtil_;
}

const std::shared_ptr<UIScrollView>& ZBScoreQueryDetailViewController::scrollView() {
    if (!scrollView_) {
        const CGSize screen = screenSize();
        // Ends exactly where the footer begins, as both use the same subtraction: on a screen 667
        // high, that is y 553.
        scrollView_ = UIScrollView::create(CGRectMake(0, 0, screen.width, screen.height - 64 - 50));
        scrollView_->setBackgroundColor(ZBPalette::amber());
        scrollView_->setDelaysContentTouches(false);
    }
    return scrollView_;
}

// Stacks the content downwards, each position derived from the item above: the avatar starts at
// 30, the pupil's name 15 below it and the exam name 5 below that. With an avatar 60 high the
// pupil's name starts at y 105. Later calls return the same view.
std::shared_ptr<UIView> ZBScoreQueryDetailViewController::headerView() {
    if (headerView_) return headerView_;
    const double width = screenSize().width;
    headerView_ = UIView::create(CGRectMake(0, 0, width, kHeaderHeight));
    auto background = UIImage::imageNamed("pic_bg_yellow");
    auto backgroundView = UIImageView::create(background);
    const CGSize backgroundSize = background ? background->size() : CGSizeMake(width, kHeaderHeight);
    backgroundView->setFrame(CGRectMake(
        0, 0, width, backgroundSize.width > 0 ? width * backgroundSize.height / backgroundSize.width : 0));
    headerView_->addSubview(backgroundView);
    auto avatar = UIImage::imageNamed("score_avatar_boy");
    const CGSize avatarSize = avatar ? avatar->size() : CGSizeMake(60, 60);
    auto avatarView = UIImageView::create(avatar);
    avatarView->setFrame(CGRectMake((width - avatarSize.width) / 2, 30, avatarSize.width, avatarSize.height));
    // Half the width turns a square picture into a circle, 30 for a width of 60. The clipping
    // below is what cuts the picture to that shape.
    avatarView->layer()->setCornerRadius(avatarSize.width / 2);
    avatarView->layer()->setBorderWidth(2);
    avatarView->layer()->setBorderColor(UIColor::whiteColor());
    avatarView->setClipsToBounds(true);
    avatarView->setContentMode(UIViewContentMode::ScaleAspectFill);
    avatarView->setAccessibilityIdentifier("scoreDetailAvatar");
    headerView_->addSubview(avatarView);
    auto account = AuthorizationCenter::defaultCenter().account();
    // The account's own picture over the placeholder, once it has come.
    if (account && !account->avatar().empty())
        setImageWithURL(avatarView, URLEncode::encodeURL(account->avatar()), avatar);
    auto nameLabel = UILabel::create();
    // Without an account only the fixed suffix is shown.
    nameLabel->setText((account ? account->bindingStudentName() : std::string()) + "专属成绩单");
    nameLabel->setFont(UIFont::boldSystemFontOfSize(18));
    nameLabel->setTextColor(ZBPalette::badgeBrown());
    nameLabel->sizeToFit();
    nameLabel->setCenter(
        CGPointMake(width / 2, 30 + avatarSize.height + 15 + nameLabel->frame().size.height / 2));
    headerView_->addSubview(nameLabel);
    // Kept in a member, unlike the other labels, because a refresh replaces its text.
    examNameLabel_ = UILabel::create();
    examNameLabel_->setText(model_ ? model_->name().value_or("") : "");
    examNameLabel_->setFont(UIFont::systemFontOfSize(14));
    examNameLabel_->setTextColor(ZBPalette::badgeBrown());
    examNameLabel_->sizeToFit();
    examNameLabel_->setCenter(CGPointMake(width / 2, nameLabel->frame().origin.y +
                                                         nameLabel->frame().size.height + 5 +
                                                         examNameLabel_->frame().size.height / 2));
    headerView_->addSubview(examNameLabel_);
    headerView_->addSubview(daoliuButton());
    return headerView_;
}

const std::shared_ptr<UIButton>& ZBScoreQueryDetailViewController::daoliuButton() {
    if (!daoliuButton_) {
        auto image = UIImage::imageNamed("daoliu_button_applyfor_red");
        const CGSize size = image ? image->size() : CGSizeMake(60, 24);
        daoliuButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        daoliuButton_->setFrame(
            CGRectMake(screenSize().width - 14 - size.width, 14, size.width, size.height));
        daoliuButton_->setBackgroundImage(image, UIControlStateNormal);
        daoliuButton_->setAccessibilityIdentifier("daoliuButton");
        // Starts hidden; viewDidAppear decides whether it is shown.
        daoliuButton_->setHidden(true);
        auto weak = weakSelf();
        daoliuButton_->addTarget(
            [weak](UIControl&) {
                if (auto self = weak.lock()) self->daoliuButtonPressed();
            },
            UIControlEventTouchUpInside, this);
    }
    return daoliuButton_;
}

std::shared_ptr<UIView> ZBScoreQueryDetailViewController::footerView() {
    if (footerView_) return footerView_;
    const CGSize screen = screenSize();
    footerView_ = UIView::create(CGRectMake(0, screen.height - 64 - 50, screen.width, 50));
    footerView_->setBackgroundColor(ZBPalette::brandRed());
    auto shade = UIImageView::create(imageWithColor(ZBPalette::brandRedDeep(), CGSizeMake(screen.width, 50)));
    shade->setFrame(CGRectMake(0, 0, screen.width, 50));
    shade->setAlpha(0.5);
    footerView_->addSubview(shade);
    // Each button is half the screen less half a point, which leaves a one-point gap as a divider:
    // on a 375-point screen they cover 0 to 187 and 188 to 375.
    auto analyze =
        ZBScoreQueryExamCell::accentButton("分析报告", CGRectMake(0, 0, screen.width / 2 - 0.5, 50));
    auto x = ZBScoreQueryExamCell::accentButton(
        "X档案", CGRectMake(screen.width / 2 + 0.5, 0, screen.width / 2 - 0.5, 50));
    auto weak = weakSelf();
    analyze->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->analyzeAction();
        },
        UIControlEventTouchUpInside, this);
    x->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->xAction();
        },
        UIControlEventTouchUpInside, this);
    footerView_->addSubview(analyze);
    footerView_->addSubview(x);
    return footerView_;
}

const std::shared_ptr<ZBTableView>& ZBScoreQueryDetailViewController::scoreTableView() {
    if (!scoreTableView_) {
        // The starting height of 30 is that of a card without rows; layoutCard sets the real one.
        scoreTableView_ = ZBTableView::create(CGRectMake(9, kHeaderHeight, screenSize().width - 18, 30),
                                              UITableViewStyle::Plain);
        scoreTableView_->setBackgroundColor(UIColor::whiteColor());
        scoreTableView_->layer()->setCornerRadius(4);
        scoreTableView_->setClipsToBounds(true);
        // The table is always made tall enough for its rows, so the outer scroll view does the
        // scrolling and the card moves together with the header.
        scoreTableView_->setScrollEnabled(false);
        scoreTableView_->setDelaysContentTouches(false);
        scoreTableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, screenSize().width - 18, 20)));
        scoreTableView_->setRowHeight(kRowHeight);
        auto self = std::static_pointer_cast<ZBScoreQueryDetailViewController>(shared_from_this());
        scoreTableView_->setDataSource(self);
        scoreTableView_->setDelegate(self);
    }
    return scoreTableView_;
}

std::shared_ptr<UITableViewCell> ZBScoreQueryDetailViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    // The index is not checked, so the table must be reloaded whenever dataArray_ changes;
    // otherwise it could ask for a row that is gone.
    const auto& row = dataArray_[indexPath.row];
    const double width = screenSize().width - 18;
    // A new cell is built on each call, so the labels and medals can simply be added; on a reused
    // cell they would pile up.
    auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto left = UILabel::create(CGRectMake(14, 0, 110, kRowHeight));
    left->setNumberOfLines(2);
    left->setFont(UIFont::systemFontOfSize(13));
    left->setTextColor(rowTextColour());
    left->setText(leftLabelText(*row));
    cell->contentView()->addSubview(left);
    // Scales with the screen rather than the card: 127 on a width of 360, about 132.3 on 375, just
    // right of the left label, which ends at 124.
    const double medalX = 127.0 / 360 * screenSize().width;
    // The medal stored at the refresh, as the medal wall and its counts show it; drawing it again from the
    // share would differ at the band limits, which the stored rule compares in double precision.
    cell->contentView()->addSubview(
        medalView(ZBMedalSummaryView::scoreMedalImage(row->scoreMedal()), medalX, "scoreMedal", [] {
            AnalyticsClient::sharedInstance().event("click_mine_medalwall_faq");
            ZBAlertView::showExplanation(ZBUtility::titleMedalExplanation());
        }));
    // An offset of 34 is the first medal's width of 24 plus a gap of 10.
    cell->contentView()->addSubview(
        medalView(ZBUtility::getProgressMedalImage(static_cast<float>(row->classRankChange())), medalX + 34,
                  "progressMedal", [] {
                      AnalyticsClient::sharedInstance().event("click_mine_medalwall_faq");
                      ZBAlertView::showExplanation(ZBUtility::badgeMedalExplanation());
                  }));
    // Flush with the card's right edge: on a 375-point screen the card is 357 wide and the label
    // starts at 253.
    auto right = UILabel::create(CGRectMake(width - 104, 0, 104, kRowHeight));
    right->setNumberOfLines(2);
    right->setFont(UIFont::systemFontOfSize(11));
    right->setTextColor(rowTextColour());
    right->setText(rightLabelText(*row));
    cell->contentView()->addSubview(right);
    return cell;
}
