#include "IMServerCommunicator.h"

#include <algorithm>
#include <utility>

#include "Dispatch.h"
#include "IMGCDLinkSocket.h"
#include "ImPbmsg.pb.h"
#include "Log.h"
#include "NSNotificationCenter.h"
#include "PbEncoder.h"
#include "TravelMessage.h"
#include "ZBEnvManager.h"

const std::string IM2_DISCONNECT_NOTIFICATION = "IM2_DISCONNECT_NOTIFICATION";
const std::string IM2_USER_KICKOFF_NOTIFICATION = "IM2_USER_KICKOFF_NOTIFICATION";

// ---------------------------------------------------------------------------------------------
// Making.

IMServerCommunicator::IMServerCommunicator()
    : socketQueue_(DispatchQueue::serial("IM_SOCKET_QUEUE")),
      nameService_(std::make_shared<IMNameService>()),
      messageBox_(std::make_unique<IMMessageBox>(*this, nameService_)),
      attachments_(std::make_unique<IMAttachments>(*this, nameService_)),
      addressBook_(std::make_unique<IMAddressBook>(*this, nameService_)),
      messagePool_(std::make_shared<IMMessagePool>()) {}

IMServerCommunicator::~IMServerCommunicator() = default;

std::shared_ptr<IMServerCommunicator> IMServerCommunicator::create(SocketFactory factory) {
    std::shared_ptr<IMServerCommunicator> client(new IMServerCommunicator());
    if (!factory) {
        factory = [](const std::shared_ptr<IMLinkSocketDelegate>& delegate,
                     const std::shared_ptr<DispatchQueue>& queue) -> std::shared_ptr<IMLinkSocket> {
            return std::make_shared<IMGCDLinkSocket>(delegate, queue);
        };
    }
    client->socket_ = factory(client, client->socketQueue_);
    // No other thread sees the client yet, so it is set up here rather than through its socket queue:
    // a wait on the queue while the shared instance is being made would hold up every thread asking
    // for it, pool workers among them.
    client->refreshAttributes();
    return client;
}

IMServerCommunicator& IMServerCommunicator::sharedInstance() {
    // Lives for the whole run; never destroyed, so no exit-time close races the socket thread.
    static auto* client = new std::shared_ptr<IMServerCommunicator>(create());
    return **client;
}

// ---------------------------------------------------------------------------------------------
// Connect procedure.

void IMServerCommunicator::setUser(const std::string& userName, const std::string& userId,
                                   const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    userName_ = userName;
    userId_ = userId;
    deviceId_ = deviceId;
}

void IMServerCommunicator::connect(const std::string& iOSToken, const std::string& cookie, int qos,
                                   SuccessBlock success, FailureBlock failure) {
    {
        std::lock_guard lock(mutex_);
        iOSToken_ = iOSToken;
        cookie_ = cookie;
        connectQos_ = qos;
        connectSuccessBlock_ = std::move(success);
        connectFailureBlock_ = std::move(failure);
    }
    std::uint64_t busy = 0;
    if (startAttempt(&busy)) return;
    // Whether a drop of ours is under way is known on the socket queue, behind the drop itself.
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf, busy] {
        if (auto self = weakSelf.lock()) self->connectAskedWhileBusy(busy);
    });
}

bool IMServerCommunicator::startAttempt(std::uint64_t* busy) {
    std::uint64_t attempt;
    {
        // The id is taken with the state, so a disconnectSocket sees either the attempt or the idle link.
        std::lock_guard lock(mutex_);
        std::int64_t idle = IMConnectStateIdle;
        if (!connectState_.compare_exchange_strong(idle, IMConnectStateConnecting)) {
            if (busy) *busy = attempt_;
            return false;
        }
        attempt = ++attempt_;
    }
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    DispatchQueue::global()->async([weakSelf, attempt] {
        if (auto self = weakSelf.lock()) self->runConnectProcedure(attempt);
    });
    return true;
}

