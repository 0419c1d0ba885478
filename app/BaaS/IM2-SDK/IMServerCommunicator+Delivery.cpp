// IMServerCommunicator: the delivery handshakes of connect, disconnect and content, their answer
// timers, and the keep-alive.
#include <algorithm>
#include <chrono>
#include <utility>

#include "Crypto.h"
#include "Dispatch.h"
#include "DispatchHandOff.h"
#include "IMServerCommunicator.h"
#include "ImPbmsg.pb.h"
#include "Log.h"
#include "TravelMessage.h"
#include "ZBEnvManager.h"

namespace {

std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}

bool waitsForAnswer(int qos) {
    return qos == 1 || qos == 2;
}

// The server's error code for a connect whose credential it refused.
constexpr int refusedCredentialError = -1;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Connect.

void IMServerCommunicator::linkSocketDidConnect() {
    auto message = std::make_unique<IMMessage>();
    int qos;
    {
        std::lock_guard lock(mutex_);
        message->set_msgid(uuidString());
        message->set_msgtype(IMMsgTypeConnect);
        message->set_sendername(userName_);
        message->set_sender(userId_);
        message->set_deviceid(deviceId_);
        message->set_iostoken(iOSToken_);
        sentToken_ = iOSToken_;
        message->set_cookie(cookie_);
        qos = connectQos_;
        message->set_qos(static_cast<std::uint32_t>(qos));
    }
    writeMessage(*message);
    if (!waitsForAnswer(qos)) return;
    auto record = std::make_shared<TravelMessage>(
        qos == 1 ? IMTravelStateConnectWaitAck : IMTravelStateConnectWaitRec, std::move(message), 0);
    msgTravelDict_[record->msg->msgid()] = record;
    addIntoTimer(record, ZBEnvManager::sharedInstance().IM_CONN_TIMEOUT());
}

void IMServerCommunicator::connectCompleted(const Record& record) {
    connectState_ = IMConnectStateConnected;
    SuccessBlock success;
    {
        std::lock_guard lock(mutex_);
        success = connectSuccessBlock_;
        lastConnectFailure_.clear();
    }
    if (success) success();
    // The ping speaks for the user of this link.
    {
        std::lock_guard lock(mutex_);
        pingTrMsg()->msg->set_sender(userId_);
    }
    startPingTimer();
    syncAndNotifyObservers();
    msgTravelDict_.erase(record->msg->msgid());
}

