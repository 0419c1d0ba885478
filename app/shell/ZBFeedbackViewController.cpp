/*
 * Shows the conversation held by the feedback client and passes the user's posts to it.
 * viewDidLoad nests the views and subscribes to the keyboard, then each appearance makes the
 * screen the client's delegate, fetches again and starts afresh from the client's contact data.
 * Text records leave through sendData and pictures through sendPicture; the outcome comes back
 * through postFinishedWithError, which starts another fetch, and getFinishedWithError, which
 * redraws the list. Callbacks handed to other objects hold the screen weakly, so a late one does
 * nothing once it is gone.
 */
#include "ZBFeedbackViewController.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "AVAudioSession.h"
#include "NSNotificationCenter.h"
#include "NSURLError.h"
#include "QPPhotoManagerController.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "Utf.h"
#include "ZBApplicationContext.h"
#include "ZBFeedbackScreenParts.h"
#include "ZBPalette.h"
#include "ZBToast.h"

// The feedback screen: construction, texts and rules, life cycle, the contact header, sending and
// the client's callbacks. Its input bar, voice and list live in the files beside this one.
using namespace feedback_screen;

namespace {
// Long enough to read a sentence, as the launch's storage notices are shown.
constexpr float notSavedToastDelay = 2.5f;
}  // namespace

ZBFeedbackViewController::ZBFeedbackViewController()
    : ZBFeedbackViewController(FeedbackClient::sharedInstance()) {}

// The client is held by reference, so it must outlive the screen.
ZBFeedbackViewController::ZBFeedbackViewController(FeedbackClient& client) : feedback_(client) {
    ZBViewController::setTitle("产品建议");
    setHidesBottomBarWhenPushed(true);
}

// The keyboard observers are registered under this pointer, so they are removed by it here before
// it becomes invalid.
ZBFeedbackViewController::~ZBFeedbackViewController() {
    if (playRecordButtonAnimationTimer_) playRecordButtonAnimationTimer_->invalidate();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZBFeedbackViewController> ZBFeedbackViewController::self() {
    return sharedSelfOf(this);
}

// A translation must keep its key's placeholders, because timeText hands the result straight to
// format: an age of 125 seconds gives "2分钟前".
std::string ZBFeedbackViewController::localized(const std::string& key) {
    // The app's feedback string table: the keys are the client's English texts, shown in Chinese like
    // every other screen (the time texts as in the message lists).
    static const std::map<std::string, std::string> table = {
        {"QQ: %@ Phone: %@ \nEmail: %@ Other: %@", "QQ：%@ 电话：%@ \n邮箱：%@ 其他：%@"},
        {"Update info", "更新信息"},
        {"Send again?", "重新发送？"},
        {"Cancel", "取消"},
        {"Resend", "重新发送"},
        {"OK", "确定"},
        {"Feedback", "说说你的建议"},
        {"Send", "发送"},
        {"QQ", "QQ"},
        {"Phone", "电话"},
        {"Email", "邮箱"},
        {"Other", "其他"},
        {"for QQ number", "请输入QQ号"},
        {"for phone number", "请输入电话号码"},
        {"for email address", "请输入邮箱地址"},
        {"anything else?", "其他联系方式"},
        {"Just now", "刚刚"},
        {"%d minutes ago", "%d分钟前"},
        {"%d hours ago", "%d小时前"},
        {"Yesterday", "昨天"},
        {"The day before yesterday", "前天"},
        {"Hold to speak", "按住说话"},
        {"Release to stop", "松开结束"},
        {"Swipe up to cancel", "手指上滑，取消发送"},
        {"Release to cancel", "松开手指，取消发送"},
        {"Too short!", "说话时间太短"},
        {"Permission denied", "无法录音"},
        {"Setting Permission for recording in Settings -> Privacy -> Microphone",
         "请在iPhone的\"设置－隐私－麦克风\"选项中，允许Quillon访问你的麦克风"},
    };
    const auto found = table.find(key);
    return found == table.end() ? key : found->second;
}

bool ZBFeedbackViewController::isSendableText(const std::string& text) {
    // Line breaks are trimmed for the count as well, so a text of blank lines has length 0 and is
    // refused. A character outside the basic plane, such as most emoji, counts as 2.
    std::size_t length = utf16Length(trim(text, " \t\r\n"));
    return length >= 1 && length <= kMaxTextLength;
}

bool ZBFeedbackViewController::shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                                             const std::string& replacement) {
    // The mode decides, not the field: while the contact is edited, the message limit applies to
    // no field that asks here.
    if (inputMode_ == InputMode::Contact) return true;
    return messageLimit_.allowsEdit(field, location, length, replacement);
}