void IMServerCommunicator::connectAskedWhileBusy(std::uint64_t busy) {
    // A live link or attempt that nobody dropped, or an orderly close, keeps going: the call only
    // replaced what it stores.
    if (droppedAttempt_ != busy) return;
    // The close has ended since the call: connect now.
    std::uint64_t current = 0;
    if (startAttempt(&current)) return;
    if (current != busy) return;  // another call has started an attempt since
    if (openedAttempt_ == busy) {
        // Its connection is closing: connect again once the close has ended.
        reconnectAfterClose_ = true;
        return;
    }
    // Dropped while still in its lookups, before any connection: nothing was closed, the attempt goes on.
    droppedAttempt_ = 0;
    isActiveDisconnect_ = false;
}

void IMServerCommunicator::reportConnectFailure(const IMLinkFailure& outcome) {
    FailureBlock failure;
    {
        std::lock_guard lock(mutex_);
        failure = connectFailureBlock_;
        if (!connectFailureNoted_) lastConnectFailure_ = outcome.text;
        connectFailureNoted_ = false;
    }
    outcome.report(failure);
}

void IMServerCommunicator::noteConnectFailure(const NSError& error) {
    QLOG_WARN("Message link: cannot connect: " + error.description());
    std::lock_guard lock(mutex_);
    lastConnectFailure_ = error.description();
    connectFailureNoted_ = true;
}

std::string IMServerCommunicator::lastConnectFailure() const {
    std::lock_guard lock(mutex_);
    return lastConnectFailure_;
}

void IMServerCommunicator::runConnectProcedure(std::uint64_t attempt) {
    IMNameService& names = *nameService_;
    names.followEnvironment();
    names.loadCachedUrls();
    if (names.msgBoxUrl().empty() || names.addressbookUrl().empty()) names.refreshUrls();
    auto reply = names.lookUp(Value::dictionary({{"name", "CMSlave"}, {"userId", userId()}}));
    if (names.msgBoxUrl().empty() || names.addressbookUrl().empty() || !reply || !reply->isString() ||
        reply->string().empty()) {
        connectState_ = IMConnectStateIdle;
        return reportConnectFailure(IMLinkOutcome::basicServiceUnreachable);
    }
    auto parts = IMNameService::getValidIpPort(reply->string());
    auto address = parts ? IMNameService::hostAndPort(*parts) : std::nullopt;
    if (!address) {
        connectState_ = IMConnectStateIdle;
        return reportConnectFailure(IMLinkOutcome::linkServerUnknown);
    }
    {
        std::lock_guard lock(mutex_);
        cmslaveUrl_ = address->first;
        cmslavePort_ = address->second;
    }
    const double timeout = ZBEnvManager::sharedInstance().TCP_CONN_TIMEOUT();
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf, attempt, address = *address, timeout] {
        if (auto self = weakSelf.lock()) self->openConnection(attempt, address, timeout);
    });
}

void IMServerCommunicator::openConnection(std::uint64_t attempt,
                                          const std::pair<std::string, std::uint16_t>& address,
                                          double timeout) {
    if (droppedAttempt_ == attempt) {
        // The app left while the attempt was in its lookups: no link is opened in the background. With
        // no connection there is no close to wait for, so the attempt ends here as a close would (a
        // connect asked for since then has already taken the drop back).
        refreshAttributes();
        return;
    }
    // A disconnectSocket asked for before this attempt closed nothing of it.
    isActiveDisconnect_ = false;
    pbDecoder_.clear();
    reading_ = false;
    openedAttempt_ = attempt;
    NSError error;
    if (socket_->connectToHost(address.first, address.second, timeout, &error)) return;
    noteConnectFailure(error);
    connectState_ = IMConnectStateIdle;
    nameService_->forgetUrls(true);
    reportConnectFailure(IMLinkOutcome::linkServerUnreachable);
}

// ---------------------------------------------------------------------------------------------
// Observers and notifications.

std::string IMServerCommunicator::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

std::string IMServerCommunicator::connectedToken() const {
    std::lock_guard lock(mutex_);
    return sentToken_;
}

bool IMServerCommunicator::isServerConnected() const {
    return connectState_.load() == IMConnectStateConnected;
}

void IMServerCommunicator::addObserver(const std::shared_ptr<IMMessageDelegate>& observer) {
    if (!observer) return;
    std::lock_guard lock(mutex_);
    for (const auto& existing : observerArray_)
        if (existing == observer) return;
    observerArray_.push_back(observer);
}