void IMServerCommunicator::syncAndNotifyObservers() {
    // The box answers a long backlog in pieces: each piece goes to the observers as it comes, and the
    // next sync starts from the version it brought, until a piece brings nothing new. The rounds are
    // bounded so that a box that never stops cannot hold the socket queue; the next hint goes on.
    for (int round = 0; round < maxSyncRounds; ++round) {
        const auto before = messageBox_->version();
        auto messages = messageBox_->pullMessage(before);
        const bool moved = !messages.empty() && messageBox_->version() != before;
        // Observers hear at least the first answer, even an empty one.
        if (round == 0 || !messages.empty()) {
            auto observers = getObserverArray();
            DispatchQueue::main()->async([observers = std::move(observers), messages = std::move(messages)] {
                for (const auto& observer : observers) observer->onSyncMessageRecv(messages);
            });
        }
        if (!moved) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Answers from the server.

IMServerCommunicator::Record IMServerCommunicator::validRecord(const IMMessage& message) const {
    if (message.msgid().empty()) return nullptr;
    auto found = msgTravelDict_.find(message.msgid());
    // A finished record waiting to be taken out is no longer there for answers.
    if (found == msgTravelDict_.end() || found->second->travelState == IMTravelStateNone) return nullptr;
    return found->second;
}

void IMServerCommunicator::finishContent(const Record& record) {
    // Done: no answer and no timer does anything to the record any more.
    record->travelState = IMTravelStateNone;
    record->sendMsgFailureBlock = nullptr;
    complete(std::move(record->sendMsgSuccessBlock));
    forget(record);
}

void IMServerCommunicator::onACKMsgRecv(const IMMessage& message) {
    auto record = validRecord(message);
    if (!record) return;
    // An answer that does not fit the record's exchange is ignored; its timer keeps running.
    switch (record->travelState) {
        case IMTravelStateConnectWaitAck:
            invalidateTimer(record);
            return connectCompleted(record);
        case IMTravelStateDisconnectWaitAck:
            return closeAsked();
        case IMTravelStateContentWaitAck:
            return finishContent(record);
        default:
            return;
    }
}

void IMServerCommunicator::onRECMsgRecv(const IMMessage& message) {
    auto record = validRecord(message);
    if (!record) return;
    std::int64_t next;
    int timeout;
    auto& env = ZBEnvManager::sharedInstance();
    switch (record->travelState) {
        case IMTravelStateConnectWaitRec:
            next = IMTravelStateConnectWaitComp;
            timeout = env.IM_CONN_TIMEOUT();
            break;
        case IMTravelStateDisconnectWaitRec:
            next = IMTravelStateDisconnectWaitComp;
            timeout = env.IM_DISCONN_TIMEOUT();
            break;
        case IMTravelStateContentWaitRec:
            next = IMTravelStateContentWaitComp;
            timeout = env.CONTENT_TIMEOUT();
            break;
        default:
            return;
    }
    // The release is the message without its content; the record's own message becomes it.
    IMMessage& release = *record->msg;
    release.set_msgtype(IMMsgTypeRel);
    release.set_msgcontent("");
    record->travelState = next;
    writeMessage(release);
    // The timer starts again once the releases are out (no timer runs before this block ends).
    if (batchDepth_ > 0) {
        rearmed_.emplace_back(record, timeout);
    } else {
        addIntoTimer(record, timeout);
    }
}

void IMServerCommunicator::onCompMsgRecv(const IMMessage& message) {
    auto record = validRecord(message);
    if (!record) return;
    switch (record->travelState) {
        case IMTravelStateConnectWaitComp:
            invalidateTimer(record);
            return connectCompleted(record);
        case IMTravelStateDisconnectWaitComp:
            return closeAsked();
        case IMTravelStateContentWaitComp:
            return finishContent(record);
        default:
            return;
    }
}

void IMServerCommunicator::onPongMsgRecv(const IMMessage& message) {
    if (!pingTrMsg_ || message.msgid() != pingTrMsg_->msg->msgid()) return;
    invalidateTimer(pingTrMsg_);
    startPingTimer();
}

void IMServerCommunicator::onActiveMsgRecv() {
    syncAndNotifyObservers();
}

void IMServerCommunicator::onLogoutMsgRecv() {
    isKickOff_ = true;
    closeAsked();
}

void IMServerCommunicator::onErrorMsgRecv(const IMMessage& message) {
    auto record = validRecord(message);
    if (!record) return;
    if (message.errorcode() == refusedCredentialError &&
        (record->travelState == IMTravelStateConnectWaitAck ||
         record->travelState == IMTravelStateConnectWaitRec))
        reportConnectFailure(IMLinkOutcome::cookieInvalid);
    closeAsked();
}

// ---------------------------------------------------------------------------------------------
// Answer timers and the keep-alive. Every record's deadline sits in one table ordered by due time, and
// one `after` block on the socket queue, armed for the earliest of them, fires what is due and arms
// itself again for the next: a message in flight costs a table entry rather than a dispatch timer of
// its own (which would wake the timer thread once per message and hop to the socket queue again when
// it ran out). Stopping a record's timer takes its entry out; its serial is cleared.

void IMServerCommunicator::addIntoTimer(const Record& record, int timeout) {
    invalidateTimer(record);
    followClock();
    record->timer = ++timerSerial_;
    record->timerDue = Clock::current().now() + timeout;
    const std::pair key{record->timerDue, record->timer};
    // Records of a kind wait equally long, so a new deadline is usually the latest: the end is tried first.
    answerTimers_.emplace_hint(answerTimers_.end(), key, record);
    armAnswerTimer();
}

void IMServerCommunicator::invalidateTimer(const Record& record) {
    if (record->timer != 0) {
        auto found = answerTimers_.find({record->timerDue, record->timer});
        if (found != answerTimers_.end()) answerTimers_.erase(found);
    }
    record->timer = 0;
}

void IMServerCommunicator::armAnswerTimer() {
    if (answerTimers_.empty()) return;
    const TimeInterval due = answerTimers_.begin()->first.first;
    // A block armed for this time or earlier is pending; it arms the next one when it runs.
    if (armedFor_ && *armedFor_ <= due) return;
    armedFor_ = due;
    const std::uint64_t serial = ++armSerial_;
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->after(std::max(0.0, due - Clock::current().now()), [weakSelf, serial] {
        auto self = weakSelf.lock();
        if (!self || self->armSerial_ != serial) return;
        self->armedFor_.reset();
        self->fireDueTimers();
    });
}

void IMServerCommunicator::fireDueTimers() {
    Batch batch(*this);  // resends that fall due together leave together
    followClock();
    // A microsecond of slack: the block's due time and the deadline are the same sum, rounded apart.
    const TimeInterval now = Clock::current().now() + 1e-6;
    while (!answerTimers_.empty() && answerTimers_.begin()->first.first <= now) {
        Record record = std::move(answerTimers_.begin()->second);
        answerTimers_.erase(answerTimers_.begin());
        record->timer = 0;
        onTimeUp(record);
    }
    armAnswerTimer();
}

void IMServerCommunicator::followClock() {
    // Deadlines are times on the clock in force when they were set. Another clock in force since moves
    // them as it moves dispatch's own timers: along, with the time each had left; but what was set on a
    // manual clock is dropped with it, as the test that ends with that clock drops its timers. (Clocks
    // taken out of force stay alive, so the old one can still be read.)
    Clock& clock = Clock::current();
    if (timerClock_ == &clock) return;
    const Clock* old = std::exchange(timerClock_, &clock);
    armedFor_.reset();
    ++armSerial_;  // a block armed on the old clock does nothing
    if (!old) return;
    if (old->isManual()) {
        for (auto& [due, record] : answerTimers_) record->timer = 0;
        answerTimers_.clear();
        return;
    }
    const TimeInterval shift = clock.now() - old->now();
    std::map<std::pair<TimeInterval, std::uint64_t>, Record> moved;
    for (auto& [due, record] : answerTimers_) {
        record->timerDue = due.first + shift;
        moved.emplace(std::pair{record->timerDue, due.second}, record);
    }
    answerTimers_.swap(moved);
}

void IMServerCommunicator::invalidateAllTimers() {
    // What the open batch wrote is booked first, as if it had been at once, and goes with the rest.
    settleWritten();
    pingTimer_ = 0;
    for (auto& [due, record] : answerTimers_) record->timer = 0;
    answerTimers_.clear();
}

void IMServerCommunicator::onTimeUp(const Record& record) {
    auto& env = ZBEnvManager::sharedInstance();
    auto resend = [this, &record](int timeout) {
        writeMessage(*record->msg);
        record->tryCount += 1;
        addIntoTimer(record, timeout);
    };
    switch (record->travelState) {
        case IMTravelStateConnectWaitAck:
        case IMTravelStateConnectWaitRec:
        case IMTravelStateConnectWaitComp:
            if (record->tryCount <= env.CONNECT_RETRY()) return resend(env.IM_CONN_TIMEOUT());
            // Used up: report once, close, and go idle so that the next connect starts over.
            reportConnectFailure(IMLinkOutcome::connectUnanswered);
            {
                std::lock_guard lock(mutex_);
                connectSuccessBlock_ = nullptr;
                connectFailureBlock_ = nullptr;
            }
            isActiveDisconnect_ = true;
            return closeAsked();
        case IMTravelStateContentWaitAck:
        case IMTravelStateContentWaitRec:
        case IMTravelStateContentWaitComp:
            if (record->tryCount <= env.CONTENT_RETRY()) return resend(env.CONTENT_TIMEOUT());
            msgTravelDict_.erase(record->msg->msgid());
            IMLinkOutcome::contentUnanswered.report(record->sendMsgFailureBlock);
            return;
        case IMTravelStatePingWaitPong:
            if (record->tryCount <= env.PING_RETRY()) return resend(env.PING_TIMEOUT());
            QLOG_WARN("Message link: the server did not answer the keep-alive in time; closing");
            return treatServerAsBroken();
        case IMTravelStateDisconnectWaitAck:
        case IMTravelStateDisconnectWaitRec:
        case IMTravelStateDisconnectWaitComp:
            // The server did not answer the close; close anyway.
            return closeAsked();
        default:
            return;
    }
}

const IMServerCommunicator::Record& IMServerCommunicator::pingTrMsg() {
    if (!pingTrMsg_) {
        auto ping = std::make_unique<IMMessage>();
        ping->set_msgtype(IMMsgTypePing);
        ping->set_msgid(uuidString());
        ping->set_sender(userId_);
        pingTrMsg_ = std::make_shared<TravelMessage>(IMTravelStatePingWaitPong, std::move(ping), 0);
    }
    return pingTrMsg_;
}

void IMServerCommunicator::startPingTimer() {
    // Re-arming replaces the pending interval: a repeated pong never leaves two running.
    const std::uint64_t serial = ++timerSerial_;
    pingTimer_ = serial;
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->after(ZBEnvManager::sharedInstance().PING_INTERVAL(), [weakSelf, serial] {
        auto self = weakSelf.lock();
        if (!self || self->pingTimer_ != serial) return;
        self->onPingTimeup();
    });
}

void IMServerCommunicator::onPingTimeup() {
    pingTimer_ = 0;
    const Record& ping = pingTrMsg_;
    ping->tryCount = 0;
    writeMessage(*ping->msg);
    addIntoTimer(ping, ZBEnvManager::sharedInstance().PING_TIMEOUT());
}

// ---------------------------------------------------------------------------------------------
// Orderly close.

void IMServerCommunicator::disconnect(int qos, SuccessBlock success, FailureBlock failure) {
    if (connectState_.load() == IMConnectStateIdle) {
        // No connection to close; waiting for a close that never comes would leave the link stuck.
        if (success) success();
        return;
    }
    connectState_ = IMConnectStateConnected;
    {
        std::lock_guard lock(mutex_);
        disconnectQos_ = qos;
        disconnectSuccessBlock_ = std::move(success);
        disconnectFailureBlock_ = std::move(failure);
    }
    sealSends();
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf, qos] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->isActiveDisconnect_ = true;
        self->invalidateAllTimers();
        self->informServerAboutDisconnect(qos);
    });
}

