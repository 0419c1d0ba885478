// The feedback client (conversation, posts and their failures, replies, contact information, storage)
// and its voice recorder and player, on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AVAudioPlayer.h"
#include "AVAudioSession.h"
#include "DemoFeedbackRoutes.h"
#include "DemoServiceFixture.h"
#include "DemoSessions.h"
#include "FeedbackClient.h"
#include "FeedbackRecorder.h"
#include "NSHTTPCookieStorage.h"
#include "ServicesTestSupport.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "WaveFile.h"
#include "WriteRetry.h"

namespace {

// Takes both delegate roles, the client's and the recorder's, and logs each call so that a test
// can count the reports and look at the last one. In `gets` and `posts` an empty optional means
// success.
class RecordingFeedbackDelegate : public FeedbackDataDelegate, public FeedbackRecorderDelegate {
public:
    void getFinishedWithError(const std::optional<NSError>& error) override { gets.push_back(error); }
    void postFinishedWithError(const std::optional<NSError>& error) override { posts.push_back(error); }
    void updateDuration(double seconds) override {
        durations.push_back(seconds);
        // Lets a test act from inside the duration callback, as the sixty-second test does when it
        // stops the recorder there.
        if (onUpdate) onUpdate(seconds);
    }
    void audioPlayerDidFinishPlaying() override { ++finished; }
    void conversationNotSaved() override { ++notSaved; }
    std::vector<std::optional<NSError>> gets, posts;
    int notSaved = 0;
    std::vector<double> durations;
    std::function<void(double)> onUpdate;
    int finished = 0;
};

// Runs a client on a folder in a temporary container without giving it a service address. Posts
// and reloads report to the delegate once drain() has run, so tests check the immediate effects
// before it and the outcome after it.
class FeedbackTest : public TemporaryContainerTest {
protected:
    void SetUp() override {
        // folder() is built from the base's root_, so the base has to be set up before the client
        // is made.
        TemporaryContainerTest::SetUp();
        AVAudioSession::sharedInstance().reset();
        client = std::make_unique<FeedbackClient>(folder());
        client->setDelegate(delegate);
    }
    void TearDown() override {
        // The client goes before the container its folder lies in is torn down.
        client.reset();
        AVAudioSession::sharedInstance().reset();
        TemporaryContainerTest::TearDown();
    }
    std::string folder() const { return root_ + "/Library/Feedback"; }

    // Records for `seconds` on the manual clock and stops.
    void record(ScopedManualClock& clock, double seconds) {
        auto recorder = client->recorder();
        recorder->setDelegate(delegate);
        // A failed assertion here leaves only this helper; the calling test runs on and has to
        // check the recording itself.
        ASSERT_TRUE(recorder->startRecording());
        clock.advance(seconds);
        recorder->stopRecording();
    }

