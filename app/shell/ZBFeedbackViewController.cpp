#include "ZBFeedbackViewController.h"

#include <cmath>
#include <ctime>

#include "AVAudioSession.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "QPPhotoManagerController.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "Utf.h"

namespace {

constexpr CGFloat kBarHeight = 44;
constexpr CGFloat kEditBarHeight = 88;
constexpr double kMaximumRecording = 60;
const std::string kAudioAuthKey = "audioAuthAlreadyRequested";
const char* const kContactKeys[] = {"qq", "phone", "email", "plain"};
const char* const kContactChoices[] = {"QQ", "Phone", "Email", "Other"};
const char* const kContactPlaceholders[] = {"for QQ number", "for phone number", "for email address",
                                            "anything else?"};

std::shared_ptr<UIColor> accent() {
    return UIColor::colorWithRGB(238, 107, 82);
}

std::string trim(const std::string& text, const char* characters) {
    auto first = text.find_first_not_of(characters);
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string format(const std::string& pattern, long value) {
    std::string text = pattern;
    auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

// A row of the conversation: the text, the picture, the voice's play button, the time and the mark that
// tells own records from replies.
class FeedbackMessageCell : public UITableViewCell {
public:
    explicit FeedbackMessageCell(const std::string& identifier)
        : UITableViewCell(UITableViewCellStyle::Default, identifier) {
        mark = UIView::create();
        content = UILabel::create();
        content->setFont(UIFont::systemFontOfSize(14));
        content->setNumberOfLines(0);
        time = UILabel::create();
        time->setFont(UIFont::systemFontOfSize(10));
        thumb = UIButton::create();
        play = UIButton::create();
        for (const auto& view :
             std::initializer_list<std::shared_ptr<UIView>>{mark, content, time, thumb, play})
            contentView()->addSubview(view);
    }
    std::shared_ptr<UIView> mark;
    std::shared_ptr<UILabel> content, time;
    std::shared_ptr<UIButton> thumb, play;
};

}  // namespace

ZBFeedbackViewController::ZBFeedbackViewController()
    : ZBFeedbackViewController(FeedbackClient::sharedInstance()) {}

ZBFeedbackViewController::ZBFeedbackViewController(FeedbackClient& client) : feedback_(client) {
    ZBViewController::setTitle("产品建议");
    setHidesBottomBarWhenPushed(true);
}

ZBFeedbackViewController::~ZBFeedbackViewController() {
    if (playRecordButtonAnimationTimer_) playRecordButtonAnimationTimer_->invalidate();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZBFeedbackViewController> ZBFeedbackViewController::self() {
    return std::static_pointer_cast<ZBFeedbackViewController>(shared_from_this());
}

// ---- Texts and rules.

std::string ZBFeedbackViewController::localized(const std::string& key) {
    return key;  // the app ships no feedback string table: every key shows as it stands
}

bool ZBFeedbackViewController::isSendableText(const std::string& text) {
    std::size_t length = utf16Length(trim(text, " \t\r\n"));
    return length >= 1 && length <= 2000;
}

std::string ZBFeedbackViewController::contentOfText(const std::string& text) {
    return trim(text, " \t");
}

std::string ZBFeedbackViewController::timeText(double createdAtMilliseconds, double now) {
    double age = now - createdAtMilliseconds / 1000.0;
    if (age < 60) return localized("Just now");
    if (age < 3600) return format(localized("%d minutes ago"), static_cast<long>(age / 60));
    if (age < 86400) return format(localized("%d hours ago"), static_cast<long>(age / 3600));
    long days = static_cast<long>(age / 86400);
    if (days == 1) return localized("Yesterday");
    if (days == 2) return localized("The day before yesterday");
    std::time_t seconds = static_cast<std::time_t>(createdAtMilliseconds / 1000.0);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d", &local);
    return text;
}

CGFloat ZBFeedbackViewController::heightForRecord(const Value& record, CGFloat width) {
    const std::string& content = record["content"].isString() ? record["content"].string() : std::string();
    if (!content.empty()) {
        auto label = UILabel::create();
        label->setFont(UIFont::systemFontOfSize(14));
        label->setNumberOfLines(0);
        label->setText(content);
        return label->sizeThatFits(CGSizeMake(width - 40, 10000)).height + 28;
    }
    if (record.contains("pic_id")) return 77;
    return 60;
}

ZBFeedbackViewController::PhotoPicker& ZBFeedbackViewController::photoPicker() {
    static PhotoPicker picker;
    return picker;
}

// ---- Life cycle.

void ZBFeedbackViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(feedbackView());
    feedbackView()->addSubview(mTableView());
    feedbackView()->addSubview(inputToolBar());
    feedbackView()->addSubview(radialView());
    radialView()->setHidden(true);
    if (titleColor_) titleLabel()->setTextColor(titleColor_);
    // The input bar rides on the keyboard.
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [weakSelf](const NSNotification&) {
        auto screen = weakSelf.lock();
        if (!screen) return;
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
    feedbackView()->setFrame(contentView()->bounds());
    layoutInputBar();
}

void ZBFeedbackViewController::layoutInputBar() {
    CGRect area = feedbackView()->bounds();
    CGFloat barHeight = inputMode_ == InputMode::Contact ? kEditBarHeight : kBarHeight;
    inputToolBar()->setFrame(
        CGRectMake(0, area.size.height - keyboardHeight_ - barHeight, area.size.width, barHeight));
    static_cast<UIView&>(*mTableView())
        .setFrame(CGRectMake(0, 0, area.size.width, area.size.height - barHeight));
    UIEdgeInsets insets = mTableView()->contentInset();
    insets.bottom =
        keyboardHeight_ > 0 ? keyboardHeight_ + barHeight + 10 - kBarHeight : barHeight + 10 - kBarHeight;
    mTableView()->setContentInset(insets);
    radialView()->setFrame(CGRectMake((area.size.width - 150) / 2, (area.size.height - 150) / 2, 150, 150));
    CGFloat top = inputMode_ == InputMode::Contact ? kBarHeight : 0;
    CGFloat width = area.size.width;
    for (std::size_t i = 0; i < contactChoiceButtons().size(); ++i) {
        contactChoiceButtons()[i]->setFrame(CGRectMake(4 + i * (width - 8) / 4, 4, (width - 8) / 4, 36));
        contactChoiceButtons()[i]->setHidden(inputMode_ != InputMode::Contact);
    }
    voiceButton()->setFrame(CGRectMake(4, top + 4, 56, 36));
    inputTextField()->setFrame(CGRectMake(64, top + 4, width - 64 - 64, 36));
    recordButton()->setFrame(CGRectMake(64, top + 4, width - 64 - 64, 36));
    sendButton()->setFrame(CGRectMake(width - 60, top + 4, 56, 36));
    plusButton()->setFrame(CGRectMake(width - 60, top + 4, 56, 36));
}

void ZBFeedbackViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    feedback_.setDelegate(self());
    mTableView()->setDelegate(self());
    refreshData();
    scrollToLastRow(false);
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
    if (NSUserDefaults::standardUserDefaults().boolForKey(kAudioAuthKey) && feedback_.audioEnabled())
        stopRecordAndPlayback();
}

void ZBFeedbackViewController::refreshData() {
    feedback_.reload();
}

// ---- Views.

const std::shared_ptr<UIView>& ZBFeedbackViewController::feedbackView() {
    if (!feedbackView_) feedbackView_ = UIView::create();
    return feedbackView_;
}

const std::shared_ptr<UITableView>& ZBFeedbackViewController::mTableView() {
    if (!mTableView_) {
        mTableView_ = UITableView::create(CGRectZero, UITableViewStyle::Plain);
        mTableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        mTableView_->setDataSource(self());
        mTableView_->setDelegate(self());
    }
    return mTableView_;
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::inputToolBar() {
    if (!inputToolBar_) {
        inputToolBar_ = UIView::create();
        inputToolBar_->setBackgroundColor(UIColor::colorWithRGB(245, 245, 245));
        for (const auto& button : contactChoiceButtons()) inputToolBar_->addSubview(button);
        if (feedback_.audioEnabled()) inputToolBar_->addSubview(voiceButton());
        inputToolBar_->addSubview(inputTextField());
        inputToolBar_->addSubview(recordButton());
        inputToolBar_->addSubview(sendButton());
        inputToolBar_->addSubview(plusButton());
        recordButton()->setHidden(true);
        updateInputButtons();
    }
    return inputToolBar_;
}

const std::shared_ptr<UITextField>& ZBFeedbackViewController::inputTextField() {
    if (!inputTextField_) {
        inputTextField_ = UITextField::create();
        inputTextField_->setPlaceholder(localized("Feedback"));
        inputTextField_->setBackgroundColor(UIColor::whiteColor());
        inputTextField_->setAccessibilityIdentifier("feedbackInput");
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        inputTextField_->addTarget(
            [weakSelf](UIControl&) {
                if (auto screen = weakSelf.lock()) screen->updateInputButtons();
            },
            UIControlEventEditingChanged, this);
    }
    return inputTextField_;
}

namespace {

std::shared_ptr<UIButton> barButton(const std::string& title) {
    auto button = UIButton::create();
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithRGB(84, 66, 61), UIControlStateNormal);
    return button;
}

template <class F>
void onTap(const std::shared_ptr<UIControl>& control, std::weak_ptr<ZBFeedbackViewController> weakSelf,
           F action, UIControlEvents events = UIControlEventTouchUpInside) {
    control->addTarget(
        [weakSelf, action](UIControl&) {
            if (auto screen = weakSelf.lock()) action(*screen);
        },
        events, nullptr);
}

}  // namespace

const std::shared_ptr<UIButton>& ZBFeedbackViewController::sendButton() {
    if (!sendButton_) {
        sendButton_ = barButton(localized("Send"));
        onTap(sendButton_, self(), [](ZBFeedbackViewController& s) { s.sendButtonPressed(); });
    }
    return sendButton_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::plusButton() {
    if (!plusButton_) {
        plusButton_ = barButton("+");
        onTap(plusButton_, self(), [](ZBFeedbackViewController& s) { s.presentPhotoLibrary(); });
    }
    return plusButton_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::voiceButton() {
    if (!voiceButton_) {
        voiceButton_ = barButton("语音");
        voiceButton_->setAccessibilityIdentifier("voiceButton");
        onTap(voiceButton_, self(), [](ZBFeedbackViewController& s) {
            if (s.inputMode() == InputMode::Contact)
                s.leftButtonPressed();
            else
                s.voiceButtonPressed();
        });
    }
    return voiceButton_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::recordButton() {
    if (!recordButton_) {
        recordButton_ = barButton(localized("Hold to speak"));
        recordButton_->setAccessibilityIdentifier("recordButton");
        auto weakSelf = std::weak_ptr<ZBFeedbackViewController>(self());
        onTap(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchDownAction(); },
            UIControlEventTouchDown);
        onTap(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonDragExitAction(); },
            UIControlEventTouchDragExit);
        onTap(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonDragEnterAction(); },
            UIControlEventTouchDragEnter);
        onTap(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchUpOutside(); },
            UIControlEventTouchUpOutside);
        onTap(
            recordButton_, weakSelf, [](ZBFeedbackViewController& s) { s.recordButtonTouchUpInside(); },
            UIControlEventTouchUpInside);
    }
    return recordButton_;
}

const std::vector<std::shared_ptr<UIButton>>& ZBFeedbackViewController::contactChoiceButtons() {
    if (contactChoiceButtons_.empty()) {
        for (long i = 0; i < 4; ++i) {
            auto button = barButton(localized(kContactChoices[i]));
            button->setTag(i);
            onTap(button, self(), [i](ZBFeedbackViewController& s) { s.setContactChoice(i); });
            contactChoiceButtons_.push_back(button);
        }
    }
    return contactChoiceButtons_;
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::infoView() {
    if (!infoView_) {
        infoView_ = UIView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 40));
        infoView_->setBackgroundColor(UIColor::colorWithRGB(238, 238, 238));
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
        onTap(infoButton_, self(), [](ZBFeedbackViewController& s) { s.sectionTapped(); });
    }
    return infoButton_;
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::radialView() {
    if (!radialView_) {
        radialView_ = UIView::create(CGRectMake(0, 0, 150, 150));
        radialView_->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
        radialView_->addSubview(radialLabel());
    }
    return radialView_;
}

const std::shared_ptr<UILabel>& ZBFeedbackViewController::radialLabel() {
    if (!radialLabel_) {
        radialLabel_ = UILabel::create(CGRectMake(0, 0, 150, 150));
        radialLabel_->setNumberOfLines(0);
        radialLabel_->setTextAlignment(NSTextAlignment::Center);
        radialLabel_->setTextColor(UIColor::whiteColor());
    }
    return radialLabel_;
}

// ---- The list.

long ZBFeedbackViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(topicAndReplies().size());
}

