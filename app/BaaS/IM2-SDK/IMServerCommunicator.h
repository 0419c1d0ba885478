#pragma once
// IMServerCommunicator: the app's message-link client. It finds the message server through the name
// service, keeps one TCP connection to it carrying length-prefixed link messages (PbEncoder, PbDecoder),
// confirms its own messages by quality of service (0: none; 1: acknowledgement; 2: received, release,
// complete), resends them on answer timers, keeps the link alive with ping and pong, syncs the message
// box over HTTP after each link-up and each active hint and hands the result to its observers, and
// posts IM2_DISCONNECT_NOTIFICATION / IM2_USER_KICKOFF_NOTIFICATION when the link is lost or the user
// is kicked off. It also keeps the message-box and address-book base URLs (cached in the user defaults
// under "com.quillon.nameservice"), the per-user message-box version, does the attachment upload and
// download (KSManager), and makes the address-book calls (JSON, three attempts).
//
// Every close resets the link: state idle, the in-flight table, the observer list and every timer go,
// so nothing of one connection reaches the next; content still waiting hears (-5, "network is lost").
//
// Threading: every public call is safe from any thread. The connect procedure (with its blocking
// name-service calls) runs on a global queue; socket callbacks, answers, answer timers, the keep-alive
// and the close handling run one at a time on the serial socket queue "IM_SOCKET_QUEUE", which alone
// touches the in-flight table; connect blocks and timer-driven failure blocks are called there too.
// Sends asked for while an earlier send still waits for the socket queue join its block and leave in one
// write (in the order they were asked for; a disconnect asked for in between keeps them apart), and the
// frames a read of the server's answers makes (releases) leave together when the read is handled. The
// content blocks the answers of one read complete are then called there one after another, in the
// answers' order, once the read is handled: a sender hears a burst of answers at once. The socket queue's
// blocks run one at a time wherever they run: on a pool thread, or, when the queue is idle, on the thread
// of the socket that read the answers or of the SendBatch that ended (no hop to a thread of their own);
// content blocks therefore must not wait for the link's own socket.
// Observers are called on the main queue. Timers follow the Dispatch clock (a manual clock steps them).
// The message-box calls block their calling thread (never the main thread) and call their blocks on it.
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
#include "IMLinkSocket.h"
#include "MsgRequest.h"
#include "PbDecoder.h"
#include "QueryMsgData.h"
#include "TravelMessage.h"
#include "Value.h"