    std::shared_ptr<RecordingFeedbackDelegate> delegate = std::make_shared<RecordingFeedbackDelegate>();
    std::unique_ptr<FeedbackClient> client;
};

// The record must be in the list as soon as post() returns, while its outcome reaches the delegate
// only with drain(). That is why `posts` is expected to be empty first and to hold one success
// afterwards.
TEST_F(FeedbackTest, ATextMessageIsListedAtOnceThenPostedAndKept) {
    EXPECT_TRUE(client->post(Value{{"content", "界面很好用"}}));
    ASSERT_EQ(client->topicAndReplies().size(), 1u);
    const Value& record = client->topicAndReplies().back();
    EXPECT_EQ(record["content"].string(), "界面很好用");
    EXPECT_EQ(record["type"].string(), "user_reply");
    EXPECT_FALSE(record["is_failed"].boolValue());
    EXPECT_FALSE(record["reply_id"].string().empty());
    // A time in seconds would be about a thousand times smaller and fall below this bound.
    EXPECT_GT(record["created_at"].longLongValue(), 1'000'000'000'000LL);  // milliseconds
    EXPECT_TRUE(delegate->posts.empty());
    drain();
    ASSERT_EQ(delegate->posts.size(), 1u);
    EXPECT_FALSE(delegate->posts[0]);

    // A second client on the same folder plays the part of a restart: what it lists must have come
    // from the store, not from the first client's memory.
    FeedbackClient reopened(folder());
    ASSERT_EQ(reopened.topicAndReplies().size(), 1u);
    EXPECT_EQ(reopened.topicAndReplies()[0], client->topicAndReplies()[0]);
}

TEST_F(FeedbackTest, AFailedMessageIsMarkedAndASecondSendMovesItToTheEnd) {
    client->setPostErrorForTesting(NSError::make(NSURLErrorDomain, -1009, "似乎已断开与互联网的连接。"));
    client->post(Value{{"content", "first"}});
    drain();
    ASSERT_EQ(delegate->posts.size(), 1u);
    ASSERT_TRUE(delegate->posts[0]);
    EXPECT_EQ(delegate->posts[0]->code, -1009);
    // A copy, not a reference: the list changes with the next posts, and this record is sent again
    // as it stood when it failed.
    Value failed = client->topicAndReplies()[0];
    EXPECT_TRUE(failed["is_failed"].boolValue());

    // Clearing the injected error lets both posts below succeed, the new message and the one sent
    // again.
    client->setPostErrorForTesting(std::nullopt);
    client->post(Value{{"content", "second"}});
    drain();
    // The record already carries a reply_id, so it is moved rather than added: [first, second]
    // becomes [second, first] and the count stays at two.
    EXPECT_TRUE(client->post(failed));
    ASSERT_EQ(client->topicAndReplies().size(), 2u);
    EXPECT_EQ(client->topicAndReplies().back()["reply_id"], failed["reply_id"]);
    EXPECT_EQ(client->topicAndReplies().back()["content"].string(), "first");
    drain();
    // The list is read afresh after drain(), because the failure mark has to be gone once the
    // second send has succeeded.
    EXPECT_FALSE(client->topicAndReplies().back()["is_failed"].boolValue());
    EXPECT_FALSE(delegate->posts.back());
}

TEST_F(FeedbackTest, PictureMessagesKeepTheirPictureUnderTheirId) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 30), true, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // The record itself is empty; the picture alone makes it worth sending. The client is expected
    // to add a pic_id and to leave "content" out altogether, not to set it to an empty text.
    EXPECT_TRUE(client->post(Value::emptyDictionary(), image));
    const Value& record = client->topicAndReplies().back();
    std::string picId = record["pic_id"].string();
    ASSERT_FALSE(picId.empty());
    EXPECT_FALSE(record.contains("content"));
    auto picture = client->pictureWithId(picId);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 40);
    EXPECT_FALSE(client->pictureWithId("unknown"));
    // An id with path steps in it must be answered like an unknown one, with no picture.
    EXPECT_FALSE(client->pictureWithId("../../etc/passwd"));
}

// addReply only queues the reply. The list stays at one entry until reload() and drain() bring the
// reply in as a "dev_reply" and raise the unread count to 1.
TEST_F(FeedbackTest, RepliesArriveWithTheNextReloadAndCountAsUnreadUntilRead) {
    client->post(Value{{"content", "question"}});
    drain();
    client->addReply("谢谢反馈");
    EXPECT_EQ(client->topicAndReplies().size(), 1u);
    {
        FeedbackClient other(folder());  // a queued reply survives a restart
        EXPECT_EQ(other.topicAndReplies().size(), 1u);
    }
    client->reload();
    drain();
    ASSERT_EQ(delegate->gets.size(), 1u);
    EXPECT_FALSE(delegate->gets[0]);
    ASSERT_EQ(client->topicAndReplies().size(), 2u);
    EXPECT_EQ(client->topicAndReplies().back()["content"].string(), "谢谢反馈");
    EXPECT_EQ(client->topicAndReplies().back()["type"].string(), "dev_reply");
    EXPECT_EQ(client->unreadCount(), 1);
    // The unread count is stored too: a new client on the folder has to answer the same number.
    EXPECT_EQ(FeedbackClient(folder()).unreadCount(), 1);
    client->markRepliesRead();
    EXPECT_EQ(client->unreadCount(), 0);
    client->reload();  // nothing new
    drain();
    EXPECT_EQ(client->topicAndReplies().size(), 2u);
    // A reload that brings nothing is still reported, so there is a second entry in `gets`
    // although the list has not grown.
    EXPECT_EQ(delegate->gets.size(), 2u);
}

