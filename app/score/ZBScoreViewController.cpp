/*
 * Runs the score tab: a trend graph of the exams, a summary of the chosen one, a banner and three
 * shortcuts. Exams arrive from the store through getLocalData or from the service through
 * setUpModel; both paths fill dataSource_ with a padded list and end in updateViews or
 * setUpEmptyModel. The graph reads its points from dataSource_ and reports a choice back, which
 * sets selectedIndex_ and rewrites the summary. Point numbers, selectedIndex_ and dataSource_
 * therefore share one numbering, and replacing the list must reset the selection. Notifications
 * start the reloads, and isPushing_ keeps a second tap from opening another screen.
 */
#include "ZBScoreViewController.h"

#include <algorithm>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSAttributedString.h"
#include "NSNotificationCenter.h"
#include "RemoteImageLoader.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITapGestureRecognizer.h"
#include "ZBApplicationContext.h"
#include "ZBGridBackGroundView.h"
#include "ZBGuideView.h"
#include "ZBPalette.h"
#include "ZBScoreGraphPointView.h"
#include "ZBScoreQueryViewController.h"
#include "ZBScoreRankService.h"
#include "ZBScoreScreenLinks.h"
#include "ZBScreenRegistry.h"
#include "ZBShellNotifications.h"
#include "ZBUtility.h"
#include "ZBWebViewController.h"
#include "ZVEnv.h"

namespace {

// Only the key's presence in the account's settings is tested here; its value is not read.
constexpr const char* guideKey = "new_version_2.4_guide";

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// Three shortcuts side by side under the banner, 0.4 apart.
CGSize shortcutSize() {
    // 113 is the 20 + 44 + 49 that panelHeight also takes off. On a 320 x 568 screen a shortcut is
    // 106.4 wide and 455 * 0.4 - 55 = 127 high, so the panel's 273, the banner's 55 and these 127
    // fill the 455 exactly.
    return CGSizeMake((screenSize().width - 0.8) / 3, (screenSize().height - 113) * 0.4 - 55);
}

std::shared_ptr<UIColor> accent() {
    return ZBPalette::brandRed();
}

// Sets no frame, so callers size and place the label themselves.
std::shared_ptr<UILabel> label(const std::string& text, double fontSize, std::shared_ptr<UIColor> color) {
    auto view = UILabel::create();
    view->setText(text);
    view->setFont(UIFont::systemFontOfSize(fontSize));
    view->setTextColor(std::move(color));
    view->setTextAlignment(NSTextAlignment::Center);
    return view;
}

// Sizes the label to its text and centres it horizontally at `top` (or vertically at `centreY`).
void placeCentred(UILabel& view, double width, double top) {
    // Measures the present text, so the text has to be set before the call. A label that comes out
    // 100 wide starts at x 110 on a width of 320.
    view.sizeToFit();
    const CGSize size = view.frame().size;
    view.setFrame(CGRectMake((width - size.width) / 2, top, size.width, size.height));
}

}  // namespace

ZBScoreViewController::~ZBScoreViewController() {
    // Removes what observeNotifications registered, which used this same pointer as the observer.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Life cycle.

void ZBScoreViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("分数趋势");
    titleLabel()->setTextColor(UIColor::whiteColor());
    view()->setBackgroundColor(ZBPalette::separatorGrey());
    setIsNavigationBottomLineHidden(true);
    backButton()->setHidden(true);  // a tab's first screen has nothing to go back to
    if (ZVEnv::isDevelopmentEnv()) {
        // The label keeps the recognizer and its closure, and the controller keeps the label; a
        // strong capture would close that circle and the controller would never be freed.
        auto weak = weakSelfOf(this);
        auto doubleTap = UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->titleTapAction();
        });
        doubleTap->setNumberOfTapsRequired(2);
        // Labels ignore touches by default in UIKit, so the recognizer would not fire without
        // this.
        titleLabel()->setUserInteractionEnabled(true);
        titleLabel()->addGestureRecognizer(doubleTap);
    }
    // Observing starts before the first read, so a notification posted after an empty read still
    // reloads the tab.
    observeNotifications();
    getLocalData();
}