CGFloat ZBFeedbackViewController::heightForRowAtIndexPath(UITableView& tableView,
                                                          const NSIndexPath& indexPath) {
    const auto& records = topicAndReplies();
    if (indexPath.row >= static_cast<long>(records.size())) return 60;
    return heightForRecord(records[indexPath.row], tableView.bounds().size.width);
}

std::shared_ptr<UITableViewCell> ZBFeedbackViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FeedbackMessageCell>(
        tableView.dequeueReusableCellWithIdentifier("message"));
    if (!cell) cell = std::make_shared<FeedbackMessageCell>("message");
    const Value& record = topicAndReplies()[indexPath.row];
    bool failed = record["is_failed"].boolValue();
    bool own = record["type"].isString() && record["type"].string() == "user_reply";
    CGFloat width = tableView.bounds().size.width;
    CGFloat height = heightForRecord(record, width);
    auto textColor = failed ? UIColor::redColor() : UIColor::blackColor();
    cell->mark->setFrame(CGRectMake(own ? width - 4 : 0, 0, 4, height));
    cell->mark->setBackgroundColor(own ? UIColor::colorWithRGB(15, 176, 170)
                                       : UIColor::colorWithRGB(219, 219, 219));
    std::string content = record["content"].isString() ? record["content"].string() : "";
    cell->content->setText(content);
    cell->content->setTextColor(textColor);
    cell->content->setFrame(CGRectMake(20, 4, width - 40, height - 28));
    cell->time->setText(timeText(record["created_at"].doubleValue(), Clock::current().wallNow()));
    cell->time->setTextColor(textColor);
    cell->time->setFrame(CGRectMake(20, height - 20, width - 40, 16));
    long row = indexPath.row;
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    cell->thumb->removeTarget(nullptr);
    cell->play->removeTarget(nullptr);
    cell->thumb->setHidden(!record.contains("pic_id"));
    cell->play->setHidden(!record.contains("audio"));
    if (record.contains("pic_id")) {
        cell->thumb->setTag(row);
        cell->thumb->setFrame(CGRectMake(20, 4, 49, 49));
        cell->thumb->setImage(feedback_.pictureWithId(record["pic_id"].stringValue()), UIControlStateNormal);
        onTap(cell->thumb, weakSelf, [row](ZBFeedbackViewController& s) { s.thumbButtonPressed(row); });
    }
    if (record.contains("audio")) {
        cell->play->setTag(row);
        cell->play->setFrame(CGRectMake(20, 4, 120, 32));
        cell->play->setTitle(std::to_string(record["audio_length"].intValue()) + "\"", UIControlStateNormal);
        cell->play->setTitleColor(textColor, UIControlStateNormal);
        cell->play->setImage(UIImage::imageNamed("feedback_play_default"), UIControlStateNormal);
        onTap(cell->play, weakSelf, [row](ZBFeedbackViewController& s) { s.playRecordButtonPressed(row); });
    }
    return cell;
}

void ZBFeedbackViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    currentIndexPath_ = indexPath;
    const auto& records = topicAndReplies();
    if (indexPath.row < static_cast<long>(records.size()) &&
        records[indexPath.row]["is_failed"].boolValue()) {
        Value record = records[indexPath.row];
        auto alert = UIAlertController::alertControllerWithTitle(localized("Send again?"), std::nullopt,
                                                                 UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle(localized("Cancel"), UIAlertActionStyle::Cancel));
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        alert->addAction(UIAlertAction::actionWithTitle(localized("Resend"), UIAlertActionStyle::Default,
                                                        [weakSelf, record](UIAlertAction&) {
                                                            if (auto screen = weakSelf.lock())
                                                                screen->feedback_.post(record);
                                                        }));
        presentViewController(alert, true);
    }
    view()->endEditing(true);
}

void ZBFeedbackViewController::scrollViewWillBeginDragging(UIScrollView&) {
    view()->endEditing(true);
}

void ZBFeedbackViewController::scrollToLastRow(bool animated) {
    long rows = static_cast<long>(topicAndReplies().size());
    mTableView()->reloadData();
    if (rows < 2) return;
    mTableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(rows - 1, 0),
                                         UITableViewScrollPosition::Bottom, animated);
}

// ---- Sending.