void IMServerCommunicator::informServerAboutDisconnect(int qos) {
    auto message = std::make_unique<IMMessage>();
    {
        std::lock_guard lock(mutex_);
        message->set_msgid(uuidString());
        message->set_msgtype(IMMsgTypeDisconnect);
        message->set_sender(userId_);
        message->set_deviceid(deviceId_);
        message->set_iostoken(iOSToken_);
        message->set_qos(static_cast<std::uint32_t>(qos));
    }
    if (!waitsForAnswer(qos)) {
        writeMessage(*message);
        closeSocket();
        return;
    }
    writeMessage(*message);
    auto record = std::make_shared<TravelMessage>(
        qos == 1 ? IMTravelStateDisconnectWaitAck : IMTravelStateDisconnectWaitRec, std::move(message), 0);
    msgTravelDict_[record->msg->msgid()] = record;
    addIntoTimer(record, ZBEnvManager::sharedInstance().IM_DISCONN_TIMEOUT());
}

void IMServerCommunicator::disconnectSocket() {
    sealSends();
    std::uint64_t attempt;
    {
        std::lock_guard lock(mutex_);
        attempt = attempt_;
    }
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf, attempt] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->isActiveDisconnect_ = true;
        // Leaving again cancels a return asked for while the last close was under way.
        self->droppedAttempt_ = attempt;
        self->reconnectAfterClose_ = false;
        self->invalidateAllTimers();
        self->closeSocket();
    });
}