// Connects each notification to the reload it needs. Sign-in, return to the foreground and a
// finished binding ask the service again through setUpModel; events that only mean the store can
// now be read go to getLocalData and cost no request.
void ZBScoreViewController::observeNotifications() {
    auto& center = NSNotificationCenter::defaultCenter();
    auto weak = weakSelfOf(this);
    // Takes a member function, so each registration below is one line. The handler locks a weak
    // reference first, and a notification that comes after the controller has gone does nothing.
    auto on = [&](const std::string& name, void (ZBScoreViewController::*handler)()) {
        center.addObserver(this, name, [weak, handler](const NSNotification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        });
    };
    on(ZBAutoLoginFinishedNotification, &ZBScoreViewController::setUpModel);
    on(ZBReloginFinishedNotification, &ZBScoreViewController::didChangeAccount);
    on(ZBDidReturnToForegroundNotification, &ZBScoreViewController::setUpModel);
    // The query list has already refreshed and stored the exams when it posts this, so reading the
    // store is enough.
    on(ZBScoreQueryFetchedNotification, &ZBScoreViewController::getLocalData);
    // The tab loads with the tab bar, before the automatic sign-in has bound the account's database.
    on(ZBAccountDatabaseReadyNotification, &ZBScoreViewController::getLocalData);
    on(ZBPhoneBoundNotification, &ZBScoreViewController::setUpModel);
    on(ZBStudentBoundNotification, &ZBScoreViewController::setUpModel);
    // Skipping the binding clears the graph at once, without a request.
    on(ZBRegisterSkippedBindingNotification, &ZBScoreViewController::setUpEmptyModel);
    on(ZBGuideOverlayReadyNotification, &ZBScoreViewController::showGuideAction);
    // Registered apart from the helper, because this handler needs the notification's userInfo and
    // the helper drops it.
    center.addObserver(this, ZBProductConfigURLNotification, [weak](const NSNotification& notification) {
        if (auto self = weak.lock()) self->productConfigAction(notification.userInfo);
    });
}

void ZBScoreViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, true);
    backButton()->setEnabled(false);
}

// Repeats the style check of viewWillAppear once the screen is up, which covers a change made
// between the two calls; this time it is set without animation.
void ZBScoreViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    auto& application = UIApplication::sharedApplication();
    if (application.statusBarStyle() != UIStatusBarStyle::LightContent)
        application.setStatusBarStyle(UIStatusBarStyle::LightContent, false);
    backButton()->setEnabled(false);
}

void ZBScoreViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    // This is the only place that lifts the block set by pushScreen, so taps on the tab count
    // again once it has been left.
    isPushing_ = false;
    refusals_.endVisit();
}

// The order of adding is the drawing order inside the panel: the grid lies at the back, the
// scroller with the graph over it, and the "no data" label on top. The score labels and the
// panel's buttons are missing here because their accessors add them to the panel on first use.
void ZBScoreViewController::initSubViews() {
    ZBViewController::initSubViews();
    statusBarView()->setBackgroundColor(accent());
    navigationBar()->setBackgroundColor(accent());
    // Spans y 18.5 to 20.5, across the edge between the 20 high status bar and the navigation bar,
    // in the colour of both.
    auto line = std::make_shared<UIView>(CGRectMake(0, 18.5, screenSize().width, 2));
    line->setBackgroundColor(accent());
    statusBarView()->addSubview(line);
    contentView()->addSubview(bannerButton());
    contentView()->addSubview(scoreSearchButton());
    contentView()->addSubview(wrongQuestionRecordButton());
    contentView()->addSubview(questionAnalyticButton());
    contentView()->addSubview(scoreAllView());
    scoreAllView()->addSubview(gridBackgroundView());
    scoreAllView()->addSubview(scorllView());
    scorllView()->addSubview(trendGraphView());
    scoreAllView()->addSubview(noDataLabel());
}

// Places everything by hand from the screen size. On a 320 x 568 screen the panel starts at 0, the
// banner at 273 and the shortcuts at 328.
void ZBScoreViewController::addConstraint() {
    ZBViewController::addConstraint();
    const double width = screenSize().width, panel = panelHeight();
    scoreAllView()->setFrame(CGRectMake(0, 0, width, panel));
    bannerButton()->setFrame(CGRectMake(0, panel, width, 55));
    const CGSize shortcut = shortcutSize();
    // The accessors return references to members, which is what lets the array hold their
    // addresses.
    const std::shared_ptr<UIButton>* shortcuts[] = {&scoreSearchButton(), &wrongQuestionRecordButton(),
                                                    &questionAnalyticButton()};
    // On a width of 320 the three start at x 0, 106.8 and 213.6, and the last one ends at 320.
    for (int i = 0; i < 3; ++i)
        (*shortcuts[i])
            ->setFrame(CGRectMake(i * (shortcut.width + 0.4), panel + 55, shortcut.width, shortcut.height));
    // Called only to size the label to its text; the centre set next replaces the position.
    placeCentred(*noDataLabel(), width, 0);
    noDataLabel()->setCenter(CGPointMake(width / 2, panel / 2));
}

// Six tenths of what the bars leave: (568 - 113) * 0.6 = 273 on a 568 high screen. It depends on
// the screen alone, so the view accessors can use it before anything is laid out.
double ZBScoreViewController::panelHeight() const {
    return (screenSize().height - 20 - 44 - 49) * 0.6;
}

// ---- The exams.

ZBScoreViewController::ExamList ZBScoreViewController::paddedList(const ExamList& examsOldestFirst) {
    ExamList list = examsOldestFirst;
    // An empty list stays empty; front() and back() below need at least one exam.
    if (list.empty()) return list;
    // Repeats the first and the last exam at the ends: A, B, C becomes A, A, B, C, C. The real
    // exams then sit at 1 to size - 2, and both back() and size - 2 give the newest. The copies
    // share the same exam objects.
    list.insert(list.begin(), examsOldestFirst.front());
    list.push_back(examsOldestFirst.back());
    return list;
}