void ZBFeedbackViewController::updateInputButtons() {
    bool voice = inputMode_ == InputMode::Voice;
    bool contact = inputMode_ == InputMode::Contact;
    bool sendable = isSendableText(inputTextField()->text());
    inputTextField()->setHidden(voice);
    recordButton()->setHidden(!voice);
    sendButton()->setHidden(voice || !(contact || sendable));
    plusButton()->setHidden(voice || contact || sendable);
    voiceButton()->setTitle(contact ? localized("Cancel") : (voice ? "键盘" : "语音"), UIControlStateNormal);
}

void ZBFeedbackViewController::sendButtonPressed() {
    if (inputMode_ == InputMode::Contact) {
        setIsEditMode(false);
        updateContactLine();
        inputTextField()->setText("");
        feedback_.updateUserInfo(contactCopy_);
        return;
    }
    std::string text = inputTextField()->text();
    if (isSendableText(text)) {
        inputTextField()->setText("");
        updateInputButtons();
        sendData(Value{{"content", contentOfText(text)}});
    } else {
        sendData(Value::emptyDictionary());
    }
}

void ZBFeedbackViewController::sendData(const Value& record) {
    scrollToLastRow(false);
    feedback_.post(record);
    long rows = static_cast<long>(topicAndReplies().size());
    if (rows > 0) currentIndexPath_ = NSIndexPath::indexPathForRow(rows - 1, 0);
    scrollToLastRow(false);
}