void IMServerCommunicator::removeObserver(const std::shared_ptr<IMMessageDelegate>& observer) {
    std::lock_guard lock(mutex_);
    std::erase(observerArray_, observer);
}

void IMServerCommunicator::clearObservers() {
    std::lock_guard lock(mutex_);
    observerArray_.clear();
}

std::vector<std::shared_ptr<IMMessageDelegate>> IMServerCommunicator::getObserverArray() const {
    std::lock_guard lock(mutex_);
    return observerArray_;
}

void IMServerCommunicator::informUser(const std::string& name) {
    NSNotificationCenter::defaultCenter().post(name);
}

// ---------------------------------------------------------------------------------------------
// The socket's delegate: reading, writing and the close.

void IMServerCommunicator::writeMessage(const IMMessage& message) {
    // The frame is serialized in place behind its length: the same bytes as the payload framed by
    // PbEncoder::encodeData, without a copy of the payload in between. In a batch it goes behind the
    // batch's other frames in one buffer; otherwise it leaves on its own.
    const std::size_t size = message.ByteSizeLong();
    std::uint8_t prefix[5];
    const int prefixSize = PbEncoder::encodeVarint(static_cast<std::int32_t>(size), prefix);
    const bool batched = batchDepth_ > 0;
    Bytes single;
    Bytes& frames = batched ? outgoing_ : single;
    if (batched && frames.empty()) frames.reserve(outgoingCapacity_);
    const std::size_t at = frames.size();
    frames.resize(at + static_cast<std::size_t>(prefixSize) + size);
    std::copy(prefix, prefix + prefixSize, frames.begin() + static_cast<std::ptrdiff_t>(at));
    message.SerializeWithCachedSizesToArray(frames.data() + at + prefixSize);
    if (!batched) socket_->writeData(std::move(single));
    // One read is always pending once the first message went out; each delivery asks for the next.
    if (!reading_) {
        reading_ = true;
        socket_->readData();
    }
}

void IMServerCommunicator::flushWrites() {
    if (outgoing_.empty()) return;
    outgoingCapacity_ = outgoing_.size();  // the next batch's buffer starts as large as this one grew
    socket_->writeData(std::exchange(outgoing_, {}));
}

void IMServerCommunicator::endBatch() {
    // The frames leave before the senders hear of their answers, so that what those blocks send next
    // follows them.
    flushWrites();
    settleWritten();
    for (const SuccessBlock& success : std::exchange(completions_, {})) success();
}

void IMServerCommunicator::settleWritten() {
    for (PendingSend& send : std::exchange(untracked_, {})) track(send);
    // A record finished since its release in the same batch waits for nothing any more.
    for (auto& [record, timeout] : std::exchange(rearmed_, {}))
        if (record->travelState != IMTravelStateNone) addIntoTimer(record, timeout);
}

void IMServerCommunicator::forget(const Record& record) {
    invalidateTimer(record);
    // A record of the same id sent since has taken the entry over.
    auto found = msgTravelDict_.find(record->msg->msgid());
    if (found != msgTravelDict_.end() && found->second == record) msgTravelDict_.erase(found);
}

void IMServerCommunicator::complete(SuccessBlock success) {
    if (!success) return;
    if (batchDepth_ > 0) {
        completions_.push_back(std::move(success));
    } else {
        success();
    }
}

void IMServerCommunicator::closeSocket() {
    // What was written before the close still goes out ahead of it.
    flushWrites();
    socket_->disconnect();
}

void IMServerCommunicator::linkSocketDidRead(const Bytes& data) {
    Batch batch(*this);
    socket_->readData();
    pbDecoder_.appendData(data);
    std::string_view payload;
    IMMessage message;  // parsed into again for each frame, keeping what its texts took
    while (true) {
        auto status = pbDecoder_.nextMsgData(payload);
        if (status == PbDecoder::Status::NeedMore) return;
        if (status == PbDecoder::Status::Broken) {
            QLOG_WARN("Message link: the server's byte stream is broken; closing");
            return treatServerAsBroken();
        }
        if (!message.ParseFromArray(payload.data(), static_cast<int>(payload.size()))) {
            QLOG_WARN("Message link: a message from the server does not parse; closing");
            treatServerAsBroken();
            continue;
        }
        handleMessage(message);
    }
}