// Draws what the store holds without asking the service. The selection is dropped first, since an
// index into the earlier list could name another exam or none in the new one.
void ZBScoreViewController::getLocalData() {
    selectedIndex_.reset();
    dataSource_ = paddedList(ZBScoreRankService::fetchTotalScoreInfos());
    if (dataSource_.empty()) {
        setUpEmptyModel();
        return;
    }
    updateViews();
}

// Asks the service for the exams and finishes later in one of the callbacks. Each locks a weak
// reference, so an answer that arrives after the tab has gone is dropped.
void ZBScoreViewController::setUpModel() {
    selectedIndex_.reset();
    auto weak = weakSelfOf(this);
    ZBScoreRankService::getExamInfosSyncWithSuccess(
        [weak](const ExamList& exams, bool changed) {
            auto self = weak.lock();
            if (!self) return;
            if (exams.empty()) {
                self->setUpEmptyModel();
                return;
            }
            // Has to be set before the next call, which reads it to decide whether to redraw.
            self->needRefreshChart_ = changed;
            self->getRemoteDataWithArr(exams);
        },
        [weak](const ZBNetWorkError& error) {
            if (auto self = weak.lock()) self->handleRefreshFailure(error);
        },
        refusals_.teller());
}

// Chooses what the tab shows after a failed refresh. A missing student or phone empties the tab
// but leaves the store alone, the "no exams" code empties both, and any other failure, such as one
// without a code, falls back to the stored rows.
void ZBScoreViewController::handleRefreshFailure(const ZBNetWorkError& error) {
    // An error without a code counts as 0 here. The "no exams" branch asks for a real code as
    // well, so such an error can't reach the removal.
    const long long code = error.hasErrorCode() ? error.code() : 0;
    if (code == ZBScoreRankService::noStudentCode || code == ZBScoreRankService::noPhoneCode) {
        setUpEmptyModel();
    } else if (error.hasErrorCode() && code == ZBScoreRankService::noExamsCode) {
        setUpEmptyModel();
        // Left in the store, the exams would be drawn again by the next getLocalData.
        ZBScoreRankService::removeAllExamInfos(refusals_.teller());
    } else {
        getLocalData();
    }
}

// Draws the stored rows first, so the tab need not keep its earlier list on show while the request
// runs.
void ZBScoreViewController::didChangeAccount() {
    getLocalData();
    setUpModel();
}

// Takes over the service's list as getLocalData does the stored one, but may leave the drawing
// alone. dataSource_ is replaced in either case; only updateViews can be skipped.
void ZBScoreViewController::getRemoteDataWithArr(const ExamList& examsOldestFirst) {
    selectedIndex_.reset();
    dataSource_ = paddedList(examsOldestFirst);
    if (dataSource_.empty()) {
        setUpEmptyModel();
        return;
    }
    // An unchanged newest exam leaves the panel and the graph as they are, unless they show another one or
    // none. The changed flag compares the answer with the stored newest exam, and what the tab shows may be
    // older than the store: it drew the stored rows after a failed refresh, another screen's refresh rewrote
    // them meanwhile, or they were not readable yet when the tab loaded (the database opens at sign-in).
    if (!needRefreshChart_ && drawnNewest_ && *drawnNewest_ == *dataSource_.back()) return;
    // The flag is used up by this redraw; the next answer sets it anew.
    needRefreshChart_ = false;
    updateViews();
}

// The list is cleared before sizeGraph, which reloads the graph from it and so gets no points.
// selectedIndex_ may keep an old value here; rankButtonPressed tests for an empty list before
// using it, and the next load resets it.
void ZBScoreViewController::setUpEmptyModel() {
    dataSource_.clear();
    showExamViews(false);
    sizeGraph();
}

// Needs a list with at least one exam, because back() is undefined on an empty one; both callers
// turn to setUpEmptyModel first in that case.
void ZBScoreViewController::updateViews() {
    sizeGraph();
    showExamViews(true);
    // Kept so that getRemoteDataWithArr can compare the exam on show with the newest one of an
    // answer.
    drawnNewest_ = dataSource_.back();
    showSummaryOfExam(*dataSource_.back());
}

// Switches between the exam's views and the "no data" label by alpha, so their frames stay as they
// are. UIKit sends no touches to a fully transparent view, which keeps the hidden buttons from
// being pressed.
void ZBScoreViewController::showExamViews(bool shown) {
    // With nothing on show there is nothing to compare with, so the next answer that has exams is
    // drawn even if it is unchanged.
    if (!shown) drawnNewest_.reset();
    const double alpha = shown ? 1 : 0;
    scoreLabel()->setAlpha(alpha);
    scoreTimeLabel()->setAlpha(alpha);
    leftShiftButton()->setAlpha(alpha);
    rightShiftButton()->setAlpha(alpha);
    rankButton()->setAlpha(alpha);
    noDataLabel()->setAlpha(1 - alpha);
}