class Clock;
class DispatchQueue;
class IMMessage;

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
                             public std::enable_shared_from_this<IMServerCommunicator> {
public:
    using SuccessBlock = std::function<void()>;
    using FailureBlock = std::function<void(long code, const std::string& text)>;
    using AttachmentSuccess = std::function<void(const std::string& attachmentId)>;
    using DownloadSuccess = std::function<void(const Bytes& data)>;
    using JSONSuccess = std::function<void(const Value& answer)>;
    using Failure = FailureBlock;
    using SocketFactory = std::function<std::shared_ptr<IMLinkSocket>(
        const std::shared_ptr<IMLinkSocketDelegate>& delegate, const std::shared_ptr<DispatchQueue>& queue)>;

    static constexpr const char* nameServiceCacheKey = "com.quillon.nameservice";
    static constexpr std::size_t maxContentLength = 5000;  // UTF-16 code units

    static IMServerCommunicator& sharedInstance();
    // A client of its own (tests, the fuzz target, the benchmark); the factory makes its socket
    // (default: GCDAsyncSocket).
    static std::shared_ptr<IMServerCommunicator> create(SocketFactory factory = {});
    ~IMServerCommunicator() override;

    // --- Connection
    void setUser(const std::string& userName, const std::string& userId, const std::string& deviceId);
    // Stores the token, credential, QoS and blocks (replacing an earlier call's), then, when the link is
    // idle, connects on a global queue. Returns at once.
    void connect(const std::string& iOSToken, const std::string& cookie, int qos, SuccessBlock success,
                 FailureBlock failure);
    // Orderly close with a disconnect message. QoS 0 closes at once; 1 and 2 close on the answer, or
    // at the answer timer. The success block runs when the socket has closed. On an idle link there
    // is nothing to close: the success block runs at once.
    void disconnect(int qos, SuccessBlock success, FailureBlock failure);
    // Closes the TCP connection without telling the server; no block is called.
    void disconnectSocket();
    bool isServerConnected() const;
    std::int64_t connectState() const { return connectState_.load(); }
    // The device token the connect message of the current (or last) link carried; empty before any.
    std::string connectedToken() const;

    // --- Content
    // YES when the message was built and handed to the link; NO after calling failure with (-5,
    // "network is lost"), (-2, "发送内容过长"), (-3, "no msg id provided") or (-7, "fail to compose msg").
    bool send(const ChatMsgData& message, int qos, SuccessBlock success, FailureBlock failure);

    // While one is alive on a thread, the sends that thread asks for are handed to the socket queue
    // together when the outermost batch ends (or at a disconnect asked for meanwhile, ahead of it),
    // instead of the queue starting on the first while the rest are still being asked for: a sender
    // refilling its window then puts the whole refill in one write. When the socket queue is idle at the
    // end, that write is made on the ending thread itself, as the queue.
    class SendBatch {
    public:
        SendBatch();
        ~SendBatch();
        SendBatch(const SendBatch&) = delete;
        SendBatch& operator=(const SendBatch&) = delete;
    };

    // --- Observers (held strongly; the same object is added once)
    void addObserver(const std::shared_ptr<IMMessageDelegate>& observer);
    void removeObserver(const std::shared_ptr<IMMessageDelegate>& observer);
    void clearObservers();
    std::vector<std::shared_ptr<IMMessageDelegate>> getObserverArray() const;

    // --- Name service
    // Looks up "Addressbook" and "Msgbox" again (only while fewer than 4 refreshes in a row failed to
    // give both); both found: cached in the user defaults.
    void refreshUrls();
    std::string msgBoxUrl() const;
    std::string addressbookUrl() const;
    // Whether a name-service "code" reads as the integer 1 (a number or a numeric text).
    static bool readsAsOne(const Value& code);
    // The "data" of a name-service reply whose "code" reads as 1; none otherwise.
    static std::optional<Value> getServiceValue(const std::string& url, const Value& params);
    // "host:port" split at ":" with the parts trimmed; none when fewer than two parts or one is empty.
    static std::optional<std::vector<std::string>> getValidIpPort(const std::optional<std::string>& text);
    // The host (an IP literal or a host name) and the port (1 to 65535) of split parts, or none.
    static std::optional<std::pair<std::string, std::uint16_t>> hostAndPort(
        const std::vector<std::string>& parts);

    // --- Message box (blocking; see the threading note)
    std::vector<QueryMsgData> pullMessage(const std::optional<std::string>& fromVersion);
    void pullMessage(const MsgRequest& request, std::function<void(const std::vector<QueryMsgData>&)> success,
                     std::function<void(const std::string&)> failure);
    void deleteMessages(const std::vector<std::string>& msgIds, SuccessBlock success,
                        std::function<void(const std::string&)> failure);
    // The current user's box version: cached, else read from the user defaults ("<userId>_im2_version_key").
    std::optional<std::string> version();
    // Caches the value; a value is also stored for the current user and written out at once.
    void setVersion(const std::optional<std::string>& value);
    static std::string versionKey(const std::string& userId) { return userId + "_im2_version_key"; }

    // --- Attachment upload
    // Uploads `data` as the object named `attachmentId`. Success gets the id as given; failure gets -6
    // with "invalid response from nameservice" (unusable name-service answer), "fail to upload normal
    // image" (the store did not answer 200) or "invalid attachment" (no id or no bytes: nothing is sent).
    // Its work and both blocks run on a global queue.
    void postAttachment(const std::string& attachmentId, const Bytes& data, AttachmentSuccess success,
                        Failure failure);
    // The signed-request dictionary {"Date", "Bucket", "Authorization", "KsUrl"} of a name-service reply,
    // or none unless "code" reads as 1 and "data" holds all of "signDate", "bucket", "signature", "ksaddr".
    static std::optional<Value> extractMetaDataForKs(const std::optional<Value>& reply);

    // --- Attachment download
    // Downloads the object `attachmentId` (with the image-processing arguments, may be null) into the
    // download folder and hands its bytes to success. Failure: (-5, "network is lost") at once while the
    // link is down, nothing sent; (-6, "invalid response from nameservice"); (-6, "Download failed").
    // The name-service step runs on a global queue; the blocks on the main queue.
    void downloadAttachment(const std::string& attachmentId, const Value& extraArgs, DownloadSuccess success,
                            Failure failure);
    // The image-processing suffix: "" for none, else "@base@tag=imgScale" and "&key=value" per entry in
    // the dictionary's order (keys and values percent-encoded; plain ones stay as they are).
    static std::string composeExtraArgs(const Value& extraArgs);
    // The reply's "data" when "code" reads as 1 and "data" is a text; none otherwise.
    static std::optional<std::string> extractDownloadMetaData(const std::optional<Value>& reply);

    // --- Address book (JSON over HTTP on the address-book base URL)
    // Each call, while the link is up, POSTs its parameters as a JSON body (GET: in the query) to
    // addressbookUrl + path and hands whatever JSON comes back to success. A failed attempt is sent
    // again at once to the same URL, up to three attempts; after the third the service URLs are
    // refreshed and failure gets (-6, the transport error's description). While the link is down:
    // (-5, "network is lost") at once on the caller's thread, nothing sent. The blocks run on the main
    // queue.
    void buildGroup(const Value& params, JSONSuccess success, Failure failure);
    void dropGroup(const Value& params, JSONSuccess success, Failure failure);
    void updateGroupName(const Value& params, JSONSuccess success, Failure failure);
    void updateCreator(const Value& params, JSONSuccess success, Failure failure);
    void addPerson(const Value& params, JSONSuccess success, Failure failure);
    void removePerson(const Value& params, JSONSuccess success, Failure failure);
    void setGroupBody(const Value& params, JSONSuccess success, Failure failure);
    void setElementField(const Value& params, JSONSuccess success, Failure failure);
    void queryGroupInfo(const Value& params, JSONSuccess success, Failure failure);
    void queryGroupsByUid(const Value& params, JSONSuccess success, Failure failure);
    void addIndex(const Value& params, JSONSuccess success, Failure failure);
    void deleteIndex(const Value& params, JSONSuccess success, Failure failure);
    // The transport of the calls: attempt `times` (0 first) of a POST or GET.
    void iterPost(const std::string& url, const Value& params, std::int32_t times, JSONSuccess success,
                  Failure failure);
    void iterGet(const std::string& url, const Value& params, std::int32_t times, JSONSuccess success,
                 Failure failure);
    std::string nameServiceUrl() const;
    void setNameServiceUrl(std::string url);

    std::shared_ptr<DispatchQueue> socketQueue() const { return socketQueue_; }

    // --- The socket's delegate (socket queue only)
    void linkSocketDidConnect() override;
    void linkSocketDidRead(const Bytes& data) override;
    void linkSocketDidDisconnect(const NSError* error) override;

private:
    IMServerCommunicator();
    using Record = std::shared_ptr<TravelMessage>;
    using TimerTable = std::map<std::pair<double, std::uint64_t>, Record>;

    // Connect procedure (global queue).
    void runConnectProcedure();
    void loadCachedUrls();
    void reportConnectFailure(long code, const std::string& text);
    std::string lookupURL() const;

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
    void refreshAttributes();

    void informServerAboutDisconnect(int qos);
    std::shared_ptr<IMMessage> composeMsg(const ChatMsgData& message, int qos);
    void sendComposed(std::shared_ptr<IMMessage> message, int qos, SuccessBlock success,
                      FailureBlock failure);
    struct PendingSend {
        std::shared_ptr<IMMessage> message;
        int qos;
        SuccessBlock success;
        FailureBlock failure;
    };
    using SendGroup = std::vector<PendingSend>;
    // Starts a new group for the sends asked for from now on (any thread): what comes after a disconnect
    // must not join sends asked for before it.
    void sealSends();
    // `here`: the group is complete; an idle socket queue takes it on the calling thread at once.
    void postSends(const std::shared_ptr<SendGroup>& group, bool here = false);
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
    // A finished record (state none: answers and its timer leave it alone) leaves the in-flight table and
    // the timers, and is freed, in a block of its own queued behind what its completion asks for, so that
    // this bookkeeping for a burst does not hold back the write of the next burst.
    void retire(Record record);
    void forget(const Record& record);
    void freeRetired();
    // Books what the open batch wrote: the records of its sends, the timers of its releases.
    void settleWritten();
    void closeSocket();

    // Timers (socket queue).
    void addIntoTimer(const Record& record, int timeout);
    void onTimeUp(const Record& record);
    void invalidateTimer(const Record& record);
    void keepTimerEntry(TimerTable::node_type entry);
    void invalidateAllTimers();
    void armAnswerTimer();
    void fireDueTimers();
    void followClock();
    void startPingTimer();
    void onPingTimeup();
    const Record& pingTrMsg();

    void informUser(const std::string& name);
    std::optional<Bytes> postToBox(const char* path, const char* contentType, const std::string& body);
    enum class AddressBookVerb { Post, Get };
    void addressBookCall(AddressBookVerb verb, const char* path, const Value& params, JSONSuccess success,
                         Failure failure);
    void iterate(AddressBookVerb verb, const std::string& url, const Value& params, std::int32_t times,
                 JSONSuccess success, Failure failure);

    std::shared_ptr<DispatchQueue> socketQueue_;
    std::shared_ptr<IMLinkSocket> socket_;
    std::atomic<std::int64_t> connectState_{IMConnectStateIdle};

    // Guarded by mutex_: what callers on any thread and the connect procedure share with the socket queue.
    mutable std::mutex mutex_;
    std::string userName_, userId_, deviceId_, iOSToken_, cookie_;
    std::string sentToken_;  // what the last connect message carried
    int connectQos_ = 2;
    SuccessBlock connectSuccessBlock_;
    FailureBlock connectFailureBlock_;
    SuccessBlock disconnectSuccessBlock_;
    FailureBlock disconnectFailureBlock_;  // stored, never called
    int disconnectQos_ = 0;
    std::string nameServiceUrl_, cmslaveUrl_, msgBoxUrl_, addressbookUrl_;
    int cmslavePort_ = 0;
    std::uint64_t refreshCount_ = 0;
    std::optional<std::string> version_;
    std::vector<std::shared_ptr<IMMessageDelegate>> observerArray_;
    std::minstd_rand random_;
    // Emptied content messages of finished records, which the next sends are composed in: a steady
    // stream of sends then allocates no message and no text.
    std::vector<std::shared_ptr<IMMessage>> spareMessages_;
    static constexpr std::size_t maximumSpareMessages = 256;
    static constexpr std::size_t keptContentCapacity = 1024;

    // Socket queue only.
    std::unordered_map<std::string, Record> msgTravelDict_;
    Record pingTrMsg_;
    std::uint64_t pingTimer_ = 0;  // serial of the pending keep-alive interval, 0 when none
    std::uint64_t timerSerial_ = 0;
    // The records' answer timers by (due time, serial); one `after` block serves them all.
    TimerTable answerTimers_;
    std::vector<TimerTable::node_type> spareTimerEntries_;  // entries taken out, emptied, for the next ones
    static constexpr std::size_t maximumSpareTimerEntries = 256;
    std::optional<double> armedFor_;     // the due time of the pending block, if one is armed
    std::uint64_t armSerial_ = 0;        // that block's serial; an older block does nothing
    const Clock* timerClock_ = nullptr;  // the clock the due times are on
    bool isActiveDisconnect_ = false;
    bool isKickOff_ = false;
    bool reading_ = false;
    PbDecoder pbDecoder_;
    int batchDepth_ = 0;
    Bytes outgoing_;                         // frames of the open batch, in order, back to back
    std::size_t outgoingFrames_ = 0;         // how many
    std::size_t outgoingCapacity_ = 0;       // what the last batch's frames took
    std::vector<SuccessBlock> completions_;  // content blocks the open batch completed, in order
    // Sends the open batch wrote that wait for an answer: their records are made once the write is out
    // (no answer can come before this block ends).
    std::vector<PendingSend> untracked_;
    std::vector<std::pair<Record, int>> rearmed_;  // records released in the open batch, with their timeout
    std::vector<Record> retired_;                  // finished records waiting to be freed
    bool retiredFreeingPosted_ = false;

    // The group of sends waiting for the socket queue; guarded by sendMutex_.
    std::mutex sendMutex_;
    std::shared_ptr<SendGroup> openSends_;
};