void IMServerCommunicator::syncMessageBox() {
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || self->connectState_.load() != IMConnectStateConnected || self->isActiveDisconnect_)
            return;
        self->syncAndNotifyObservers();
    });
}

// ---------------------------------------------------------------------------------------------
// Content.

std::unique_ptr<IMMessage> IMServerCommunicator::composeMsg(const ChatMsgData& data, int qos) {
    if (data.msgType < IMMsgTypeChat || data.msgType > IMMsgTypeNotice) return nullptr;
    // Absent texts go out as empty ones, set all the same.
    static const std::string none;
    auto text = [](const std::optional<std::string>& value) -> const std::string& {
        return value ? *value : none;
    };
    // The pool is the link's for its whole life and guards itself.
    std::unique_ptr<IMMessage> message = messagePool_->take();
    bool stamped;
    {
        std::lock_guard lock(mutex_);
        message->set_sendername(userName_);
        message->set_sender(userId_);
        // About one message in five carries the time it was sent.
        stamped = random_() % 10 < 2;
    }
    message->set_msgtype(static_cast<IMMsgType>(data.msgType));
    message->set_msgid(text(data.msgId));
    message->set_noticetype(text(data.noticeType));
    message->set_boxtype(text(data.boxType));
    message->set_groupid(text(data.groupId));
    message->set_msgcontent(text(data.msgContent));
    message->set_extend(text(data.extend));
    for (const auto& receiver : data.receivers) message->add_receivers(receiver);
    for (const auto& attachment : data.attachments) {
        AttachmentInfo* info = message->add_attachments();
        info->set_attachmentid(attachment.attachmentId);
        info->set_attachmenttype(attachment.attachmentType);
        info->set_attachmentname(attachment.attachmentName);
        info->set_attachmentsize(attachment.attachmentSize);
        info->set_height(attachment.height);
        info->set_width(attachment.width);
        info->set_duration(attachment.duration);
    }
    message->set_qos(static_cast<std::uint32_t>(qos));
    if (stamped) message->add_timestamps(static_cast<std::uint64_t>(Clock::current().wallNow() * 1000));
    return message;
}