// Fits the graph to the number of entries and reloads it. The frame is set before each reload so
// that the points are laid out for the new width, and it reaches 25 past the content on either
// side.
void ZBScoreViewController::sizeGraph() {
    const double width = screenSize().width;
    const double count = static_cast<double>(dataSource_.size());
    const CGSize scrollerSize = scorllView()->frame().size;
    const double graphHeight = trendGraphView()->frame().size.height;
    if (dataSource_.size() >= 8) {
        // Eight entries mean six real exams plus the two copies. On a width of 320 they take 320 /
        // 6 * 8 = 426.7, the graph becomes 476.7 wide and the offset ends at 106.7. Up to seven
        // entries share a single screen width.
        const double contentWidth = width / 6 * count;
        scorllView()->setContentSize(CGSizeMake(contentWidth, scrollerSize.height));
        trendGraphView()->setFrame(CGRectMake(-25, 0, contentWidth + 50, graphHeight));
        trendGraphView()->reloadGraph();
        // The newest exam lies at the right end.
        std::weak_ptr<UIScrollView> scroller = scorllView();
        // Runs for 0.8 s after a delay of 0.2 s; the scroller is held weakly, as it may be gone by
        // then.
        UIView::animateWithDuration(0.8, 0.2, 0, [scroller, contentWidth, width] {
            if (auto view = scroller.lock()) view->setContentOffset(CGPointMake(contentWidth - width, 0));
        });
    } else {
        scorllView()->setContentSize(scrollerSize);
        // A longer list shown before may have left the scroller at its right end, which would push
        // a short graph out of place.
        scorllView()->setContentOffset(CGPointZero);
        trendGraphView()->setFrame(CGRectMake(-25, 0, width + 50, graphHeight));
        trendGraphView()->reloadGraph();
    }
}

std::string ZBScoreViewController::percentText(const Value& share) {
    // A missing share counts as 0. A share of 0.5 goes to the formatter as 50, and that formatter
    // belongs to the view that also draws the graph's points.
    const float value = share.isNull() ? 0.0f : static_cast<float>(share.doubleValue());
    return ZBScoreGraphPointView::percentString(value * 100.0f);
}

std::string ZBScoreViewController::scoreText(const Value& score) {
    if (score.isNull()) return "";
    return score.stringValue();
}

std::string ZBScoreViewController::summaryText(const ZBExamModel& exam) {
    // A missing time adds nothing to the line, and of a longer one only the first 10 bytes are
    // used. The line reads: type, time, " 超过", the percentage, "同学".
    const std::string time = exam.time().value_or("");
    return ZBUtility::getExamTypeString(exam.type()) +
           time.substr(0, std::min<std::size_t>(10, time.size())) + " 超过" +
           percentText(exam.gradeDefeatPercent()) + "同学";
}

// Writes one exam into the panel's upper part, for the newest exam after a load and for the chosen
// one after a touch. With a panel of 273 the score's top is at 35.5 and the line above it at 19.1.
void ZBScoreViewController::showSummaryOfExam(const ZBExamModel& exam) {
    const double width = screenSize().width, panel = panelHeight();
    scoreLabel()->setText(scoreText(exam.realScore()));
    placeCentred(*scoreLabel(), width, 0.13 * panel);
    scoreTimeLabel()->setText(summaryText(exam));
    placeCentred(*scoreTimeLabel(), width, 0.07 * panel);
    // Read after the score label has been placed, since its height comes from its text. The
    // buttons are 32 high, so 16 less centres them on the score.
    const double centreY = scoreLabel()->frame().origin.y + scoreLabel()->frame().size.height / 2;
    leftShiftButton()->setFrame(CGRectMake(15, centreY - 16, 28, 32));
    rightShiftButton()->setFrame(CGRectMake(width - 15 - 28, centreY - 16, 28, 32));
}

// ---- The trend graph.

int ZBScoreViewController::numberOfPointsInLineGraph(LineGraphView&) {
    // Counts the two end copies as well, so a point number of the graph is an index into
    // dataSource_ without conversion.
    return static_cast<int>(dataSource_.size());
}

// Gives the share as a fraction, without the factor 100 of percentText. A missing share is drawn
// at 0, and so is an index outside the list.
double ZBScoreViewController::valueForPointAtIndex(LineGraphView&, int index) {
    if (index < 0 || index >= static_cast<int>(dataSource_.size())) return 0;
    const Value& share = dataSource_[static_cast<std::size_t>(index)]->gradeDefeatPercent();
    return share.isNull() ? 0.0 : static_cast<double>(static_cast<float>(share.doubleValue()));
}

