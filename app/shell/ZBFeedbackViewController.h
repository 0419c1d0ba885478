#pragma once
// ZBFeedbackViewController: "产品建议", the running conversation between the student and the product's
// staff, kept by the shared feedback client. The student sends text, pictures from the saved photos and
// voice messages (hold to speak, 1 s to 60 s); each own message shows at once, failed ones in red and
// offering "Send again?"; replies arrive with the fetches (on opening, on every appearance and after
// every post). The list's header shows the contact information (QQ, phone, e-mail, other), in the accent
// colour when its last upload failed, and lets the student edit it. English texts are keys of the
// feedback string table, shown as they stand when the table lacks them. When the conversation cannot be
// stored (a full disk) the screen says so once in a toast; the client keeps trying to store it.
//
// Threading: main thread only; the client and its recorder call back on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "FeedbackClient.h"
#include "FeedbackRecorder.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITextField.h"
#include "ZBInputLimit.h"
#include "ZBViewController.h"

class ZBFeedbackViewController : public ZBViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public FeedbackDataDelegate,
                                 public FeedbackRecorderDelegate,
                                 public UITextFieldDelegate {
public:
    // The input bar's modes.
    enum class InputMode { Text, Voice, Contact };

    // init: the title and the shared client.
    ZBFeedbackViewController();
    explicit ZBFeedbackViewController(FeedbackClient& client);
    ~ZBFeedbackViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void refreshData();
    void setTitleColor(std::shared_ptr<UIColor> color) { titleColor_ = std::move(color); }
    const std::shared_ptr<UIColor>& titleColor() const { return titleColor_; }

    FeedbackClient& feedback() { return feedback_; }
    const std::vector<Value>& topicAndReplies() const { return feedback_.topicAndReplies(); }

    // The client's callbacks.
    void getFinishedWithError(const std::optional<NSError>& error) override;
    void postFinishedWithError(const std::optional<NSError>& error) override;
    void stopRecordAndPlayback() override;
    void conversationNotSaved() override;
    static constexpr const char* conversationNotSavedToast = "反馈记录无法保存，退出后新消息不会保留";
    // The recorder's callbacks.
    void updateDuration(double seconds) override;
    void audioPlayerDidFinishPlaying() override;

    // User actions.
    void sendButtonPressed();
    void leftButtonPressed();
    // Escape while the contact is edited cancels the editing, as the editor's own cancel button does.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return inputMode_ == InputMode::Contact; }
    void voiceButtonPressed();
    void presentPhotoLibrary();
    void sectionTapped();
    void thumbButtonPressed(long row);
    void playRecordButtonPressed(long row);
    void recordButtonTouchDownAction();
    void recordButtonDragExitAction();
    void recordButtonDragEnterAction();
    void recordButtonTouchUpOutside();
    void recordButtonTouchUpInside();
    void startRecordWithSender();
    void startPlaybackWithSender(long row);
    void stopPlayback();
    void playRecordButtonAnimationAction();
    // Sends a record (`sendData:`).
    void sendData(const Value& record);
    // The saved-photos picker: shows itself over the screen and answers the picked picture (nullptr when
    // cancelled). None is set until the app has a photo picker; "+" then does nothing.
    using PhotoPicker =
        std::function<void(UIViewController& presenter, std::function<void(std::shared_ptr<UIImage>)>)>;
    static PhotoPicker& photoPicker();
    // A picked picture (the photo picker's answer).
    void sendPicture(const std::shared_ptr<UIImage>& picture);

    // Overlay states.
    void showRecordView();
    void showCancelView();
    void showWarningView();
    void showCountInfo(int seconds);
    void hideRecordView();

    // Views.
    const std::shared_ptr<UIView>& feedbackView();
    const std::shared_ptr<UITableView>& mTableView();
    const std::shared_ptr<UIView>& inputToolBar();
    const std::shared_ptr<UITextField>& inputTextField();
    const std::shared_ptr<UIButton>& sendButton();
    const std::shared_ptr<UIButton>& plusButton();
    const std::shared_ptr<UIButton>& voiceButton();
    const std::shared_ptr<UIButton>& recordButton();
    const std::shared_ptr<UIView>& infoView();
    const std::shared_ptr<UILabel>& infoLabel();
    const std::shared_ptr<UIButton>& infoButton();
    const std::shared_ptr<UIView>& radialView();
    const std::shared_ptr<UILabel>& radialLabel();
    InputMode inputMode() const { return inputMode_; }
    // The contact copy the editor writes into ({"contact": {...}, "is_failed": bool}).
    const Value& contactCopy() const { return contactCopy_; }
    // The editor's choice (0 QQ, 1 phone, 2 e-mail, 3 other) and its buttons.
    long contactChoice() const { return contactChoice_; }
    void setContactChoice(long choice);
    const std::vector<std::shared_ptr<UIButton>>& contactChoiceButtons();
    std::optional<NSIndexPath> currentIndexPath() const { return currentIndexPath_; }

    // The string table: the text shown for a key (the key itself when the table lacks it).
    static std::string localized(const std::string& key);
    // The longest message, in UTF-16 units: the text input takes no more, and no more can be sent.
    static constexpr std::size_t kMaxTextLength = 2000;
    // Whether a text can be sent: 1 to 2000 UTF-16 units once spaces and line breaks are trimmed.
    static bool isSendableText(const std::string& text);
    // A message goes in as far as it can be sent, told by a toast; the contact's fields take any text.
    bool shouldChangeCharactersInRange(UITextField& field, long location, long length,
                                       const std::string& replacement) override;
    // The text sent: spaces and tabs trimmed at both ends (line breaks stay).
    static std::string contentOfText(const std::string& text);
    // The time of a record ("created_at" in ms) seen at `now` (seconds since 1970).
    static std::string timeText(double createdAtMilliseconds, double now);
    // The row height of a record in a list `width` wide.
    static CGFloat heightForRecord(const Value& record, CGFloat width);

    long numberOfRowsInSection(UITableView&, long) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 40; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long) override { return infoView(); }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(UIScrollView&) override;

private:
    void setIsEditMode(bool editing);
    // The contact editor: the typed text kept in the copy under the current choice; the choice's field shown.
    void keepContactField();
    void showContactField();
    void updateContactLine();
    void updateInputButtons();
    void scrollToLastRow(bool animated);
    void layoutInputBar();
    void stopAnimationTimer();
    std::shared_ptr<ZBFeedbackViewController> self();

    FeedbackClient& feedback_;
    std::shared_ptr<UIColor> titleColor_;
    std::shared_ptr<UIView> feedbackView_, inputToolBar_, infoView_, radialView_;
    std::shared_ptr<UITableView> mTableView_;
    std::shared_ptr<UITextField> inputTextField_;
    std::shared_ptr<UIButton> sendButton_, plusButton_, voiceButton_, recordButton_, infoButton_;
    std::shared_ptr<UILabel> infoLabel_, radialLabel_;
    std::vector<std::shared_ptr<UIButton>> contactChoiceButtons_;
    InputMode inputMode_ = InputMode::Text;
    Value contactCopy_;
    long contactChoice_ = 0;
    std::optional<NSIndexPath> currentIndexPath_;
    std::shared_ptr<NSTimer> playRecordButtonAnimationTimer_;
    std::weak_ptr<UIButton> animatedPlayButton_;
    unsigned long playRecordButtonAnimationIndex_ = 0;
    CGFloat keyboardHeight_ = 0;
    ZBInputLimit messageLimit_{kMaxTextLength, "", ZBInputLimit::Unit::Utf16};
};