// Trims less than isSendableText does: "\n hi " is counted there as the 2 units of "hi" but comes
// back from here as "\n hi".
std::string ZBFeedbackViewController::contentOfText(const std::string& text) {
    return trim(text, " \t");
}

std::string ZBFeedbackViewController::timeText(double createdAtMilliseconds, double now) {
    // The record's time is in milliseconds and now in seconds, hence the division. A record
    // stamped later than now has a negative age and falls under "Just now".
    double age = now - createdAtMilliseconds / 1000.0;
    if (age < 60) return localized("Just now");
    if (age < 3600) return format(localized("%d minutes ago"), static_cast<long>(age / 60));
    if (age < 86400) return format(localized("%d hours ago"), static_cast<long>(age / 3600));
    // Days are full spans of 86400 seconds, not calendar days: an age of 90000 seconds (25 hours)
    // gives 1, and so does one of 47 hours.
    long days = static_cast<long>(age / 86400);
    if (days == 1) return localized("Yesterday");
    if (days == 2) return localized("The day before yesterday");
    // From three full days on, the local month and day are shown, such as "03-09". That needs six
    // bytes with the terminator, so the buffer has room to spare.
    std::time_t seconds = static_cast<std::time_t>(createdAtMilliseconds / 1000.0);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d", &local);
    return text;
}

// The returned reference can be assigned to, and one picker serves all instances of the screen.
ZBFeedbackViewController::PhotoPicker& ZBFeedbackViewController::photoPicker() {
    static PhotoPicker picker;
    return picker;
}

void ZBFeedbackViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(feedbackView());
    feedbackView()->addSubview(mTableView());
    feedbackView()->addSubview(inputToolBar());
    // Added last so that the overlay lies above the list and the input bar; it stays hidden until
    // something shows it.
    feedbackView()->addSubview(radialView());
    radialView()->setHidden(true);
    // setTitleColor only stores the colour and it is applied here, so it has to be set before the
    // view loads.
    if (titleColor_) titleLabel()->setTextColor(titleColor_);
    // The input bar rides on the keyboard.
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [weakSelf](const NSNotification&) {
        auto screen = weakSelf.lock();
        if (!screen) return;
        // The height is stored first because the bar is placed by it; scrolling comes last so that
        // the last row is brought into the list as the keyboard leaves it.
        screen->keyboardHeight_ = UIKeyboard::frame().size.height;
        screen->layoutInputBar();
        screen->scrollToLastRow(true);
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [weakSelf](const NSNotification&) {
        auto screen = weakSelf.lock();
        if (!screen) return;
        screen->keyboardHeight_ = 0;
        screen->layoutInputBar();
    });
}

void ZBFeedbackViewController::viewDidLayoutSubviews() {
    ZBViewController::viewDidLayoutSubviews();
    // The content view has its bounds only after the base class's layout, and the input bar is
    // laid out once its container has its frame.
    feedbackView()->setFrame(contentView()->bounds());
    layoutInputBar();
}

void ZBFeedbackViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    // The client can be shared, so the screen claims the delegate at each appearance, and does so
    // before the fetch so that the answer reaches it.
    feedback_.setDelegate(self());
    mTableView()->setDelegate(self());
    refreshData();
    scrollToLastRow(false);
    // Contact changes the client never received are dropped here, and a half-typed message is
    // cleared below. The buttons are updated after the text because it has just changed.
    contactCopy_ = feedback_.userInfo();
    updateContactLine();
    inputTextField()->setText("");
    updateInputButtons();
    view()->endEditing(true);
}

void ZBFeedbackViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    scrollToLastRow(false);
    view()->endEditing(true);
}

void ZBFeedbackViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    view()->endEditing(true);
    // Editing ends in every case, but recording and playback are stopped only when both checks
    // hold.
    if (ZBApplicationContext::isAudioAuthAlreadyRequested() && feedback_.audioEnabled())
        stopRecordAndPlayback();
}