// Called by the graph with an index into the padded list. An index outside the present list is
// ignored before it can change the buttons, the selection or the summary.
void ZBScoreViewController::lineGraphDidChoosePointAtIndex(LineGraphView&, int index) {
    const int count = static_cast<int>(dataSource_.size());
    if (index < 0 || index >= count) return;
    if (index == 2)
        leftShiftButton()->setEnabled(true);
    else if (index == 1)
        leftShiftButton()->setEnabled(false);
    else if (index == count - 2)
        rightShiftButton()->setEnabled(false);
    else if (index == count - 3)
        rightShiftButton()->setEnabled(true);
    // Remembered for rankButtonPressed, which opens the report of the exam chosen here.
    selectedIndex_ = index;
    showSummaryOfExam(*dataSource_[static_cast<std::size_t>(index)]);
}

void ZBScoreViewController::lineGraphDidChooseDot(LineGraphView&,
                                                  const std::shared_ptr<LineGraphDotView>& dot) {
    // Below eight entries sizeGraph gives the scroller no extra width, so there is nothing to
    // scroll.
    if (dataSource_.size() < 8 || !dot) return;
    const double width = screenSize().width;
    const double contentWidth = scorllView()->contentSize().width;
    const double x = dot->center().x;
    // Half a screen left of the dot, held between 0 and the last full screen. With a width of 320
    // and a content of 426.7, a dot at 200 gives 40, one at 100 gives 0, and one at 300 gives
    // 106.7.
    CGPoint offset = CGPointMake(x - width / 2, 0);
    if (x <= width / 2)
        offset = CGPointZero;
    else if (x >= contentWidth - width / 2)
        offset = CGPointMake(contentWidth - width, 0);
    std::weak_ptr<UIScrollView> scroller = scorllView();
    UIView::animateWithDuration(0.2, [scroller, offset] {
        if (auto view = scroller.lock()) view->setContentOffset(offset);
    });
}

void ZBScoreViewController::lineGraphDidFinishEntrance(LineGraphView&) {
    if (dataSource_.size() >= 2) leftShiftButton()->setEnabled(true);
}

// ---- Banner and guide.

void ZBScoreViewController::productConfigAction(const Value& config) {
    // Each entry is tested for its type before use. A missing name leaves the banner's title as it
    // is, and a missing or empty icon leaves the picture.
    const Value& name = config["name"];
    if (name.isString()) {
        bannerButton()->setAttributedTitle(
            std::make_shared<NSAttributedString>(
                name.string(), NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(13)},
                                            {NSForegroundColorAttributeName, ZBPalette::textTitle()}}),
            UIControlStateNormal);
    }
    const Value& icon = config["icon"];
    if (icon.isString() && !icon.string().empty())
        setImageWithURL(serviceImageView(), icon.string(), UIImage::imageNamed("home_icon_new"));
    const std::string url = config["url"].isString() ? config["url"].string() : "";
    // Stored even when empty, so an address from an earlier configuration does not remain for
    // bannerButtonPressed to open.
    AuthorizationCenter::defaultCenter().setProductConfigURL(url);
    // A missing address, or one the web screen's bridge refuses, leaves the banner disabled.
    bannerButton()->setEnabled(!url.empty() && ZBWebViewController::isBridgeAllowedForURL(url));
}

// Shows the first step of the guide unless the account's settings contain the key. Without
// settings, or with a value that is no dictionary, it is shown as well. Nothing is written here,
// so showing the guide alone does not mark it as seen.
void ZBScoreViewController::showGuideAction() {
    auto setting = AuthorizationCenter::defaultCenter().accountPerferenceSetting();
    if (setting && setting->userKeyValue().isDictionary() && setting->userKeyValue().contains(guideKey))
        return;
    const double width = screenSize().width, height = screenSize().height;
    const double w = width / 3 - 10;
    // A frame around the middle third of the tab bar: on 320 x 568 it starts at x 111.7 and y
    // 521.5 and is 96.7 wide. Its centre, 24.5 above the bottom edge, is the middle of the 49 high
    // bar.
    const CGRect rect = CGRectMake(width / 2 - w / 2, height - 24.5 - 22, w, 44);
    auto weak = weakSelfOf(this);
    const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator();
    if (!shell) return;
    shell->guideView()->showWithRect(
        rect,
        [rect, width](const std::shared_ptr<UIView>& mainView) {
            // The figure stands centred, its lower edge 10 above the marked frame. If the picture
            // can't be loaded, 120 x 120 takes the place of its size.
            auto character = UIImageView::create(UIImage::imageNamed("guide_home_character"));
            const CGSize size = character->image() ? character->image()->size() : CGSizeMake(120, 120);
            character->setFrame(CGRectMake(width / 2 - size.width / 2, rect.origin.y - 10 - size.height,
                                           size.width, size.height));
            mainView->addSubview(character);
        },
        [weak] {
            if (auto self = weak.lock()) self->guideViewTapAction();
        });
}

void ZBScoreViewController::guideViewTapAction() {
    // The overlay stays: the improve tab shows the next step at its next layout.
    if (const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator())
        if (auto tabBar = shell->mainTabBarController()) tabBar->setSelectedIndex(1);
}

// ---- Opening screens.