void IMServerCommunicator::handleMessage(const IMMessage& message) {
    switch (message.msgtype()) {
        case IMMsgTypeActive:
            return onActiveMsgRecv();
        case IMMsgTypeAck:
            return onACKMsgRecv(message);
        case IMMsgTypeRec:
            return onRECMsgRecv(message);
        case IMMsgTypeComp:
            return onCompMsgRecv(message);
        case IMMsgTypePong:
            return onPongMsgRecv(message);
        case IMMsgTypeLogout:
            return onLogoutMsgRecv();
        case IMMsgTypeError:
            return onErrorMsgRecv(message);
        default:
            return;  // what only the client sends
    }
}

void IMServerCommunicator::treatServerAsBroken() {
    connectState_ = IMConnectStateConnected;
    isActiveDisconnect_ = false;
    invalidateAllTimers();
    closeSocket();
}

void IMServerCommunicator::closeAsked() {
    invalidateAllTimers();
    closeSocket();
}

void IMServerCommunicator::linkSocketDidDisconnect(const NSError* error) {
    const bool wasConnected = connectState_.load() == IMConnectStateConnected;
    SuccessBlock disconnectSuccess;
    {
        std::lock_guard lock(mutex_);
        disconnectSuccess = disconnectSuccessBlock_;
    }
    // Content still waiting for its answer hears of the loss once, in the order of the messages' ids.
    std::vector<const std::pair<const std::string, Record>*> waiting;
    for (const auto& entry : msgTravelDict_) {
        const auto state = entry.second->travelState;
        if (state >= IMTravelStateContentWaitAck && state <= IMTravelStateContentWaitComp &&
            entry.second->sendMsgFailureBlock)
            waiting.push_back(&entry);
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<FailureBlock> lostContent;
    lostContent.reserve(waiting.size());
    for (const auto* entry : waiting) lostContent.push_back(entry->second->sendMsgFailureBlock);
    const bool activeDisconnect = isActiveDisconnect_;
    const bool kickOff = isKickOff_;
    // The blocks of a connect asked for during the close belong to the attempt that follows it.
    const bool reconnect = std::exchange(reconnectAfterClose_, false);

    if (error && !wasConnected && !reconnect) {
        // Why a link did not come up (a refused port, a failed handshake, a TLS library that cannot be
        // opened) is said once per attempt; the blocks only hear that it did not.
        noteConnectFailure(*error);
        reportConnectFailure(IMLinkOutcome::serverUnreachable);
    }
    // A link that ends without being asked to is said in the log, with why when the socket knows.
    if (wasConnected && !activeDisconnect && !kickOff)
        QLOG_WARN("Message link: the connection ended" +
                  (error ? ": " + error->description() : std::string()));
    refreshAttributes(reconnect);
    if (error) {
        if (wasConnected) informUser(IM2_DISCONNECT_NOTIFICATION);
    } else if (activeDisconnect) {
        if (disconnectSuccess) disconnectSuccess();
    } else if (kickOff) {
        informUser(IM2_USER_KICKOFF_NOTIFICATION);
    } else if (wasConnected) {
        informUser(IM2_DISCONNECT_NOTIFICATION);
    }
    for (const auto& failure : lostContent) IMLinkOutcome::networkLost.report(failure);
    if (reconnect) startAttempt();
}

void IMServerCommunicator::refreshAttributes(bool keepForReconnect) {
    invalidateAllTimers();
    messageBox_->forgetVersion();
    nameService_->forgetUrls();
    {
        std::lock_guard lock(mutex_);
        cmslaveUrl_.clear();
        cmslavePort_ = 0;
        if (!keepForReconnect) {
            connectSuccessBlock_ = nullptr;
            connectFailureBlock_ = nullptr;
            observerArray_.clear();
        }
        disconnectSuccessBlock_ = nullptr;
        disconnectFailureBlock_ = nullptr;
        random_.seed(static_cast<std::uint_fast32_t>(Clock::current().wallNow() * 1000));
    }
    connectState_ = IMConnectStateIdle;
    isActiveDisconnect_ = false;
    isKickOff_ = false;
    reconnectAfterClose_ = false;
    msgTravelDict_.clear();
    pbDecoder_.clear();
    reading_ = false;
}
