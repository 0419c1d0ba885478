// The feedback screen: text, picture and voice messages, resending a failed one, replies from the
// staff, the contact header, and the voice recording limits (1 s minimum, 60 s maximum).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "AVAudioSession.h"
#include "DemoFeedbackRoutes.h"
#include "LayoutLint.h"
#include "MBProgressHUD.h"
#include "MeScreensTestSupport.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "QPPhotoManagerController.h"
#include "UIApplication.h"
#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "WindowInputCommands.h"
#include "WriteRetry.h"
#include "ZBEnvManager.h"
#include "ZBFeedbackViewController.h"
#include "ZBPalette.h"
#include "ZBServiceClients.h"

namespace {

class FeedbackScreenTest : public MeScreenTest {
protected:
    void SetUp() override {
        MeScreenTest::SetUp();
        client_ = std::make_unique<FeedbackClient>(container_ + "/Library/FeedbackTest");
        AVAudioSession::sharedInstance().reset();
        AVAudioSession::sharedInstance().setPermissionAnswer(true);
        screen_ = std::make_shared<ZBFeedbackViewController>(*client_);
        root_ = std::make_shared<ZBViewController>();
        navigation_ = showRoot(root_);
        navigation_->pushViewController(screen_, false);
        driver_.settle();
    }
    void TearDown() override {
        navigation_.reset();
        screen_.reset();
        setRootViewController(window_, nullptr);
        MeScreenTest::TearDown();
        client_.reset();
    }
    const std::vector<Value>& records() { return client_->topicAndReplies(); }
    std::shared_ptr<UITableViewCell> cellAt(long row) {
        screen_->mTableView()->layoutIfNeeded();
        return screen_->mTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    }
    void typeAndSend(const std::string& text) {
        screen_->inputTextField()->becomeFirstResponder();
        screen_->inputTextField()->setText(text);
        screen_->inputTextField()->sendActionsForControlEvents(UIControlEventEditingChanged);
        driver_.settle();
        ASSERT_TRUE(driver_.tapText("发送"));
        driver_.settle();
    }
    // Holds the record button for `seconds` of the run-loop clock, then lets go on it.
    void holdRecordButton(double seconds, bool releaseInside = true) {
        auto button = screen_->recordButton();
        button->sendActionsForControlEvents(UIControlEventTouchDown);
        driver_.settle();
        advance(seconds);
        button->sendActionsForControlEvents(releaseInside ? UIControlEventTouchUpInside
                                                          : UIControlEventTouchUpOutside);
        driver_.settle();
    }

    std::unique_ptr<FeedbackClient> client_;
    std::shared_ptr<ZBFeedbackViewController> screen_;
    std::shared_ptr<ZBViewController> root_;
    std::shared_ptr<ZBNavigationController> navigation_;
};

TEST_F(FeedbackScreenTest, TextIsSentTrimmedAndListedWithItsTime) {
    EXPECT_EQ(screen_->titleLabel()->text(), "产品建议");
    EXPECT_FALSE(driver_.isVisible(*screen_->sendButton()));  // nothing typed: "+" instead
    EXPECT_TRUE(driver_.isVisible(*screen_->plusButton()));
    typeAndSend(" 你好\n");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]["content"].string(), "你好\n");
    EXPECT_EQ(screen_->inputTextField()->text(), "");
    EXPECT_TRUE(driver_.findViewWithText("你好\n"));
    EXPECT_TRUE(driver_.findViewWithText("刚刚"));
    advance(0.1);
    EXPECT_FALSE(records()[0]["is_failed"].boolValue());
}