void ZBFeedbackViewController::sendPicture(const std::shared_ptr<UIImage>& picture) {
    if (picture) feedback_.post(Value::emptyDictionary(), picture);
}

void ZBFeedbackViewController::presentPhotoLibrary() {
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    auto picked = [weakSelf](std::shared_ptr<UIImage> picture) {
        if (auto screen = weakSelf.lock()) screen->sendPicture(picture);
    };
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
    if (error && error->code == -1009) {
        auto alert = UIAlertController::alertControllerWithTitle(error->localizedDescription(), std::nullopt,
                                                                 UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle(localized("OK"), UIAlertActionStyle::Cancel));
        presentViewController(alert, true);
    }
    contactCopy_.set("is_failed", feedback_.userInfo()["is_failed"].boolValue());
    updateContactLine();
    if (currentIndexPath_) mTableView()->reloadData();
    feedback_.reload();
}

void ZBFeedbackViewController::getFinishedWithError(const std::optional<NSError>&) {
    mTableView()->reloadData();
    scrollToLastRow(true);
}

// ---- Contact information.

void ZBFeedbackViewController::updateContactLine() {
    std::string line = localized("QQ: %@ Phone: %@ \nEmail: %@ Other: %@");
    for (const char* key : kContactKeys) {
        auto at = line.find("%@");
        if (at == std::string::npos) break;
        line.replace(at, 2, contactCopy_["contact"][key].stringValue());
    }
    infoLabel()->setText(line);
    // A failed upload shows in the accent colour, a delivered one in the body colour.
    infoLabel()->setTextColor(contactCopy_["is_failed"].boolValue() ? accent()
                                                                    : UIColor::colorWithRGB(78, 63, 60));
}

void ZBFeedbackViewController::sectionTapped() {
    setIsEditMode(true);
}

void ZBFeedbackViewController::setContactChoice(long choice) {
    if (inputMode_ == InputMode::Contact) keepContactField();
    contactChoice_ = choice;
    showContactField();
}

void ZBFeedbackViewController::keepContactField() {
    Value contact = contactCopy_["contact"];
    contact.set(kContactKeys[contactChoice_], inputTextField()->text());
    contactCopy_.set("contact", contact);
}

void ZBFeedbackViewController::showContactField() {
    inputTextField()->setText(contactCopy_["contact"][kContactKeys[contactChoice_]].stringValue());
    inputTextField()->setPlaceholder(localized(kContactPlaceholders[contactChoice_]));
    inputTextField()->setKeyboardType(
        contactChoice_ <= 1 ? UIKeyboardType::NumberPad
                            : (contactChoice_ == 2 ? UIKeyboardType::EmailAddress : UIKeyboardType::Default));
}

