/*
 * Builds and runs the bar under the conversation, where a message is typed, a voice recording is
 * started or the contact details are edited. inputMode_ (Text, Voice or Contact) decides what the
 * bar shows: updateInputButtons picks the visible controls and layoutInputBar the height, so a new
 * mode is set first and these are called after it. The contact editor works on contactCopy_;
 * sending hands it to feedback_, cancelling reads it back from there. The views are made on first
 * use by their accessors, which the other methods go through.
 */
#include <algorithm>
#include <cmath>
#include <ctime>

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
#include "ZBFeedbackViewController.h"
#include "ZBPalette.h"

// The feedback screen's input bar: text input, send and "+" buttons, the voice toggle, the contact
// editor and the bar's height and place.
using namespace feedback_screen;

// Has to run again when keyboardHeight_ or the bar's height changes. Only Contact is 88 high; Text
// and Voice share 44, so switching between those two needs no new layout.
void ZBFeedbackViewController::layoutInputBar() {
    CGRect area = feedbackView()->bounds();
    CGFloat barHeight = inputMode_ == InputMode::Contact ? kEditBarHeight : kBarHeight;
    inputToolBar()->setFrame(
        CGRectMake(0, area.size.height - keyboardHeight_ - barHeight, area.size.width, barHeight));
    static_cast<UIView&>(*mTableView())
        .setFrame(CGRectMake(0, 0, area.size.width, area.size.height - barHeight));
    // The table's frame leaves out the bar but not the keyboard, which is made up for in the
    // bottom inset: with a 216 point keyboard, Text gives 216 + 44 + 10 - 44 = 226, and without
    // one 10. The other three insets stay as they were.
    UIEdgeInsets insets = mTableView()->contentInset();
    insets.bottom =
        keyboardHeight_ > 0 ? keyboardHeight_ + barHeight + 10 - kBarHeight : barHeight + 10 - kBarHeight;
    mTableView()->setContentInset(insets);
    radialView()->setFrame(CGRectMake((area.size.width - 150) / 2, (area.size.height - 150) / 2, 150, 150));
    CGFloat top = inputMode_ == InputMode::Contact ? kBarHeight : 0;
    CGFloat width = area.size.width;
    for (std::size_t i = 0; i < contactChoiceButtons().size(); ++i) {
        // At a width of 320 each choice is 78 wide, starting at 4, 82, 160 and 238 and ending 4
        // short of the right edge.
        contactChoiceButtons()[i]->setFrame(CGRectMake(4 + i * (width - 8) / 4, 4, (width - 8) / 4, 36));
        contactChoiceButtons()[i]->setHidden(inputMode_ != InputMode::Contact);
    }
    voiceButton()->setFrame(CGRectMake(4, top + 4, 56, 36));
    inputTextField()->setFrame(CGRectMake(64, top + 4, width - 64 - 64, 36));
    // The record button lies on the text field, and plus lies on send; updateInputButtons lets at
    // most one of each pair show.
    recordButton()->setFrame(CGRectMake(64, top + 4, width - 64 - 64, 36));
    sendButton()->setFrame(CGRectMake(width - 60, top + 4, 56, 36));
    plusButton()->setFrame(CGRectMake(width - 60, top + 4, 56, 36));
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::inputToolBar() {
    if (!inputToolBar_) {
        inputToolBar_ = UIView::create();
        inputToolBar_->setBackgroundColor(ZBPalette::toolbarGrey());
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
        inputTextField_->setDelegate(weakSelf);
        inputTextField_->addTarget(
            [weakSelf](UIControl&) {
                if (auto screen = weakSelf.lock()) screen->updateInputButtons();
            },
            UIControlEventEditingChanged, this);
    }
    return inputTextField_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::sendButton() {
    if (!sendButton_) {
        sendButton_ = barButton(localized("Send"));
        addWeakTarget(sendButton_, weakSelfOf(this),
                      [](ZBFeedbackViewController& s) { s.sendButtonPressed(); });
    }
    return sendButton_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::plusButton() {
    if (!plusButton_) {
        plusButton_ = barButton("+");
        addWeakTarget(plusButton_, weakSelfOf(this),
                      [](ZBFeedbackViewController& s) { s.presentPhotoLibrary(); });
    }
    return plusButton_;
}

const std::shared_ptr<UIButton>& ZBFeedbackViewController::voiceButton() {
    if (!voiceButton_) {
        voiceButton_ = barButton("语音");
        voiceButton_->setAccessibilityIdentifier("voiceButton");
        // The button toggles text and voice, but in Contact it reads Cancel, so the same press
        // must drop the contact edit instead.
        addWeakTarget(voiceButton_, weakSelfOf(this), [](ZBFeedbackViewController& s) {
            if (s.inputMode() == InputMode::Contact)
                s.leftButtonPressed();
            else
                s.voiceButtonPressed();
        });
    }
    return voiceButton_;
}

const std::vector<std::shared_ptr<UIButton>>& ZBFeedbackViewController::contactChoiceButtons() {
    if (contactChoiceButtons_.empty()) {
        // The index is the button's tag, the choice it sets and the position in kContactKeys,
        // kContactChoices and kContactPlaceholders, so those arrays must keep one order.
        for (long i = 0; i < 4; ++i) {
            auto button = barButton(localized(kContactChoices[i]));
            button->setTag(i);
            addWeakTarget(button, weakSelfOf(this),
                          [i](ZBFeedbackViewController& s) { s.setContactChoice(i); });
            contactChoiceButtons_.push_back(button);
        }
    }
    return contactChoiceButtons_;
}

// Outside Voice exactly one of send and plus shows: send in Contact, even with an empty field, or
// for sendable text, plus otherwise. Voice hides both.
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
        // Leaving the editor comes first because it stores the field's text in contactCopy_;
        // clearing the field earlier would store an empty value.
        setIsEditMode(false);
        updateContactLine();
        inputTextField()->setText("");
        // The emptied bar offers "+" again, not the send button the contact's text left shown.
        updateInputButtons();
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

void ZBFeedbackViewController::updateContactLine() {
    std::string line = localized("QQ: %@ Phone: %@ \nEmail: %@ Other: %@");
    // Placeholders are filled from left to right in the order of kContactKeys; a translation with
    // fewer of them ends the loop early.
    for (const char* key : kContactKeys) {
        auto at = line.find("%@");
        if (at == std::string::npos) break;
        line.replace(at, 2, contactCopy_["contact"][key].stringValue());
    }
    infoLabel()->setText(line);
    // Both lines show: the label is at least as high as its wrapped text, but never reaches past the
    // header onto the list; a longer contact is cut with an ellipsis at the header's bottom.
    CGRect frame = infoLabel()->frame();
    // With the label at y 4 there is room for 36: a text 33.4 high gets 34, one of 20 gets 30 and
    // one of 51 gets 36.
    const CGFloat room = kContactHeaderHeight - frame.origin.y;
    frame.size.height = std::min(
        room, std::max<CGFloat>(30, std::ceil(infoLabel()->sizeThatFits({frame.size.width, 1000}).height)));
    infoLabel()->setFrame(frame);
    // A failed upload shows in the accent colour, a delivered one in the body colour.
    infoLabel()->setTextColor(contactCopy_["is_failed"].boolValue() ? accent() : ZBPalette::textTitle());
}

void ZBFeedbackViewController::sectionTapped() {
    setIsEditMode(true);
}

void ZBFeedbackViewController::setContactChoice(long choice) {
    // The old choice's text is stored before contactChoice_ moves on, or it would land under the
    // new key. Outside Contact the field holds a message and is not stored.
    if (inputMode_ == InputMode::Contact) keepContactField();
    contactChoice_ = choice;
    showContactField();
}

// Replaces one key of the contact entry and writes the entry back, leaving the other three.
// feedback_ hears of it only when sendButtonPressed passes contactCopy_ on.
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
        // Voice is left through its own toggle, which shows the text field again before the editor
        // fills it.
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

bool ZBFeedbackViewController::accessibilityPerformEscape() {
    if (inputMode_ != InputMode::Contact) return false;
    leftButtonPressed();
    return true;
}

// Cancels without setIsEditMode(false), which would store the field's text; contactCopy_ is
// reloaded from feedback_ instead, dropping the edits made under the other choices too.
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