// Each message carries its own mark, the student's on the right in teal: the marks of messages sent one
// after another stay apart rather than running together down the list.
TEST_F(FeedbackScreenTest, OwnMessagesCarryMarksOfTheirOwn) {
    typeAndSend("第一条");
    typeAndSend("第二条");
    advance(0.1);
    auto marks = driver_.findViews([](UIView& view) {
        return view.backgroundColor() && *view.backgroundColor() == *ZBPalette::ownMessageTeal();
    });
    ASSERT_EQ(marks.size(), 2u);
    std::vector<CGRect> frames;
    for (const auto& mark : marks) frames.push_back(mark->convertRectToScreen(mark->bounds()));
    std::sort(frames.begin(), frames.end(), [](CGRect a, CGRect b) { return a.origin.y < b.origin.y; });
    const CGRect list = screen_->mTableView()->convertRectToScreen(screen_->mTableView()->bounds());
    EXPECT_GE(CGRectGetMaxX(frames[0]), CGRectGetMaxX(list) - 1) << "on the right";
    EXPECT_LT(CGRectGetMaxY(frames[0]), CGRectGetMinY(frames[1])) << "two marks, not one bar";
    for (const char* text : {"第一条", "第二条"}) {
        auto label = driver_.findViewWithText(text);
        ASSERT_TRUE(label);
        const CGRect shown = label->convertRectToScreen(label->bounds());
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                [&](CGRect mark) {
                                    return CGRectGetMinY(mark) <= CGRectGetMinY(shown) &&
                                           CGRectGetMaxY(mark) >= CGRectGetMaxY(shown);
                                }))
            << text << " has its mark beside it";
    }
}

// A message pasted past what can be sent goes in as far as it can be sent, says so once, and the send
// button stays.
TEST_F(FeedbackScreenTest, AMessagePastTheLimitTakesWhatCanBeSent) {
    auto toasts = [&] {
        long count = 0;
        for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
            if (hud->detailsLabelText() == "最多输入2000个字") ++count;
        return count;
    };
    std::string paste, kept;
    for (int i = 0; i < 2500; ++i) paste += "建";
    for (int i = 0; i < 2000; ++i) kept += "建";
    ASSERT_TRUE(driver_.tap(screen_->inputTextField()));
    ASSERT_TRUE(WindowInputCommands::paste(paste));
    driver_.settle();
    EXPECT_EQ(screen_->inputTextField()->text(), kept);
    EXPECT_EQ(toasts(), 1);
    EXPECT_TRUE(driver_.isVisible(*screen_->sendButton()));
    advance(3);  // the toast goes
    ASSERT_TRUE(driver_.tapText("发送"));
    driver_.settle();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]["content"].string(), kept);
}

// A message sent while storage is full shows as sent; the person is told once that the conversation cannot
// be kept, however many messages and retries follow. Once space returns, the stored conversation holds
// them without anything else being saved.
TEST_F(FeedbackScreenTest, AConversationStorageCannotTakeIsToldOnceAndStoredWhenSpaceReturns) {
    struct FullStorage {
        FullStorage() { NSFileManager::setWriteFailureForTesting(0); }
        ~FullStorage() { NSFileManager::setWriteFailureForTesting(-1); }
    };
    // The toasts with the notice seen over `seconds` of the clock (each one is a view of its own).
    auto toastsOver = [&](double seconds) {
        std::vector<std::shared_ptr<MBProgressHUD>> seen;
        for (double passed = 0; passed < seconds; passed += 0.5) {
            for (auto& hud : driver_.findViewsOfClass<MBProgressHUD>())
                if (hud->detailsLabelText() == ZBFeedbackViewController::conversationNotSavedToast &&
                    std::find(seen.begin(), seen.end(), hud) == seen.end())
                    seen.push_back(hud);
            advance(0.5);
        }
        return seen.size();
    };
    auto stored = [&] {
        std::vector<std::string> texts;
        const FeedbackClient reopened(container_ + "/Library/FeedbackTest");
        for (const auto& record : reopened.topicAndReplies()) texts.push_back(record["content"].string());
        return texts;
    };
    {
        FullStorage full;
        typeAndSend("存储满了");
        EXPECT_TRUE(driver_.findViewWithText("存储满了"));
        EXPECT_TRUE(driver_.findViewWithText("刚刚"));
        EXPECT_EQ(toastsOver(5), 1u);
        typeAndSend("还是满的");
        EXPECT_EQ(toastsOver(2 * WriteRetry::longestDelay), 0u) << "told once";
        EXPECT_TRUE(stored().empty());
        EXPECT_FALSE(records().back()["is_failed"].boolValue()) << "posted all the same";
    }
    advance(WriteRetry::longestDelay);
    EXPECT_EQ(stored(), (std::vector<std::string>{"存储满了", "还是满的"}));
    EXPECT_EQ(toastsOver(1), 0u);
}