bool IMServerCommunicator::checkAndCompose(const ChatMsgData& data, int qos, FailureBlock& failure,
                                           std::unique_ptr<IMMessage>& message) {
    auto fail = [&failure](const IMLinkFailure& outcome) {
        outcome.report(failure);
        return false;
    };
    if (connectState_.load() != IMConnectStateConnected) return fail(IMLinkOutcome::networkLost);
    if (data.msgContent && utf16Length(*data.msgContent) > maxContentLength)
        return fail(IMLinkOutcome::contentTooLong);
    if (!data.msgId || data.msgId->empty()) return fail(IMLinkOutcome::noMessageId);
    message = composeMsg(data, qos);
    if (!message) return fail(IMLinkOutcome::notComposable);
    return true;
}

bool IMServerCommunicator::send(const ChatMsgData& data, int qos, SuccessBlock success,
                                FailureBlock failure) {
    std::unique_ptr<IMMessage> message;
    if (!checkAndCompose(data, qos, failure, message)) return false;
    sendComposed(std::move(message), qos, std::move(success), std::move(failure));
    return true;
}

void IMServerCommunicator::sendComposed(std::unique_ptr<IMMessage> message, int qos, SuccessBlock success,
                                        FailureBlock failure) {
    // A send joins the group still waiting for the socket queue; only the first of a group posts.
    std::shared_ptr<PendingSends> group;
    {
        std::lock_guard lock(sendMutex_);
        const bool joins = openSends_ != nullptr;
        if (!joins) openSends_ = std::make_shared<PendingSends>();
        openSends_->push_back({std::move(message), qos, std::move(success), std::move(failure)});
        if (joins) return;
        group = openSends_;
    }
    postSends(group);
}