// The client against the demo service's feedback endpoint, as the app's sign-in leaves it: the session
// cookie in the shared cookie store.
class FeedbackServiceTest : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        // mkdtemp replaces the X's in place, so it needs a writable string, and root_ takes the
        // path only once the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-feedback-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        AppContainer::setRoot(root_);
        client = std::make_unique<FeedbackClient>(folder());
        client->setDelegate(delegate);
        // With an address set, reload() fetches replies from the demo service besides taking in
        // those queued by addReply.
        client->setServiceAddress([this] { return demo().baseURL(); });
    }
    void TearDown() override {
        // The client goes first and the main loop is then run until idle, so that work still
        // queued is over before the folder is removed and the server fixture is torn down.
        client.reset();
        RunLoop::main().runUntilIdle();
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        std::error_code ignored;
        // The overload with an error code does not throw for a file system error, so a failed
        // removal cannot keep the base's teardown from running.
        std::filesystem::remove_all(root_, ignored);
        DemoServiceFixture::TearDown();
    }
    std::string folder() const { return root_ + "/Library/Feedback"; }
    void signIn(const std::string& accountId) {
        // Creates the session directly in the demo server and stores its value as the cookie, with
        // no sign-in request. The cookie's domain has to match the host the client asks, or the
        // cookie would not go along with the fetch.
        auto cookie =
            NSHTTPCookie::cookieWithProperties(Value{{NSHTTPCookieName, demo().sessionCookieName()},
                                                     {NSHTTPCookieValue, demo().sessions().create(accountId)},
                                                     {NSHTTPCookieDomain, "127.0.0.1"},
                                                     {NSHTTPCookiePath, "/"}});
        ASSERT_TRUE(cookie);
        NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(*cookie);
    }
    // Reloads and waits for the fetch to end; its error.
    std::optional<NSError> reload() {
        // The number of reports is taken before the call, and the wait is for one more. If none
        // comes in time, the EXPECT fails the test; the nullopt returned then would otherwise look
        // like a good fetch.
        const std::size_t before = delegate->gets.size();
        client->reload();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate->gets.size() > before; }, 10));
        return delegate->gets.size() > before ? delegate->gets.back() : std::nullopt;
    }
    std::vector<std::string> contents() const {
        std::vector<std::string> texts;
        for (const auto& record : client->topicAndReplies()) texts.push_back(record["content"].stringValue());
        return texts;
    }

    std::string root_;
    std::shared_ptr<RecordingFeedbackDelegate> delegate = std::make_shared<RecordingFeedbackDelegate>();
    std::unique_ptr<FeedbackClient> client;
};

// Over the test the list grows from 1 to 2 to 3 and then stays, while the unread count goes to 1
// and 2. The last reload shows that replies fetched before are not added a second time.
TEST_F(FeedbackServiceTest, TheStaffsRepliesToTheSignedInAccountArriveOnceWithTheNextReload) {
    signIn("10001");
    client->post(Value{{"content", "错题本导出很慢"}});
    EXPECT_FALSE(reload());
    // The seed's reply to the demo student, after the message already there.
    ASSERT_EQ(contents(), (std::vector<std::string>{"错题本导出很慢", DemoFeedbackRoutes::seededReply}));
    const Value& seeded = client->topicAndReplies().back();
    EXPECT_EQ(seeded["type"].string(), "dev_reply");
    EXPECT_GT(seeded["created_at"].longLongValue(), 1'000'000'000'000LL);  // the service's time, in ms
    EXPECT_EQ(client->unreadCount(), 1);

    // The staff answer again; the next reload brings that one only, the one after nothing.
    ASSERT_TRUE(DemoFeedbackRoutes::addReply(demo(), "10001", "已在新版本修复"));
    EXPECT_FALSE(reload());
    EXPECT_EQ(contents().size(), 3u);
    EXPECT_EQ(contents().back(), "已在新版本修复");
    EXPECT_EQ(client->unreadCount(), 2);
    EXPECT_FALSE(reload());
    EXPECT_EQ(contents().size(), 3u);
    // Kept in the container.
    EXPECT_EQ(FeedbackClient(folder()).topicAndReplies().size(), 3u);
}

TEST_F(FeedbackServiceTest, AFailedFetchIsReportedAndTheConversationStays) {
    struct Case {
        const char* what;
        bool signedIn;
        int httpStatus;
        long code;  // the error's code, 0: any
    };
    for (const Case& c : {Case{"signed out", false, 0, 3001}, Case{"service failing", true, 500, 0}}) {
        SCOPED_TRACE(c.what);
        // Both cases share one client and one server, so cookies and faults are cleared first. The
        // first error then comes from the missing session alone and the second from the injected
        // status alone.
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        demo().clearFaults();
        if (c.signedIn) signIn("10001");
        if (c.httpStatus) {
            DemoServer::Fault fault;
            fault.httpStatus = c.httpStatus;
            demo().setFault("/v1/feedback/replies", fault);
        }
        // The conversation carries over from case to case: it goes from 0 to 1 in the first and
        // from 1 to 2 in the second. The check is therefore on growth by one, not on a fixed size.
        const std::size_t before = client->topicAndReplies().size();
        client->addReply("本地回复");  // queued in this process: arrives all the same
        auto error = reload();
        ASSERT_TRUE(error);
        if (c.code) {
            EXPECT_EQ(error->code, c.code);
        }
        EXPECT_EQ(client->topicAndReplies().size(), before + 1);
        EXPECT_EQ(contents().back(), "本地回复");
    }
}