void ZBFeedbackViewController::setIsEditMode(bool editing) {
    if (editing) {
        if (inputMode_ == InputMode::Voice) voiceButtonPressed();
        inputMode_ = InputMode::Contact;
        showContactField();
        updateInputButtons();
        layoutInputBar();
        inputTextField()->becomeFirstResponder();
    } else {
        if (inputMode_ == InputMode::Contact) keepContactField();
        inputMode_ = InputMode::Text;
        inputTextField()->setKeyboardType(UIKeyboardType::Default);
        inputTextField()->setPlaceholder(localized("Feedback"));
        inputTextField()->resignFirstResponder();
        updateInputButtons();
        layoutInputBar();
    }
}

void ZBFeedbackViewController::leftButtonPressed() {
    if (inputMode_ != InputMode::Contact) return;
    inputMode_ = InputMode::Text;
    inputTextField()->setText("");
    inputTextField()->setKeyboardType(UIKeyboardType::Default);
    inputTextField()->setPlaceholder(localized("Feedback"));
    inputTextField()->resignFirstResponder();
    contactCopy_ = feedback_.userInfo();
    updateInputButtons();
    layoutInputBar();
}

// ---- Pictures.

void ZBFeedbackViewController::thumbButtonPressed(long row) {
    view()->endEditing(true);
    const auto& records = topicAndReplies();
    if (row < 0 || row >= static_cast<long>(records.size())) return;
    auto picture = feedback_.pictureWithId(records[row]["pic_id"].stringValue());
    if (!picture) return;
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    auto fullScreen = UIImageView::create(picture);
    fullScreen->setFrame(window->bounds());
    fullScreen->setBackgroundColor(UIColor::blackColor());
    fullScreen->setContentMode(UIViewContentMode::ScaleAspectFit);
    fullScreen->setUserInteractionEnabled(true);
    std::weak_ptr<UIView> weakView = fullScreen;
    fullScreen->addGestureRecognizer(UITapGestureRecognizer::create([weakView](UIGestureRecognizer&) {
        if (auto shown = weakView.lock()) shown->removeFromSuperview();
    }));
    window->addSubview(fullScreen);
}

// ---- Voice.

void ZBFeedbackViewController::voiceButtonPressed() {
    if (inputMode_ == InputMode::Voice) {
        inputMode_ = InputMode::Text;
        updateInputButtons();
        inputTextField()->becomeFirstResponder();
        return;
    }
    inputMode_ = InputMode::Voice;
    inputTextField()->setText("");
    inputTextField()->resignFirstResponder();
    updateInputButtons();
    if (feedback_.audioEnabled()) {
        AVAudioSession::sharedInstance().requestRecordPermission(
            [](bool) { NSUserDefaults::standardUserDefaults().setBool(true, kAudioAuthKey); });
    }
}

void ZBFeedbackViewController::recordButtonTouchDownAction() {
    feedback_.recorder()->setDelegate(self());
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    AVAudioSession::sharedInstance().requestRecordPermission([weakSelf](bool granted) {
        auto screen = weakSelf.lock();
        if (!screen) return;
        if (!granted) {
            auto alert = UIAlertController::alertControllerWithTitle(
                localized("Permission denied"),
                localized("Setting Permission for recording in Settings -> Privacy -> Microphone"),
                UIAlertControllerStyle::Alert);
            alert->addAction(UIAlertAction::actionWithTitle(localized("OK"), UIAlertActionStyle::Cancel));
            screen->presentViewController(alert, true);
            return;
        }
        screen->startRecordWithSender();
    });
}

void ZBFeedbackViewController::startRecordWithSender() {
    stopPlayback();
    recordButton()->setTitle(localized("Release to stop"), UIControlStateNormal);
    recordButton()->setBackgroundColor(UIColor::colorWithRGB(219, 219, 219));
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    DispatchQueue::main()->async([weakSelf] {
        if (auto screen = weakSelf.lock()) screen->showRecordView();
    });
    feedback_.recorder()->startRecording();
}

void ZBFeedbackViewController::recordButtonDragExitAction() {
    showCancelView();
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
}

void ZBFeedbackViewController::recordButtonDragEnterAction() {
    showRecordView();
}

void ZBFeedbackViewController::recordButtonTouchUpOutside() {
    recordButton()->setBackgroundColor(nullptr);
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
    feedback_.recorder()->cancelRecording();
    hideRecordView();
}