IMServerCommunicator::SendBatch::SendBatch(IMServerCommunicator& link)
    : link_(link), held_(std::make_shared<PendingSends>()) {
    std::lock_guard lock(link_.sendMutex_);
    link_.openBatches_.push_back(this);
}

IMServerCommunicator::SendBatch::~SendBatch() {
    std::shared_ptr<PendingSends> group;
    {
        std::lock_guard lock(link_.sendMutex_);
        std::erase(link_.openBatches_, this);
        if (!held_->empty()) group = std::move(held_);
    }
    if (group) link_.postSends(group, true);
}

bool IMServerCommunicator::SendBatch::send(const ChatMsgData& data, int qos, SuccessBlock success,
                                           FailureBlock failure) {
    std::unique_ptr<IMMessage> message;
    if (!link_.checkAndCompose(data, qos, failure, message)) return false;
    std::lock_guard lock(link_.sendMutex_);
    held_->push_back({std::move(message), qos, std::move(success), std::move(failure)});
    return true;
}

void IMServerCommunicator::postSends(const std::shared_ptr<PendingSends>& group, bool here) {
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    Block block = [weakSelf, group] {
        auto self = weakSelf.lock();
        if (!self) return;
        std::vector<PendingSend> sends;
        {
            std::lock_guard lock(self->sendMutex_);
            if (self->openSends_ == group) self->openSends_.reset();
            sends.swap(*group);
        }
        Batch batch(*self);
        for (PendingSend& send : sends) self->sendNow(send);
    };
    // A finished batch has nothing more to wait for: when the socket queue is idle it is written from
    // this thread, sparing the queue's wake-up.
    if (here) return dispatchAsyncOrRunHere(*socketQueue_, std::move(block));
    socketQueue_->async(std::move(block));
}

void IMServerCommunicator::sealSends() {
    // What the open batches hold goes ahead of what follows.
    std::vector<std::shared_ptr<PendingSends>> held;
    {
        std::lock_guard lock(sendMutex_);
        openSends_.reset();
        for (SendBatch* batch : openBatches_) {
            if (batch->held_->empty()) continue;
            held.push_back(std::exchange(batch->held_, std::make_shared<PendingSends>()));
        }
    }
    for (const auto& group : held) postSends(group);
}

void IMServerCommunicator::sendNow(PendingSend& send) {
    // The link may have closed since the caller's check; then no record would ever be answered.
    if (connectState_.load() != IMConnectStateConnected)
        return IMLinkOutcome::networkLost.report(send.failure);
    writeMessage(*send.message);
    // QoS 0 expects nothing: it leaves no record behind.
    if (!waitsForAnswer(send.qos)) return;
    if (batchDepth_ > 0) {
        untracked_.push_back(std::move(send));
        return;
    }
    track(send);
}

void IMServerCommunicator::track(PendingSend& send) {
    auto record = std::make_shared<TravelMessage>(
        send.qos == 1 ? IMTravelStateContentWaitAck : IMTravelStateContentWaitRec, std::move(send.message), 0,
        messagePool_);
    record->sendMsgSuccessBlock = std::move(send.success);
    record->sendMsgFailureBlock = std::move(send.failure);
    msgTravelDict_[record->msg->msgid()] = record;
    addIntoTimer(record, ZBEnvManager::sharedInstance().CONTENT_TIMEOUT());
}