void ZBScoreViewController::pushScreen(const std::shared_ptr<UIViewController>& screen, const char* event) {
    auto navigation = navigationController();
    // Returns before the block is set: without a push the tab would not disappear, and the block
    // would stay and silence the buttons.
    if (!screen || !navigation) return;
    // Set before the push. Should viewWillDisappear run inside the push, setting it afterwards
    // would undo the reset and leave the buttons dead.
    isPushing_ = true;
    AnalyticsClient::sharedInstance().event(event);
    navigation->pushViewController(screen, true);
}

void ZBScoreViewController::rankButtonPressed() {
    // The empty test also protects size() - 1 below, which would wrap around to a huge index.
    if (isPushing_ || dataSource_.empty()) return;
    // Without a choice the last entry is used, the copy of the newest exam, which is also the one
    // updateViews puts in the summary.
    const std::size_t index =
        selectedIndex_ ? static_cast<std::size_t>(*selectedIndex_) : dataSource_.size() - 1;
    pushScreen(ZBScoreScreenLinks::makeAnalyticReport(dataSource_[index]), "click_analysis_report");
}

void ZBScoreViewController::bannerButtonPressed() {
    if (isPushing_) return;
    // Read again at the tap, because the shared value may have changed since productConfigAction
    // enabled the button.
    const std::string url = AuthorizationCenter::defaultCenter().productConfigURL();
    // Only an address the bridge may serve opens in the web screen.
    if (url.empty() || !ZBWebViewController::isBridgeAllowedForURL(url)) {
        QLOG_INFO("Score tab: the banner's address is not one the web screen opens; nothing opens");
        return;
    }
    pushScreen(ZBWebViewController::create(url), "click_result_ad");
}

void ZBScoreViewController::scoreSearchButtonAction() {
    if (isPushing_) return;
    pushScreen(std::make_shared<ZBScoreQueryViewController>(), "click_query_score");
}

void ZBScoreViewController::wrongQuestionRecordButtonAction() {
    if (isPushing_) return;
    // Asked for by name, so this tab needs no header of the other feature; if no screen comes
    // back, pushScreen does nothing and logs no event.
    pushScreen(ZBScreenRegistry::make("ZBWrongQuestionController"), "click_errors_collection");
}

void ZBScoreViewController::questionAnalyticButtonAction() {
    if (isPushing_) return;
    pushScreen(ZBScreenRegistry::make("ZBQuestionAnalysisController"), "click_analysis_questions");
}

// Pushes directly instead of through pushScreen, so opening the debug screen sends no analytics
// event and sets no block. viewDidLoad wires it in the development environment only.
void ZBScoreViewController::titleTapAction() {
    if (auto navigation = navigationController())
        if (const auto& shell = ZBApplicationContext::sharedInstance().shellNavigator())
            navigation->pushViewController(shell->makeDebugScreen(), true);
}

// ---- Views.

const std::shared_ptr<UIView>& ZBScoreViewController::scoreAllView() {
    // Like the other view accessors, this builds the view on the first call and returns the same
    // one afterwards, so callers need not care which of them comes first.
    if (!scoreAllView_)
        scoreAllView_ = std::make_shared<UIView>(CGRectMake(0, 0, screenSize().width, panelHeight()));
    return scoreAllView_;
}

const std::shared_ptr<UILabel>& ZBScoreViewController::scoreTimeLabel() {
    if (!scoreTimeLabel_) {
        scoreTimeLabel_ = label("没有考试", 13, ZBPalette::textMedium());
        // Starts transparent, so the text given at creation stays unseen; showSummaryOfExam
        // replaces it before long, and showExamViews brings the label up.
        scoreTimeLabel_->setAlpha(0);
        scoreAllView()->addSubview(scoreTimeLabel_);
    }
    return scoreTimeLabel_;
}

const std::shared_ptr<UILabel>& ZBScoreViewController::scoreLabel() {
    if (!scoreLabel_) {
        scoreLabel_ = label("暂无成绩", 50, ZBPalette::textTitle());
        scoreLabel_->setAlpha(0);
        scoreAllView()->addSubview(scoreLabel_);
    }
    return scoreLabel_;
}

const std::shared_ptr<UILabel>& ZBScoreViewController::noDataLabel() {
    // Starts visible and is not added to the panel here; initSubViews does that.
    if (!noDataLabel_) noDataLabel_ = label("暂无考试数据", 18, ZBPalette::textTitle());
    return noDataLabel_;
}