// Touches only the client, so it may be called before the view is loaded.
void ZBFeedbackViewController::refreshData() {
    feedback_.reload();
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::infoView() {
    // Built once and then reused as the table's section header. A tap anywhere on it does the same
    // as its button. The recognizer belongs to a view the screen owns, so a strong capture would
    // keep both alive for good.
    if (!infoView_) {
        infoView_ = UIView::create(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kContactHeaderHeight));
        infoView_->setBackgroundColor(ZBPalette::infoGrey());
        infoView_->addSubview(infoLabel());
        infoView_->addSubview(infoButton());
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        infoView_->addGestureRecognizer(UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
            if (auto screen = weakSelf.lock()) screen->sectionTapped();
        }));
    }
    return infoView_;
}

const std::shared_ptr<UILabel>& ZBFeedbackViewController::infoLabel() {
    if (!infoLabel_) {
        CGFloat width = UIScreen::mainScreen().bounds().size.width;
        infoLabel_ = UILabel::create(CGRectMake(4, 5, width - 90, 30));
        // Zero means no limit on lines; the contact text itself contains a line break.
        infoLabel_->setNumberOfLines(0);
        infoLabel_->setFont(UIFont::systemFontOfSize(12));
    }
    return infoLabel_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::infoButton() {
    if (!infoButton_) {
        CGFloat width = UIScreen::mainScreen().bounds().size.width;
        infoButton_ = UIButton::create(CGRectMake(width - 100, 0, 100, 40));
        infoButton_->setTitle(localized("Update info"), UIControlStateNormal);
        infoButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        infoButton_->setTitleColor(accent(), UIControlStateNormal);
        addWeakTarget(infoButton_, weakSelfOf(this), [](ZBFeedbackViewController& s) { s.sectionTapped(); });
    }
    return infoButton_;
}

void ZBFeedbackViewController::sendData(const Value& record) {
    scrollToLastRow(false);
    feedback_.post(record);
    // Counted after the post so that a record the client has just added is included: with 5
    // records the path points to row 4. An empty list leaves the old path, as there is no row -1.
    long rows = static_cast<long>(topicAndReplies().size());
    if (rows > 0) currentIndexPath_ = NSIndexPath::indexPathForRow(rows - 1, 0);
    scrollToLastRow(false);
}

void ZBFeedbackViewController::sendPicture(const std::shared_ptr<UIImage>& picture) {
    // A null picture, the answer of a cancelled picker, sends nothing. The record is empty because
    // the picture travels as a separate argument, and unlike sendData this leaves
    // currentIndexPath_ alone.
    if (picture) feedback_.post(Value::emptyDictionary(), picture);
}

void ZBFeedbackViewController::presentPhotoLibrary() {
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    auto picked = [weakSelf](std::shared_ptr<UIImage> picture) {
        if (auto screen = weakSelf.lock()) screen->sendPicture(picture);
    };
    // An installed picker takes precedence; without one the app's own is presented. Both answer
    // through the same callback.
    if (photoPicker()) {
        photoPicker()(*this, picked);
        return;
    }
    // The app's own photo picker, limited to one picture; it closes itself when done or cancelled.
    auto picker = QPPhotoManagerController::showPickerWithSelectAssetIDs(
        {}, 1, [picked](std::vector<std::shared_ptr<UIImage>> images, std::vector<std::string>) {
            if (!images.empty()) picked(images.front());
        });
    presentViewController(picker, true);
}

void ZBFeedbackViewController::postFinishedWithError(const std::optional<NSError>& error) {
    // Only a missing connection raises an alert. Other errors go on silently, and the steps below
    // run after success and failure alike.
    if (error && error->code == NSURLErrorNotConnectedToInternet) {
        auto alert = UIAlertController::alertControllerWithTitle(error->localizedDescription(), std::nullopt,
                                                                 UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle(localized("OK"), UIAlertActionStyle::Cancel));
        presentViewController(alert, true);
    }
    // Only the failure flag is taken over, so contact text being edited survives a post that
    // finishes meanwhile.
    contactCopy_.set("is_failed", feedback_.userInfo()["is_failed"].boolValue());
    updateContactLine();
    if (currentIndexPath_) mTableView()->reloadData();
    feedback_.reload();
}

void ZBFeedbackViewController::conversationNotSaved() {
    ZBToast::showInfo(conversationNotSavedToast, nullptr, notSavedToastDelay);
}

// The error is ignored: the list is redrawn from whatever the client holds, also after a failed
// fetch.
void ZBFeedbackViewController::getFinishedWithError(const std::optional<NSError>&) {
    mTableView()->reloadData();
    scrollToLastRow(true);
}
