#pragma once
// IMServerCommunicator: the message link. It finds the message server through the name service, keeps one
// TCP connection to it carrying length-prefixed link messages (PbEncoder, PbDecoder), confirms its own
// messages by quality of service (0: none; 1: acknowledgement; 2: received, release, complete), resends
// them on answer timers, keeps the link alive with ping and pong, syncs the message box after each link-up
// and each hint and hands the result to its observers, and posts IM2_DISCONNECT_NOTIFICATION /
// IM2_USER_KICKOFF_NOTIFICATION when the link is lost or the user is kicked off. Every close resets the
// link: nothing of one connection reaches the next; content still waiting hears IMLinkOutcome::networkLost.
// Its services share the connection: nameService(), messageBox(), attachments(), addressBook().
//
// Threading: every public call is safe from any thread and returns at once. The connect procedure (its
// name-service lookups block) runs on a global queue and reports its failures there; everything else runs
// on the serial socket queue "IM_SOCKET_QUEUE", where the blocks of connect, disconnect and send are called
// (those of one read's answers one after another, after the read). Observers are called on the main
// queue. Timers follow the Dispatch clock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ChatMsgData.h"
#include "IMAddressBook.h"
#include "IMAttachments.h"
#include "IMLinkConnection.h"
#include "IMLinkOutcome.h"
#include "IMLinkSocket.h"
#include "IMMessageBox.h"
#include "IMMessagePool.h"
#include "IMNameService.h"
#include "PbDecoder.h"
#include "QueryMsgData.h"
#include "Value.h"

class Clock;
class DispatchQueue;
class IMMessage;
struct TravelMessage;

extern const std::string IM2_DISCONNECT_NOTIFICATION;    // "IM2_DISCONNECT_NOTIFICATION"
extern const std::string IM2_USER_KICKOFF_NOTIFICATION;  // "IM2_USER_KICKOFF_NOTIFICATION"

enum IMConnectState : std::int64_t {
    IMConnectStateIdle = 0,
    IMConnectStateConnecting = 1,
    IMConnectStateConnected = 2,
};

// An observer of the link: told, on the main queue, the messages of each message-box sync.
class IMMessageDelegate {
public:
    virtual ~IMMessageDelegate() = default;
    virtual void onSyncMessageRecv(const std::vector<QueryMsgData>& messages) = 0;
};