// Every text of the screen is Chinese, as on every other screen: in the text, voice and contact modes,
// the placeholders included ("QQ" is the service's own name).
TEST_F(FeedbackScreenTest, EveryTextIsChinese) {
    typeAndSend("你好");
    auto english = [](std::string text) {
        for (auto at = text.find("QQ"); at != std::string::npos; at = text.find("QQ")) text.erase(at, 2);
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    auto check = [&](const std::string& mode) {
        SCOPED_TRACE(mode);
        for (const auto& shown : driver_.visibleTexts()) EXPECT_FALSE(english(shown.text)) << shown.text;
        EXPECT_FALSE(english(screen_->inputTextField()->placeholder()))
            << screen_->inputTextField()->placeholder();
    };
    check("text");
    screen_->sectionTapped();
    driver_.settle();
    for (long choice = 0; choice < 4; ++choice) {
        screen_->setContactChoice(choice);
        driver_.settle();
        check("contact " + std::to_string(choice));
    }
    screen_->leftButtonPressed();
    driver_.settle();
    screen_->voiceButtonPressed();
    driver_.settle();
    check("voice");
}

// The input bar rides on the keyboard: on a phone's on-screen keyboard when there is one, and at the
// bottom when the keys are the computer's own (nothing covers the screen then, so no blank band opens
// under the bar while typing).
TEST_F(FeedbackScreenTest, InputBarRidesOnTheKeyboard) {
    for (const double keyboard : {0.0, 216.0}) {
        SCOPED_TRACE("keyboard height " + std::to_string(keyboard));
        UIApplication::sharedApplication().setKeyboardHeightForTesting(keyboard);
        const CGFloat area = screen_->feedbackView()->bounds().size.height;
        EXPECT_EQ(CGRectGetMaxY(screen_->inputToolBar()->frame()), area);
        screen_->inputTextField()->becomeFirstResponder();
        driver_.settle();
        ASSERT_TRUE(UIKeyboard::isVisible());
        EXPECT_EQ(UIKeyboard::frame().size.height, keyboard);
        EXPECT_EQ(CGRectGetMaxY(screen_->inputToolBar()->frame()), area - keyboard);
        // Typing keeps it there, on the keyboard's top edge in the window too.
        for (const char* text : {"你", "好", "吗"}) {
            ASSERT_TRUE(driver_.typeText(text));
            driver_.settle();
            EXPECT_EQ(CGRectGetMaxY(screen_->inputToolBar()->frame()), area - keyboard);
            const CGRect shown =
                screen_->inputToolBar()->convertRectToScreen(screen_->inputToolBar()->bounds());
            EXPECT_EQ(CGRectGetMaxY(shown), UIKeyboard::frame().origin.y);
        }
        screen_->view()->endEditing(true);
        driver_.settle();
        EXPECT_EQ(CGRectGetMaxY(screen_->inputToolBar()->frame()), area);
    }
}

// The layout lint finds nothing on the screen in each of its input modes, with and without the keyboard,
// nor on the photo picker "+" opens over it.
TEST_F(FeedbackScreenTest, NoLayoutFindingsInAnyModeNorUnderThePicker) {
    client_->updateUserInfo(
        Value{{"contact", Value{{"qq", "12345"}, {"phone", ""}, {"email", "a@example.com"}, {"plain", ""}}}});
    typeAndSend("你好");
    struct {
        const char* state;
        std::function<void()> enter;
    } cases[] = {
        {"at rest", [] {}},
        {"typing",
         [&] {
             screen_->inputTextField()->becomeFirstResponder();
             driver_.typeText("数学很好");
         }},
        {"contact editing", [&] { screen_->sectionTapped(); }},
        {"voice", [&] { screen_->voiceButtonPressed(); }},
        {"the picker over it",
         [&] {
             ASSERT_TRUE(driver_.tap(screen_->plusButton()));
             driver_.pass(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        navigation_->popViewControllerAnimated(false);
        navigation_->pushViewController(screen_, false);
        driver_.settle();
        c.enter();
        driver_.settle();
        for (const auto& finding : lintKeyWindow()) ADD_FAILURE() << finding.text();
        if (screen_->presentedViewController()) screen_->dismissViewControllerAnimated(false);
        if (screen_->inputMode() == ZBFeedbackViewController::InputMode::Contact)
            screen_->leftButtonPressed();
        if (screen_->inputMode() == ZBFeedbackViewController::InputMode::Voice) screen_->voiceButtonPressed();
        screen_->view()->endEditing(true);
        driver_.settle();
    }
}

TEST(FeedbackTexts, SendableLengthAndTrimming) {
    struct {
        std::string text;
        bool sendable;
    } cases[] = {{"", false},
                 {" \n \r\n", false},
                 {"a", true},
                 {std::string(2000, 'x'), true},
                 {std::string(2001, 'x'), false},
                 {"  " + std::string(2000, 'x') + "\n", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ZBFeedbackViewController::isSendableText(c.text), c.sendable) << c.text.size();
    EXPECT_EQ(ZBFeedbackViewController::contentOfText("\t word\n "), "word\n");
}

TEST(FeedbackTexts, TimeOfARecord) {
    const double now = 1.7e9;
    struct {
        double age;
        std::string text;
    } cases[] = {{59, "刚刚"},
                 {61 * 60, "1小时前"},
                 {5 * 60 + 3, "5分钟前"},
                 {30 * 3600, "昨天"},
                 {50 * 3600, "前天"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZBFeedbackViewController::timeText((now - c.age) * 1000, now), c.text) << c.age;
    std::string older = ZBFeedbackViewController::timeText((now - 80 * 3600) * 1000, now);
    EXPECT_EQ(older.size(), 5u);  // "MM-dd"
    EXPECT_EQ(older[2], '-');
}

TEST_F(FeedbackScreenTest, FailedMessageIsRedAndCanBeResent) {
    client_->setPostErrorForTesting(NSError::errorWithDomain("FeedbackService", 500));
    typeAndSend("第一条");
    advance(0.1);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records()[0]["is_failed"].boolValue());
    auto label = std::dynamic_pointer_cast<UILabel>(driver_.findViewWithText("第一条"));
    ASSERT_TRUE(label);
    EXPECT_EQ(*label->textColor(), *UIColor::redColor());

    client_->setPostErrorForTesting(std::nullopt);
    screen_->mTableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    driver_.settle();
    EXPECT_TRUE(driver_.findViewWithText("重新发送？"));
    ASSERT_TRUE(driver_.answerAlert("重新发送"));
    advance(0.1);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FALSE(records()[0]["is_failed"].boolValue());
    label = std::dynamic_pointer_cast<UILabel>(driver_.findViewWithText("第一条"));
    ASSERT_TRUE(label);
    EXPECT_EQ(*label->textColor(), *UIColor::blackColor());

    // A delivered message asks nothing.
    screen_->mTableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    driver_.settle();
    EXPECT_FALSE(driver_.findViewWithText("重新发送？"));
}

TEST_F(FeedbackScreenTest, OfflinePostShowsTheErrorAlert) {
    client_->setPostErrorForTesting(NSError::make("NSURLErrorDomain", -1009, "似乎已断开与互联网的连接。"));
    typeAndSend("离线");
    advance(0.1);
    EXPECT_TRUE(driver_.findViewWithText("似乎已断开与互联网的连接。"));
    EXPECT_TRUE(driver_.answerAlert("确定"));
}

TEST_F(FeedbackScreenTest, PictureMessageShowsItsThumbnail) {
    // "+" opens the photo picker over the screen.
    ASSERT_TRUE(driver_.tap(screen_->plusButton()));
    driver_.pass(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<QPPhotoManagerController>(screen_->presentedViewController()));
    screen_->dismissViewControllerAnimated(false);
    driver_.settle();

    screen_->sendPicture(imageWithColor(UIColor::blueColor(), CGSizeMake(40, 30)));
    advance(0.1);
    ASSERT_EQ(records().size(), 1u);
    ASSERT_TRUE(records()[0].contains("pic_id"));
    EXPECT_EQ(ZBFeedbackViewController::heightForRecord(records()[0], 375), 77);
    EXPECT_TRUE(client_->pictureWithId(records()[0]["pic_id"].stringValue()));
    auto row = cellAt(0);
    ASSERT_TRUE(row);
    auto thumbs = driver_.findViews([](UIView& v) {
        return dynamic_cast<UIButton*>(&v) && v.tag() == 0 && !v.isHidden() && v.frame().size.width == 49;
    });
    ASSERT_FALSE(thumbs.empty());

    // The thumbnail opens the picture over the whole window; Escape takes it away, as a tap does, and the
    // screen stays.
    const auto before = window_->subviews().size();
    ASSERT_TRUE(driver_.tap(thumbs.front()));
    ASSERT_EQ(window_->subviews().size(), before + 1);
    auto picture = window_->subviews().back();
    EXPECT_TRUE(std::dynamic_pointer_cast<UIImageView>(picture));
    EXPECT_TRUE(WindowInputCommands::goBack());
    driver_.settle();
    EXPECT_EQ(picture->superview(), nullptr);
    EXPECT_EQ(navigation_->topViewController(), screen_);
}

TEST_F(FeedbackScreenTest, ReplyFromTheStaffAppears) {
    // The fetch after a post brings the staff's reply in.
    client_->addReply("谢谢反馈，我们会尽快处理");
    typeAndSend("有个问题");
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records()[1]["content"].string(), "谢谢反馈，我们会尽快处理");
    EXPECT_NE(records()[1]["type"].string(), "user_reply");
    EXPECT_TRUE(driver_.findViewWithText("谢谢反馈，我们会尽快处理"));

    // So does the fetch each time the screen is about to appear.
    client_->addReply("已修复");
    screen_->viewWillAppear(false);
    driver_.settle();
    ASSERT_EQ(records().size(), 3u);
    EXPECT_TRUE(driver_.findViewWithText("已修复"));
}

TEST_F(FeedbackScreenTest, ContactHeaderColoursAndEditing) {
    client_->updateUserInfo(
        Value{{"contact", Value{{"qq", "12345"}, {"phone", ""}, {"email", ""}, {"plain", ""}}}});
    screen_->viewWillAppear(false);
    driver_.settle();
    EXPECT_EQ(screen_->infoLabel()->text(), "QQ：12345 电话： \n邮箱： 其他：");
    EXPECT_EQ(*screen_->infoLabel()->textColor(), *UIColor::colorWithRGB(78, 63, 60));

    // Editing, then "Cancel": nothing changes, nothing is uploaded.
    screen_->sectionTapped();
    EXPECT_EQ(screen_->inputMode(), ZBFeedbackViewController::InputMode::Contact);
    EXPECT_EQ(screen_->inputToolBar()->frame().size.height, 88);
    screen_->inputTextField()->setText("99999");
    screen_->leftButtonPressed();
    EXPECT_EQ(client_->userInfo()["contact"]["qq"].string(), "12345");
    EXPECT_EQ(screen_->infoLabel()->text(), "QQ：12345 电话： \n邮箱： 其他：");
    // Escape while editing does what "Cancel" does and leaves the screen where it is; the next one goes back.
    screen_->sectionTapped();
    screen_->inputTextField()->setText("88888");
    ASSERT_TRUE(WindowInputCommands::goBack());
    driver_.settle();
    EXPECT_EQ(screen_->inputMode(), ZBFeedbackViewController::InputMode::Text);
    EXPECT_EQ(screen_->inputTextField()->text(), "");
    EXPECT_EQ(navigation_->topViewController(), screen_);
    EXPECT_EQ(client_->userInfo()["contact"]["qq"].string(), "12345");
    ASSERT_TRUE(WindowInputCommands::goBack());
    driver_.settle();
    EXPECT_NE(navigation_->topViewController(), screen_);
    navigation_->pushViewController(screen_, false);
    driver_.settle();

    // Editing the phone and saving uploads the copy; a failed upload shows in the accent after the next post.
    client_->setPostErrorForTesting(NSError::errorWithDomain("FeedbackService", 500));
    screen_->sectionTapped();
    screen_->setContactChoice(1);
    screen_->inputTextField()->setText("13800000001");
    screen_->sendButtonPressed();
    driver_.settle();
    // The emptied bar offers "+" again.
    EXPECT_FALSE(driver_.isVisible(*screen_->sendButton()));
    EXPECT_TRUE(driver_.isVisible(*screen_->plusButton()));
    EXPECT_EQ(client_->userInfo()["contact"]["phone"].string(), "13800000001");
    EXPECT_EQ(screen_->infoLabel()->text(), "QQ：12345 电话：13800000001 \n邮箱： 其他：");
    typeAndSend("联系方式改了");
    advance(0.1);
    EXPECT_EQ(*screen_->infoLabel()->textColor(), *UIColor::colorWithRGB(238, 107, 82));
}

// Both lines of the contact header are drawn inside its grey band.
TEST_F(FeedbackScreenTest, ContactHeaderShowsBothLines) {
    client_->updateUserInfo(
        Value{{"contact", Value{{"qq", "12345"}, {"phone", ""}, {"email", "a@example.com"}, {"plain", ""}}}});
    navigation_->popViewControllerAnimated(false);
    navigation_->pushViewController(screen_, false);
    driver_.settle();
    auto label = std::dynamic_pointer_cast<UILabel>(driver_.findViewContainingText("邮箱：a@example.com"));
    ASSERT_TRUE(label);
    const CGRect shown = label->convertRectToScreen(label->bounds());
    EXPECT_GE(std::ceil(shown.size.height), std::ceil(label->sizeThatFits({shown.size.width, 1000}).height));
    const CGRect band = label->superview()->convertRectToScreen(label->superview()->bounds());
    EXPECT_LE(CGRectGetMaxY(shown), CGRectGetMaxY(band));
}

// A contact saved through the header's editor, however long, is drawn inside the header: a short one on
// both its lines, a 500-character "other" cut at the header's bottom instead of over the messages below.
TEST_F(FeedbackScreenTest, ContactHeaderTextsStayInsideTheHeaderWhateverTheContact) {
    typeAndSend("第一条");
    std::string longOther;
    for (int i = 0; i < 500; ++i) longOther += "长";
    struct {
        const char* name;
        std::string other;
        bool whole;  // the text fits: every line shows
    } cases[] = {
        {"short", "微信 wx123", true},
        {"500 characters", longOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_->sectionTapped();
        screen_->setContactChoice(3);
        screen_->inputTextField()->setText(c.other);
        screen_->sendButtonPressed();
        driver_.settle();
        ASSERT_EQ(client_->userInfo()["contact"]["plain"].string(), c.other);

        auto label = screen_->infoLabel();
        ASSERT_TRUE(label->superview());
        const CGRect shown = label->convertRectToScreen(label->bounds());
        const CGRect header = label->superview()->convertRectToScreen(label->superview()->bounds());
        EXPECT_EQ(header.size.height, 40);
        EXPECT_GE(CGRectGetMinY(shown), CGRectGetMinY(header));
        EXPECT_LE(CGRectGetMaxY(shown), CGRectGetMaxY(header));
        const CGFloat needed = std::ceil(label->sizeThatFits({shown.size.width, 1000}).height);
        EXPECT_EQ(shown.size.height >= needed, c.whole)
            << "label " << shown.size.height << ", text " << needed;
        // Nothing of it lies over the first message, and the lint finds nothing on the screen.
        auto message = driver_.findViewWithText("第一条");
        ASSERT_TRUE(message);
        EXPECT_LE(CGRectGetMaxY(shown), CGRectGetMinY(message->convertRectToScreen(message->bounds())));
        for (const auto& finding : lintKeyWindow()) ADD_FAILURE() << finding.text();
    }
}

// Every state of the recording overlay reads on the lines it is written in: none wraps inside the overlay.
TEST_F(FeedbackScreenTest, RecordingOverlayTextsFitOnTheirLines) {
    const std::function<void()> states[] = {
        [&] { screen_->showRecordView(); },
        [&] { screen_->showCancelView(); },
        [&] { screen_->showWarningView(); },
        [&] { screen_->showCountInfo(10); },
    };
    for (const auto& state : states) {
        state();
        const auto& label = screen_->radialLabel();
        SCOPED_TRACE(label->text());
        EXPECT_LE(label->sizeThatFits({10000, 10000}).width, label->bounds().size.width);
        EXPECT_TRUE(CGRectContainsRect(screen_->radialView()->bounds(), label->frame()));
    }
}

TEST_F(FeedbackScreenTest, VoiceShorterThanOneSecondIsRefused) {
    screen_->voiceButtonPressed();
    driver_.settle();
    EXPECT_TRUE(driver_.isVisible(*screen_->recordButton()));
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("audioAuthAlreadyRequested"));
    holdRecordButton(0.9);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(driver_.findViewWithText("说话时间太短"));
    advance(0.8);
    EXPECT_TRUE(screen_->radialView()->isHidden());

    holdRecordButton(1.0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records()[0]["audio"].boolValue());
    EXPECT_EQ(records()[0]["audio_length"].intValue(), 1);
    EXPECT_TRUE(screen_->radialView()->isHidden());
}

TEST_F(FeedbackScreenTest, HoldReachingSixtySecondsStopsItself) {
    screen_->voiceButtonPressed();
    auto button = screen_->recordButton();
    button->sendActionsForControlEvents(UIControlEventTouchDown);
    driver_.settle();
    EXPECT_EQ(button->titleForState(UIControlStateNormal).value_or(""), "松开结束");
    advance(50.05);
    EXPECT_EQ(screen_->radialLabel()->text(), "9\n限时倒数");
    advance(9.0);
    EXPECT_EQ(screen_->radialLabel()->text(), "0\n限时倒数");
    EXPECT_TRUE(records().empty());
    advance(1.0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]["audio_length"].intValue(), 60);
    EXPECT_EQ(button->titleForState(UIControlStateNormal).value_or(""), "按住说话");
    EXPECT_FALSE(client_->recorder()->isRecording());
    // The finger lifting afterwards sends nothing more.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(FeedbackScreenTest, SlidingOffAndReleasingDiscards) {
    screen_->voiceButtonPressed();
    auto button = screen_->recordButton();
    button->sendActionsForControlEvents(UIControlEventTouchDown);
    advance(2);
    button->sendActionsForControlEvents(UIControlEventTouchDragExit);
    EXPECT_EQ(screen_->radialLabel()->text(), "松开手指，取消发送");
    button->sendActionsForControlEvents(UIControlEventTouchUpOutside);
    driver_.settle();
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(screen_->radialView()->isHidden());
}

TEST_F(FeedbackScreenTest, DeniedMicrophoneRecordsNothing) {
    AVAudioSession::sharedInstance().reset();
    AVAudioSession::sharedInstance().setPermissionAnswer(false);
    screen_->voiceButtonPressed();
    holdRecordButton(2);
    EXPECT_TRUE(driver_.findViewWithText("无法录音"));
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(client_->recorder()->isRecording());
}

// The app's own feedback client, wired at launch to the service of the current environment.
class FeedbackServiceScreenTest : public MeServiceScreenTest {
protected:
    void TearDown() override {
        ZBEnvManager::sharedInstance().resetToDefaults();
        MeServiceScreenTest::TearDown();
    }
    bool waitForText(const std::string& text) {
        return waitFor([&] {
            driver_.settle();
            return driver_.findViewWithText(text) != nullptr;
        });
    }
};

TEST_F(FeedbackServiceScreenTest, TheStaffsRepliesOnTheServiceAppearEachTimeTheScreenIsAboutToAppear) {
    ASSERT_TRUE(signInToDemo());
    auto& env = ZBEnvManager::sharedInstance();
    env.setProductionHosts({demo().baseURL(), demo().baseURL() + "/fe", demo().baseURL()});
    env.setEnvironmentParams();
    ZBServiceClients::setUpServiceClients();
    auto navigation = showRoot(std::make_shared<ZBViewController>());
    navigation->pushViewController(std::make_shared<ZBFeedbackViewController>(), false);
    EXPECT_TRUE(waitForText(DemoFeedbackRoutes::seededReply));

    // A reply written on the service side while the screen is open shows when it appears again.
    ASSERT_TRUE(DemoFeedbackRoutes::addReply(demo(), "10001", "谢谢，已经改好了"));
    navigation->pushViewController(std::make_shared<ZBViewController>(), false);
    driver_.settle();
    EXPECT_FALSE(driver_.findViewWithText("谢谢，已经改好了"));
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(waitForText("谢谢，已经改好了"));
}

}  // namespace