void ZBFeedbackViewController::recordButtonTouchUpInside() {
    recordButton()->setBackgroundColor(nullptr);
    auto recorder = feedback_.recorder();
    if (!recorder->isRecording()) return;
    recordButton()->setTitle(localized("Hold to speak"), UIControlStateNormal);
    recorder->stopRecording();
    if (recorder->duration() < FeedbackRecorder::kMinimumDuration) {
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        DispatchQueue::main()->async([weakSelf] {
            if (auto screen = weakSelf.lock()) screen->showWarningView();
        });
    } else {
        hideRecordView();
    }
    if (recorder->audioData()) sendData(Value::emptyDictionary());
}

void ZBFeedbackViewController::updateDuration(double seconds) {
    double remaining = kMaximumRecording - seconds;
    if (remaining >= 0 && remaining <= 10) showCountInfo(static_cast<int>(remaining));
    if (remaining <= 0) recordButtonTouchUpInside();
}

void ZBFeedbackViewController::showRecordView() {
    radialLabel()->setText(localized("Swipe up to cancel"));
    radialView()->setHidden(false);
}

void ZBFeedbackViewController::showCancelView() {
    radialLabel()->setText(localized("Release to cancel"));
}

void ZBFeedbackViewController::showWarningView() {
    radialLabel()->setText(localized("Too short!"));
    radialView()->setHidden(false);
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    DispatchQueue::main()->after(0.8, [weakSelf] {
        if (auto screen = weakSelf.lock()) screen->hideRecordView();
    });
}

void ZBFeedbackViewController::showCountInfo(int seconds) {
    radialLabel()->setText(std::to_string(seconds) + "\n限时倒数");
}

void ZBFeedbackViewController::hideRecordView() {
    radialView()->setHidden(true);
}

void ZBFeedbackViewController::playRecordButtonPressed(long row) {
    const auto& records = topicAndReplies();
    if (row < 0 || row >= static_cast<long>(records.size())) return;
    std::string replyId = records[row]["reply_id"].stringValue();
    auto recorder = feedback_.recorder();
    recorder->setDelegate(self());
    if (recorder->isPlaying()) {
        bool same = replyId == recorder->currentReplyId();
        stopPlayback();
        if (same) return;
    }
    startPlaybackWithSender(row);
}

void ZBFeedbackViewController::startPlaybackWithSender(long row) {
    std::string replyId = topicAndReplies()[row]["reply_id"].stringValue();
    if (!feedback_.recorder()->startPlayback(replyId)) return;
    auto cell = std::dynamic_pointer_cast<FeedbackMessageCell>(
        mTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    animatedPlayButton_ = cell ? cell->play : nullptr;
    playRecordButtonAnimationIndex_ = 0;
    stopAnimationTimer();
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    playRecordButtonAnimationTimer_ =
        NSTimer::scheduledTimerWithTimeInterval(0.3333, true, [weakSelf](NSTimer&) {
            if (auto screen = weakSelf.lock()) screen->playRecordButtonAnimationAction();
        });
    playRecordButtonAnimationTimer_->fire();
}

void ZBFeedbackViewController::playRecordButtonAnimationAction() {
    if (auto button = animatedPlayButton_.lock())
        button->setImage(
            UIImage::imageNamed("feedback_play_" + std::to_string(playRecordButtonAnimationIndex_ % 3 + 1)),
            UIControlStateNormal);
    ++playRecordButtonAnimationIndex_;
}

void ZBFeedbackViewController::stopAnimationTimer() {
    if (!playRecordButtonAnimationTimer_) return;
    if (auto button = animatedPlayButton_.lock())
        button->setImage(UIImage::imageNamed("feedback_play_default"), UIControlStateNormal);
    playRecordButtonAnimationTimer_->invalidate();
    playRecordButtonAnimationTimer_.reset();
}

void ZBFeedbackViewController::stopPlayback() {
    feedback_.recorder()->stopPlayback();
    stopAnimationTimer();
}

void ZBFeedbackViewController::audioPlayerDidFinishPlaying() {
    stopAnimationTimer();
}

void ZBFeedbackViewController::stopRecordAndPlayback() {
    stopPlayback();
    recordButtonTouchUpOutside();
}