TEST_F(FeedbackTest, ContactInformationIsStoredAndMarkedWhenItsUploadFails) {
    Value info = client->userInfo();
    for (const char* key : {"qq", "phone", "email", "plain"})
        EXPECT_EQ(info["contact"][key].string(), "") << key;
    EXPECT_FALSE(info["is_failed"].boolValue());

    // This replaces the whole "contact" dictionary, so all four keys are given again, the empty
    // one included.
    info.set("contact", Value{{"qq", "12345"}, {"phone", "13800000000"}, {"email", ""}, {"plain", "下午"}});
    client->updateUserInfo(info);
    // Unlike with post(), no drain() stands between the update and the checks: the stored value
    // and the mark are expected as soon as the call returns.
    EXPECT_EQ(FeedbackClient(folder()).userInfo()["contact"]["qq"].string(), "12345");
    EXPECT_FALSE(client->userInfo()["is_failed"].boolValue());

    client->setPostErrorForTesting(NSError::make(NSURLErrorDomain, -1001, "timeout"));
    client->updateUserInfo(info);
    EXPECT_TRUE(client->userInfo()["is_failed"].boolValue());
    // A failed upload marks the information but must not lose what the user entered.
    EXPECT_EQ(client->userInfo()["contact"]["plain"].string(), "下午");
}

TEST_F(FeedbackTest, AnUnreadableStoreIsSetAsideAndAFreshConversationStarts) {
    // SetUp has already made a client on this folder. It has to go before the broken file is laid
    // down, so that the one made next is the client that meets the file.
    client.reset();
    std::filesystem::create_directories(folder());
    std::ofstream(folder() + "/feedback.json") << "{not json";
    client = std::make_unique<FeedbackClient>(folder());
    EXPECT_TRUE(client->topicAndReplies().empty());
    EXPECT_TRUE(std::filesystem::exists(folder() + "/feedback.json.unreadable"));
    client->post(Value{{"content", "hello"}});
    // The store has to work again after the broken file was moved away, which a further client on
    // the folder proves by finding the new message.
    EXPECT_EQ(FeedbackClient(folder()).topicAndReplies().size(), 1u);
}

// A disk that takes no writes (full): the conversation goes on in memory and the delegate hears once per
// spell of failures that it is not stored, however many changes and retries fail; once writes work again a
// retry stores all of it with nothing else changing. A later spell is told again, and one that begins with
// no delegate is told to the next.
TEST_F(FeedbackTest, AConversationThatCannotBeStoredIsTriedAgainAndEachSpellIsToldOnce) {
    // The retries wait for time to pass, so the manual clock decides when they run and the test
    // need not wait for them.
    ScopedManualClock clock;
    auto stored = [this] {
        std::vector<std::string> texts;
        // The client is a named local because the loop runs over the list inside it; a temporary
        // here could be destroyed before the first pass of the loop.
        const FeedbackClient reopened(folder());
        for (const auto& record : reopened.topicAndReplies()) texts.push_back(record["content"].string());
        return texts;
    };
    client->post(Value{{"content", "存得下"}});
    drain();

    // From here on writes fail, until the call with -1 lets them through again.
    NSFileManager::setWriteFailureForTesting(0);
    client->post(Value{{"content", "第一条"}});
    drain();
    EXPECT_EQ(delegate->notSaved, 1);
    client->post(Value{{"content", "第二条"}});
    drain();
    // Three of the longest delays leave time for several retries to fail, and the delegate must
    // still have heard only once.
    clock.advance(3 * WriteRetry::longestDelay);
    EXPECT_EQ(delegate->notSaved, 1) << "told once";
    EXPECT_EQ(stored(), std::vector<std::string>{"存得下"});
    EXPECT_EQ(client->topicAndReplies().size(), 3u) << "kept in memory";

    NSFileManager::setWriteFailureForTesting(-1);
    // One longest delay is enough for the waiting retry to fall due, whatever its current delay.
    // No post is made here, so what gets stored is the retry's work.
    clock.advance(WriteRetry::longestDelay);
    EXPECT_EQ(stored(), (std::vector<std::string>{"存得下", "第一条", "第二条"}));
    EXPECT_EQ(delegate->notSaved, 1);

    // A new spell, after writes that worked.
    NSFileManager::setWriteFailureForTesting(0);
    client->post(Value{{"content", "第三条"}});
    drain();
    EXPECT_EQ(delegate->notSaved, 2);

    // Begun with nobody to tell: the next delegate hears it.
    NSFileManager::setWriteFailureForTesting(-1);
    // The retry has to store the third message first, which ends the second spell. Without this
    // the next failure would still belong to that spell, about which the old delegate has been
    // told.
    clock.advance(WriteRetry::longestDelay);
    auto later = std::make_shared<RecordingFeedbackDelegate>();
    client->setDelegate(std::weak_ptr<FeedbackDataDelegate>());
    NSFileManager::setWriteFailureForTesting(0);
    client->post(Value{{"content", "第四条"}});
    drain();
    client->setDelegate(later);
    // The notice is looked for only after drain(), as it need not arrive within setDelegate
    // itself.
    drain();
    EXPECT_EQ(later->notSaved, 1);
    EXPECT_EQ(delegate->notSaved, 2);
    NSFileManager::setWriteFailureForTesting(-1);
    clock.advance(WriteRetry::longestDelay);
    // The message stored at the start and the four posted during the failures make five.
    EXPECT_EQ(stored().size(), 5u);
}