// Builds either arrow; `move` is the graph's method that the tap calls. The button starts disabled
// and transparent, and its y of 0 is provisional until showSummaryOfExam sets the final frame.
std::shared_ptr<UIButton> ZBScoreViewController::makeShiftButton(double x, const char* image,
                                                                 const char* identifier,
                                                                 void (LineGraphView::*move)()) {
    auto button = UIButton::create(CGRectMake(x, 0, 28, 32));
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    // Leaves 18 x 22 of the 28 x 32 button for the arrow, so the area that takes touches is larger
    // than the picture.
    button->setImageEdgeInsets(UIEdgeInsetsMake(5, 5, 5, 5));
    button->setAccessibilityIdentifier(identifier);
    button->setEnabled(false);
    button->setAlpha(0);
    std::weak_ptr<LineGraphView> graph = trendGraphView();
    button->addTarget(
        [graph, move](UIControl&) {
            if (auto view = graph.lock()) ((*view).*move)();
        },
        UIControlEventTouchUpInside);
    scoreAllView()->addSubview(button);
    return button;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::leftShiftButton() {
    if (!leftShiftButton_)
        leftShiftButton_ =
            makeShiftButton(15, "home_icon_left", "scorePrevious", &LineGraphView::moveChosenDotLeft);
    return leftShiftButton_;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::rightShiftButton() {
    if (!rightShiftButton_)
        rightShiftButton_ = makeShiftButton(screenSize().width - 43, "home_icon_right", "scoreNext",
                                            &LineGraphView::moveChosenDotRight);
    return rightShiftButton_;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::rankButton() {
    if (!rankButton_) {
        const double width = screenSize().width;
        rankButton_ = UIButton::create(CGRectMake((width - 120) / 2, 0.35 * panelHeight(), 120, 30));
        rankButton_->setTitle("分析报告", UIControlStateNormal);
        rankButton_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
        rankButton_->setTitleColor(ZBPalette::textDark(), UIControlStateNormal);
        // Background pictures instead of a plain colour, since a button can hold one for each
        // state and so turns amber while pressed.
        rankButton_->setBackgroundImage(
            UIImage::imageWithColor(ZBPalette::brandYellow(), CGSizeMake(120, 30)), UIControlStateNormal);
        rankButton_->setBackgroundImage(UIImage::imageWithColor(ZBPalette::amber(), CGSizeMake(120, 30)),
                                        UIControlStateHighlighted);
        // Half the height of 30, which makes the ends round. The clipping is needed too, or the
        // square corners of the background picture would show.
        rankButton_->layer()->setCornerRadius(15);
        rankButton_->setClipsToBounds(true);
        rankButton_->setAlpha(0);
        addWeakTarget(rankButton_, weakSelfOf(this), &ZBScoreViewController::rankButtonPressed);
        scoreAllView()->addSubview(rankButton_);
    }
    return rankButton_;
}

const std::shared_ptr<LineGraphView>& ZBScoreViewController::trendGraphView() {
    if (!trendGraphView_) {
        const double width = screenSize().width, half = panelHeight() / 2;
        trendGraphView_ = std::make_shared<LineGraphView>(CGRectMake(0, 0, width, half));
        // The controller is both data source and delegate, so each reloadGraph in sizeGraph comes
        // back to the point methods above and reads dataSource_.
        auto self = sharedSelfOf(this);
        trendGraphView_->setDataSource(std::static_pointer_cast<LineGraphDataSource>(self));
        trendGraphView_->setDelegate(std::static_pointer_cast<LineGraphDelegate>(self));
        trendGraphView_->setDotMaker([] { return std::make_shared<ZBScoreGraphPointView>(); });
        trendGraphView_->setEnableTouchReport(true);
        trendGraphView_->setSizePoint(12.5);
        trendGraphView_->setEnableBezierCurve(true);
        trendGraphView_->setColorLine(accent());
        trendGraphView_->setWidthLine(2.5);
        // The tour's wait for the tab is measured against this second; a longer entrance needs a
        // longer wait there.
        trendGraphView_->setAnimationGraphEntranceTime(1.0);
        trendGraphView_->setColorBottom(ZBPalette::brandRedPale());
        trendGraphView_->setGradientBottom(
            {{0, UIColor::whiteColor()}, {1, UIColor::whiteColor()->colorWithAlphaComponent(0)}});
        trendGraphView_->setColorTop(UIColor::clearColor());
        trendGraphView_->setColorDot(UIColor::whiteColor());
        trendGraphView_->setColorChosenDot(ZBPalette::brandYellow());
        trendGraphView_->setColorValueText(ZBPalette::textSoft());
        trendGraphView_->setColorChosenValueText(accent());
        trendGraphView_->setAccessibilityIdentifier("scoreTrend");
    }
    return trendGraphView_;
}

const std::shared_ptr<UIScrollView>& ZBScoreViewController::scorllView() {
    if (!scorllView_) {
        const double width = screenSize().width, half = panelHeight() / 2;
        scorllView_ = UIScrollView::create(CGRectMake(0, half, width, half));
        scorllView_->setContentSize(CGSizeMake(width, half));
        // Without bouncing, the graph can't be dragged past its first or last point.
        scorllView_->setBounces(false);
        scorllView_->setShowsHorizontalScrollIndicator(false);
    }
    return scorllView_;
}

const std::shared_ptr<ZBGridBackGroundView>& ZBScoreViewController::gridBackgroundView() {
    if (!gridBackgroundView_) {
        // As large as the whole panel, so the grid runs behind the summary as well as behind the
        // graph, which takes only the lower half.
        gridBackgroundView_ =
            std::make_shared<ZBGridBackGroundView>(CGRectMake(0, 0, screenSize().width, panelHeight()));
        gridBackgroundView_->setLineWidth(0.25);
        gridBackgroundView_->setGap(10);
    }
    return gridBackgroundView_;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::bannerButton() {
    if (!bannerButton_) {
        bannerButton_ = UIButton::create();
        bannerButton_->setBackgroundColor(UIColor::whiteColor());
        bannerButton_->setTitle("欢迎使用Veltrasco", UIControlStateNormal);
        bannerButton_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
        bannerButton_->titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
        bannerButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        bannerButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        // The title starts 58 in, right of the icon, and stops short of the arrow.
        bannerButton_->setContentEdgeInsets(UIEdgeInsetsMake(0, 58, 0, 40));
        bannerButton_->layer()->setBorderWidth(0.5);
        bannerButton_->layer()->setBorderColor(ZBPalette::separatorGrey());
        // Stays disabled until productConfigAction has received an address the web screen accepts.
        bannerButton_->setEnabled(false);
        bannerButton_->addSubview(serviceImageView());
        auto arrow = UIImageView::create(UIImage::imageNamed("list_icon_more_default"));
        // Stands in for a picture that can't be loaded. With 8 x 14 on a width of 320 the arrow
        // sits at x 298 and y 20.5, inside the 40 the title keeps free.
        const CGSize arrowSize = arrow->image() ? arrow->image()->size() : CGSizeMake(8, 14);
        arrow->setFrame(CGRectMake(screenSize().width - 14 - arrowSize.width, (55 - arrowSize.height) / 2,
                                   arrowSize.width, arrowSize.height));
        bannerButton_->addSubview(arrow);
        addWeakTarget(bannerButton_, weakSelfOf(this), &ZBScoreViewController::bannerButtonPressed);
    }
    return bannerButton_;
}

const std::shared_ptr<UIImageView>& ZBScoreViewController::serviceImageView() {
    if (!serviceImageView_) {
        serviceImageView_ = UIImageView::create(UIImage::imageNamed("home_icon_new"));
        // Centred in the banner's 55 at y 10.5; it ends at x 48, 10 before the title starts.
        serviceImageView_->setFrame(CGRectMake(14, (55 - 34) / 2.0, 34, 34));
        serviceImageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
        serviceImageView_->setAccessibilityIdentifier("scoreBannerIcon");
    }
    return serviceImageView_;
}

// Builds the look only and connects no action; each accessor adds its own.
std::shared_ptr<UIButton> ZBScoreViewController::makeShortcut(const char* image, const char* title) {
    auto button = UIButton::create();
    button->setBackgroundColor(UIColor::whiteColor());
    button->layer()->setBorderWidth(0.2);
    button->layer()->setBorderColor(ZBPalette::separatorGrey());
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(image), UIControlStateHighlighted);
    // Stretching the top edge up by 40 moves the centre of the picture up by 20, which balances
    // the caption 20 below the centre.
    button->setImageEdgeInsets(UIEdgeInsetsMake(-40, 0, 0, 0));
    // The caption sits centred, 20 below the button's centre; the buttons' size is fixed by the screen.
    const CGSize size = shortcutSize();
    auto caption = label(title, 13, ZBPalette::textGrey());
    caption->sizeToFit();
    // On a 320 x 568 screen this is (53.2, 83.5). The caption does not move later, so the size
    // used here has to be the one addConstraint gives the button.
    caption->setCenter(CGPointMake(size.width / 2, size.height / 2 + 20));
    button->setFrame(CGRectMake(0, 0, size.width, size.height));
    button->addSubview(caption);
    return button;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::scoreSearchButton() {
    if (!scoreSearchButton_) {
        scoreSearchButton_ = makeShortcut("home_icon_achievement", "成绩查询");
        // Has to stay inside the creation branch; added on every access, one tap would run the
        // action several times. The weak target keeps the button from holding the controller that
        // owns it.
        addWeakTarget(scoreSearchButton_, weakSelfOf(this), &ZBScoreViewController::scoreSearchButtonAction);
    }
    return scoreSearchButton_;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::wrongQuestionRecordButton() {
    if (!wrongQuestionRecordButton_) {
        wrongQuestionRecordButton_ = makeShortcut("home_icon_error", "错题复习");
        addWeakTarget(wrongQuestionRecordButton_, weakSelfOf(this),
                      &ZBScoreViewController::wrongQuestionRecordButtonAction);
    }
    return wrongQuestionRecordButton_;
}

const std::shared_ptr<UIButton>& ZBScoreViewController::questionAnalyticButton() {
    // initSubViews and addConstraint both call this accessor and must get the same button, or the
    // one on show would never receive its frame.
    if (!questionAnalyticButton_) {
        questionAnalyticButton_ = makeShortcut("home_icon_test", "试题解析");
        addWeakTarget(questionAnalyticButton_, weakSelfOf(this),
                      &ZBScoreViewController::questionAnalyticButtonAction);
    }
    return questionAnalyticButton_;
}