class IMServerCommunicator : public IMLinkSocketDelegate,
                             public IMLinkConnection,
                             public std::enable_shared_from_this<IMServerCommunicator> {
    // A send on its way to the socket queue, and sends that go there together.
    struct PendingSend;
    using PendingSends = std::vector<PendingSend>;

public:
    using SuccessBlock = std::function<void()>;
    using FailureBlock = std::function<void(long code, const std::string& text)>;
    using SocketFactory = std::function<std::shared_ptr<IMLinkSocket>(
        const std::shared_ptr<IMLinkSocketDelegate>& delegate, const std::shared_ptr<DispatchQueue>& queue)>;

    static constexpr std::size_t maxContentLength = 5000;  // UTF-16 code units
    // Syncs in a row after one link-up or hint while the box keeps answering with newer messages.
    static constexpr int maxSyncRounds = 256;

    static IMServerCommunicator& sharedInstance();
    // A link of its own (tests, the fuzz target, the benchmark); the factory makes its socket (default:
    // IMGCDLinkSocket).
    static std::shared_ptr<IMServerCommunicator> create(SocketFactory factory = {});
    ~IMServerCommunicator() override;

    // --- The services on this link
    IMNameService& nameService() { return *nameService_; }
    IMMessageBox& messageBox() { return *messageBox_; }
    IMAttachments& attachments() { return *attachments_; }
    IMAddressBook& addressBook() { return *addressBook_; }

    // --- Connection
    void setUser(const std::string& userName, const std::string& userId, const std::string& deviceId);
    // Stores the token, credential, QoS and blocks (replacing an earlier call's), then, when the link is
    // idle, connects on a global queue. Failures: IMLinkOutcome's connecting ones. While a
    // disconnectSocket is under way (the app left and came straight back) the connect is not dropped:
    // it is made once that close has ended, which then keeps the blocks and the registered observers
    // for it; an attempt that had not opened its connection yet simply goes on. A disconnectSocket asked
    // after it cancels it.
    void connect(const std::string& iOSToken, const std::string& cookie, int qos, SuccessBlock success,
                 FailureBlock failure);
    // Orderly close with a disconnect message. QoS 0 closes at once; 1 and 2 close on the answer, or
    // at the answer timer. The success block runs when the socket has closed. On an idle link there
    // is nothing to close: the success block runs at once.
    void disconnect(int qos, SuccessBlock success, FailureBlock failure);
    // Closes the TCP connection without telling the server; no block is called. An attempt still in its
    // name-service lookups is given up before it opens a connection (the link ends idle, reset).
    void disconnectSocket();
    // Syncs the message box on the link that is up, as a hint does: from the box's version as it is then
    // (forgotten before the call: from the start), its messages going to the observers. A link not up
    // does nothing here (its link-up syncs), nor does one closing.
    void syncMessageBox();
    bool isServerConnected() const override;
    std::string userId() const override;
    std::int64_t connectState() const { return connectState_.load(); }
    // The device token the connect message of the current (or last) link carried; empty before any.
    std::string connectedToken() const;
    // Why the last connect did not bring the link up (the socket's error when it had one, a refused
    // certificate among them); empty before any attempt failed and once a link is up.
    std::string lastConnectFailure() const;

    // --- Content
    // YES when the message was built and handed to the link; NO after calling failure with
    // IMLinkOutcome's networkLost, contentTooLong, noMessageId or notComposable.
    bool send(const ChatMsgData& message, int qos, SuccessBlock success, FailureBlock failure);

    // Sends made through a batch wait for its end and then reach the socket queue together (ahead of a
    // disconnect asked for meanwhile), so that a sender refilling its window puts the refill in one write.
    // bench_message_link BM_Qos1Window64 link_to_raw: 0.80 sending the first window one by one, 0.90 in one.
    class SendBatch {
    public:
        explicit SendBatch(IMServerCommunicator& link);
        ~SendBatch();
        SendBatch(const SendBatch&) = delete;
        SendBatch& operator=(const SendBatch&) = delete;
        // As the link's send.
        bool send(const ChatMsgData& message, int qos, SuccessBlock success, FailureBlock failure);

    private:
        friend class IMServerCommunicator;
        IMServerCommunicator& link_;
        std::shared_ptr<PendingSends> held_;  // guarded by the link's sendMutex_
    };

    // --- Observers (held strongly; the same object is added once)
    void addObserver(const std::shared_ptr<IMMessageDelegate>& observer);
    void removeObserver(const std::shared_ptr<IMMessageDelegate>& observer);
    void clearObservers();
    std::vector<std::shared_ptr<IMMessageDelegate>> getObserverArray() const;

    std::shared_ptr<DispatchQueue> socketQueue() const { return socketQueue_; }

    // --- The socket's delegate (socket queue only)
    void linkSocketDidConnect() override;
    void linkSocketDidRead(const Bytes& data) override;
    void linkSocketDidDisconnect(const NSError* error) override;

private:
    IMServerCommunicator();
    using Record = std::shared_ptr<TravelMessage>;
    using TimerTable = std::map<std::pair<double, std::uint64_t>, Record>;

    // Starts an attempt when the link is idle; otherwise false, with the id of the attempt (or link) in
    // `busy`.
    bool startAttempt(std::uint64_t* busy = nullptr);
    // Socket queue: a connect asked for while attempt `busy` was under way or its link up.
    void connectAskedWhileBusy(std::uint64_t busy);
    // Connect procedure (global queue).
    void runConnectProcedure(std::uint64_t attempt);
    // Socket queue: opens the attempt's connection, unless a disconnectSocket gave the attempt up.
    void openConnection(std::uint64_t attempt, const std::pair<std::string, std::uint16_t>& address,
                        double timeout);
    void reportConnectFailure(const IMLinkFailure& outcome);
    // Keeps why the connect failed (lastConnectFailure) and says it in the log.
    void noteConnectFailure(const NSError& error);

    // Socket queue.
    void writeMessage(const IMMessage& message);
    void handleMessage(const IMMessage& message);
    void onActiveMsgRecv();
    void onACKMsgRecv(const IMMessage& message);
    void onRECMsgRecv(const IMMessage& message);
    void onCompMsgRecv(const IMMessage& message);
    void onPongMsgRecv(const IMMessage& message);
    void onLogoutMsgRecv();
    void onErrorMsgRecv(const IMMessage& message);
    Record validRecord(const IMMessage& message) const;
    void connectCompleted(const Record& record);
    void finishContent(const Record& record);
    void closeAsked();
    void treatServerAsBroken();
    void syncAndNotifyObservers();
    // `keepForReconnect`: a connect asked for during the close follows it; the connect blocks and the
    // observers stay for the link it brings up.
    void refreshAttributes(bool keepForReconnect = false);

    void informServerAboutDisconnect(int qos);
    struct PendingSend {
        std::unique_ptr<IMMessage> message;
        int qos;
        SuccessBlock success;
        FailureBlock failure;
    };
    std::unique_ptr<IMMessage> composeMsg(const ChatMsgData& message, int qos);
    bool checkAndCompose(const ChatMsgData& data, int qos, FailureBlock& failure,
                         std::unique_ptr<IMMessage>& message);
    void sendComposed(std::unique_ptr<IMMessage> message, int qos, SuccessBlock success,
                      FailureBlock failure);
    // Starts a new group for the sends asked for from now on (any thread), and hands the open batches'
    // sends over: what comes after a disconnect must not join sends asked for before it.
    void sealSends();
    // `here`: the group is complete; an idle socket queue takes it on the calling thread at once.
    void postSends(const std::shared_ptr<PendingSends>& group, bool here = false);
    void sendNow(PendingSend& send);
    // Makes the record of a written send that waits for an answer, with its answer timer.
    void track(PendingSend& send);

    // Frames written and content blocks completed while a batch is open wait for its end (socket queue).
    class Batch {
    public:
        explicit Batch(IMServerCommunicator& link) : link_(link) { ++link_.batchDepth_; }
        ~Batch() {
            if (--link_.batchDepth_ == 0) link_.endBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        IMServerCommunicator& link_;
    };
    void flushWrites();
    void endBatch();
    void complete(SuccessBlock success);
    // A finished record leaves the in-flight table and the timers.
    void forget(const Record& record);
    // Books what the open batch wrote: the records of its sends, the timers of its releases.
    void settleWritten();
    void closeSocket();

    // Timers (socket queue).
    void addIntoTimer(const Record& record, int timeout);
    void onTimeUp(const Record& record);
    void invalidateTimer(const Record& record);
    void invalidateAllTimers();
    void armAnswerTimer();
    void fireDueTimers();
    void followClock();
    void startPingTimer();
    void onPingTimeup();
    const Record& pingTrMsg();

    void informUser(const std::string& name);

    std::shared_ptr<DispatchQueue> socketQueue_;
    std::shared_ptr<IMLinkSocket> socket_;
    std::atomic<std::int64_t> connectState_{IMConnectStateIdle};
    std::shared_ptr<IMNameService> nameService_;
    std::unique_ptr<IMMessageBox> messageBox_;
    std::unique_ptr<IMAttachments> attachments_;
    std::unique_ptr<IMAddressBook> addressBook_;
    // bench_message_link BM_Qos1Window64 / BM_Qos2Window64 link_to_raw: 0.84 / 0.77 without, 0.90 / 0.82
    // with.
    std::shared_ptr<IMMessagePool> messagePool_;

    // Guarded by mutex_: what callers on any thread and the connect procedure share with the socket queue.
    mutable std::mutex mutex_;
    std::string userName_, userId_, deviceId_, iOSToken_, cookie_;
    std::string sentToken_;  // what the last connect message carried
    std::string lastConnectFailure_;
    bool connectFailureNoted_ = false;  // the socket said why this attempt failed
    std::uint64_t attempt_ = 0;         // the latest attempt's id (ids only grow)
    int connectQos_ = 2;
    SuccessBlock connectSuccessBlock_;
    FailureBlock connectFailureBlock_;
    SuccessBlock disconnectSuccessBlock_;
    FailureBlock disconnectFailureBlock_;  // stored, never called
    int disconnectQos_ = 0;
    std::string cmslaveUrl_;
    int cmslavePort_ = 0;
    std::vector<std::shared_ptr<IMMessageDelegate>> observerArray_;
    std::minstd_rand random_;

    // Socket queue only.
    std::unordered_map<std::string, Record> msgTravelDict_;
    Record pingTrMsg_;
    std::uint64_t pingTimer_ = 0;  // serial of the pending keep-alive interval, 0 when none
    std::uint64_t timerSerial_ = 0;
    // The records' answer timers by (due time, serial); one `after` block serves them all.
    TimerTable answerTimers_;
    std::optional<double> armedFor_;     // the due time of the pending block, if one is armed
    std::uint64_t armSerial_ = 0;        // that block's serial; an older block does nothing
    const Clock* timerClock_ = nullptr;  // the clock the due times are on
    bool isActiveDisconnect_ = false;
    bool isKickOff_ = false;
    std::uint64_t droppedAttempt_ = 0;  // the attempt a disconnectSocket was last asked during (0: none)
    std::uint64_t openedAttempt_ = 0;   // the attempt whose connection the socket was last asked to open
    bool reconnectAfterClose_ = false;  // a connect asked for while a disconnectSocket was under way
    bool reading_ = false;
    PbDecoder pbDecoder_;
    int batchDepth_ = 0;
    Bytes outgoing_;                         // frames of the open batch, in order, back to back
    std::size_t outgoingCapacity_ = 0;       // what the last batch's frames took
    std::vector<SuccessBlock> completions_;  // content blocks the open batch completed, in order
    // Sends the open batch wrote that wait for an answer: their records are made once the write is out
    // (no answer can come before this block ends).
    std::vector<PendingSend> untracked_;
    std::vector<std::pair<Record, int>> rearmed_;  // records released in the open batch, with their timeout

    // Guarded by sendMutex_: the group of sends waiting for the socket queue, and the open SendBatches.
    std::mutex sendMutex_;
    std::shared_ptr<PendingSends> openSends_;
    std::vector<SendBatch*> openBatches_;
};