TEST_F(FeedbackTest, RecordingsShorterThanOneSecondHoldNoAudio) {
    ScopedManualClock clock;
    struct Case {
        double seconds;
        bool hasData;
    };
    // The limit itself counts as long enough: 0.9 seconds give no audio, exactly 1.0 does.
    for (const Case& c : {Case{0.9, false}, Case{1.0, true}, Case{2.5, true}}) {
        record(clock, c.seconds);
        auto recorder = client->recorder();
        // The duration is kept even when the audio is dropped, so a recording of 0.9 seconds still
        // reads 0.9.
        EXPECT_NEAR(recorder->duration(), c.seconds, 1e-6);
        ASSERT_EQ(recorder->audioData().has_value(), c.hasData) << c.seconds;
        if (c.hasData) {
            auto info = readWaveInfo(*recorder->audioData());
            ASSERT_TRUE(info);
            EXPECT_EQ(info->sampleRate, 16000);
            EXPECT_EQ(info->channels, 1);
            // A thousandth of a second is 16 frames at this sample rate, so the length of the
            // audio may be off by that much.
            EXPECT_NEAR(info->duration(), c.seconds, 1e-3);
        }
    }
    // Nothing to send after a too-short recording: the empty record is refused.
    record(clock, 0.5);
    EXPECT_FALSE(client->post(Value::emptyDictionary()));
    EXPECT_TRUE(client->topicAndReplies().empty());
}

TEST_F(FeedbackTest, ProgressComesEveryTenthOfASecondAndTheRecordingEndsAtSixtySeconds) {
    ScopedManualClock clock;
    auto recorder = client->recorder();
    recorder->setDelegate(delegate);
    ASSERT_TRUE(recorder->startRecording());
    // Updates are due at 0.1, 0.2 and 0.3 seconds and the next only at 0.4, so three have arrived
    // and the last reads 0.3.
    clock.advance(0.35);
    ASSERT_EQ(delegate->durations.size(), 3u);
    EXPECT_NEAR(delegate->durations[2], 0.3, 1e-6);
    // This takes the clock to 70.35 seconds, well past the limit; the recorder has to have stopped
    // by itself, with 60.0 as both its last update and its length.
    clock.advance(70);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_DOUBLE_EQ(delegate->durations.back(), 60.0);
    EXPECT_DOUBLE_EQ(recorder->duration(), 60.0);
    ASSERT_TRUE(recorder->audioData());
    EXPECT_NEAR(readWaveInfo(*recorder->audioData())->duration(), 60.0, 0.01);

    // A delegate that stops at the limit itself (as the screen does) gets the same recording.
    delegate->durations.clear();
    // At 60.0 this stops the recorder from within its own update. The recorder's own ending at the
    // limit then meets a recording already stopped, and must neither lose the audio nor change the
    // length.
    delegate->onUpdate = [&](double t) {
        if (60 - t <= 0) recorder->stopRecording();
    };
    ASSERT_TRUE(recorder->startRecording());
    clock.advance(61);
    EXPECT_DOUBLE_EQ(delegate->durations.back(), 60.0);
    EXPECT_DOUBLE_EQ(recorder->duration(), 60.0);
    EXPECT_TRUE(recorder->audioData());
}

TEST_F(FeedbackTest, CancelledOrRefusedRecordingsLeaveNothing) {
    ScopedManualClock clock;
    auto recorder = client->recorder();
    ASSERT_TRUE(recorder->startRecording());
    clock.advance(3);
    // Cancelling drops the length along with the audio: after three seconds of recording, the
    // duration reads 0 again.
    recorder->cancelRecording();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->audioData());
    EXPECT_EQ(recorder->duration(), 0);

    // `granted` starts as true, so that the false expected below must have come from the callback.
    bool answered = false, granted = true;
    AVAudioSession::sharedInstance().setPermissionAnswer(false);
    AVAudioSession::sharedInstance().requestRecordPermission([&](bool g) { answered = true, granted = g; });
    drain();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(granted);
    // Once permission is refused, starting has to fail and leave the recorder idle, not record
    // silence.
    EXPECT_FALSE(recorder->startRecording());
    EXPECT_FALSE(recorder->isRecording());
    // The first answer is remembered.
    AVAudioSession::sharedInstance().setPermissionAnswer(true);
    AVAudioSession::sharedInstance().requestRecordPermission([&](bool g) { granted = g; });
    drain();
    EXPECT_FALSE(granted);
}

TEST_F(FeedbackTest, VoiceMessagesAreSentAndPlayedForTheirLength) {
    ScopedManualClock clock;
    record(clock, 3.2);
    // An empty record is accepted here because the recorder holds audio long enough to send; after
    // a recording that is too short the same call is refused.
    ASSERT_TRUE(client->post(Value::emptyDictionary()));
    const Value voice = client->topicAndReplies().back();
    EXPECT_TRUE(voice["audio"].boolValue());
    // The record gives the length in whole seconds, so 3.2 is expected as 3.
    EXPECT_EQ(voice["audio_length"].intValue(), 3);
    std::string replyId = voice["reply_id"].string();
    auto recorder = client->recorder();
    EXPECT_FALSE(recorder->audioData());  // handed over

    ASSERT_TRUE(recorder->startPlayback(replyId));
    EXPECT_TRUE(recorder->isPlaying());
    EXPECT_EQ(recorder->currentReplyId(), replyId);
    // Playback follows the real length of 3.2 seconds and not the 3 in the record: it is still
    // running at 3.1 and over at 3.3.
    clock.advance(3.1);
    EXPECT_TRUE(recorder->isPlaying());
    EXPECT_EQ(delegate->finished, 0);
    clock.advance(0.2);
    EXPECT_FALSE(recorder->isPlaying());
    EXPECT_EQ(delegate->finished, 1);

    // Stopping early reports nothing; starting a recording stops playback.
    ASSERT_TRUE(recorder->startPlayback(replyId));
    recorder->stopPlayback();
    ASSERT_TRUE(recorder->startPlayback(replyId));
    ASSERT_TRUE(recorder->startRecording());
    EXPECT_FALSE(recorder->isPlaying());
    recorder->cancelRecording();
    // Five seconds are longer than the message, so a playback that had not really been stopped
    // would have ended by now and raised the count to 2.
    clock.advance(5);
    EXPECT_EQ(delegate->finished, 1);

    EXPECT_FALSE(recorder->startPlayback("no-such-reply"));
    // An id with a path step in it is refused just as an unknown one is.
    EXPECT_FALSE(recorder->startPlayback("../feedback"));
}

TEST_F(FeedbackTest, ThePlayerRefusesFilesThatAreNotWave) {
    std::string path = root_ + "/not.wav";
    // These 16 bytes carry both marks that readWaveInfo looks for, but the 4 left after them are
    // too few for an 8-byte chunk header, so it finds neither format nor data. The temporary
    // stream closes the file at the end of the statement, before the player opens it.
    std::ofstream(path) << "RIFF....WAVEjunk";
    NSError error;
    EXPECT_FALSE(AVAudioPlayer::playerWithContentsOfFile(path, &error));
    EXPECT_NE(error.code, 0);
    // The same error object is used again, so the missing file has to overwrite the code left by
    // the first refusal.
    EXPECT_FALSE(AVAudioPlayer::playerWithContentsOfFile(root_ + "/missing.wav", &error));
    EXPECT_EQ(error.code, 260);
}

}  // namespace
