#include "IMServerCommunicator.h"

#include <arpa/inet.h>

#include <algorithm>

#include "Crypto.h"
#include "Dispatch.h"
#include "IMGCDLinkSocket.h"
#include "ImPbmsg.pb.h"
#include "KSManager.h"
#include "Log.h"
#include "NSKeyedArchiver.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "NetworkUtils.h"
#include "PbEncoder.h"
#include "ZBEnvManager.h"

const std::string IM2_DISCONNECT_NOTIFICATION = "IM2_DISCONNECT_NOTIFICATION";
const std::string IM2_USER_KICKOFF_NOTIFICATION = "IM2_USER_KICKOFF_NOTIFICATION";

namespace {

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const std::size_t length = end - start;
        if (length == 0 || length > 63 || host[start] == '-' || host[end - 1] == '-') return false;
        for (std::size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(host[i]);
            if (!std::isalnum(c) && c != '-') return false;
        }
        start = end + 1;
    }
    return true;
}

bool isIPLiteral(const std::string& host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

bool IMServerCommunicator::readsAsOne(const Value& code) {
    if (code.isBool()) return false;
    if (code.isNumber()) return code.longLongValue() == 1 && code.doubleValue() == 1;
    return code.isString() && trimmed(code.string()) == "1";
}

// ---------------------------------------------------------------------------------------------
// Making.

IMServerCommunicator::IMServerCommunicator() : socketQueue_(DispatchQueue::serial("IM_SOCKET_QUEUE")) {}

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
    client->socketQueue_->sync([&client] { client->refreshAttributes(); });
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
    std::int64_t idle = IMConnectStateIdle;
    if (!connectState_.compare_exchange_strong(idle, IMConnectStateConnecting)) return;
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    DispatchQueue::global()->async([weakSelf] {
        if (auto self = weakSelf.lock()) self->runConnectProcedure();
    });
}

std::string IMServerCommunicator::lookupURL() const {
    return nameServiceUrl() + "/nameservice/getAddrByName";
}

void IMServerCommunicator::loadCachedUrls() {
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(nameServiceCacheKey);
    if (!data) return;
    auto cache = NSKeyedUnarchiver::unarchiveObjectWithData(*data);
    if (!cache || !cache->isDictionary()) return;
    std::lock_guard lock(mutex_);
    msgBoxUrl_ = (*cache)["msgBoxUrl"].isString() ? (*cache)["msgBoxUrl"].string() : "";
    addressbookUrl_ = (*cache)["addressbookUrl"].isString() ? (*cache)["addressbookUrl"].string() : "";
}

void IMServerCommunicator::reportConnectFailure(long code, const std::string& text) {
    FailureBlock failure;
    {
        std::lock_guard lock(mutex_);
        failure = connectFailureBlock_;
    }
    if (failure) failure(code, text);
}

void IMServerCommunicator::runConnectProcedure() {
    setNameServiceUrl(ZBEnvManager::sharedInstance().NAME_SERVICE_URL());
    loadCachedUrls();
    if (msgBoxUrl().empty() || addressbookUrl().empty()) refreshUrls();
    std::string userId;
    {
        std::lock_guard lock(mutex_);
        userId = userId_;
    }
    auto reply = getServiceValue(lookupURL(), Value::dictionary({{"name", "CMSlave"}, {"userId", userId}}));
    if (msgBoxUrl().empty() || addressbookUrl().empty() || !reply || !reply->isString() ||
        reply->string().empty()) {
        connectState_ = IMConnectStateIdle;
        return reportConnectFailure(-5, "fail to connect to basic service");
    }
    auto parts = getValidIpPort(reply->string());
    auto address = parts ? hostAndPort(*parts) : std::nullopt;
    if (!address) {
        connectState_ = IMConnectStateIdle;
        return reportConnectFailure(-6, "fail to get to cmslave service");
    }
    {
        std::lock_guard lock(mutex_);
        cmslaveUrl_ = address->first;
        cmslavePort_ = address->second;
    }
    const double timeout = ZBEnvManager::sharedInstance().TCP_CONN_TIMEOUT();
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf, address = *address, timeout] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->pbDecoder_.clear();
        self->reading_ = false;
        NSError error;
        if (self->socket_->connectToHost(address.first, address.second, timeout, &error)) return;
        self->connectState_ = IMConnectStateIdle;
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(nameServiceCacheKey);
        defaults.synchronize();
        {
            std::lock_guard lock(self->mutex_);
            self->msgBoxUrl_.clear();
            self->addressbookUrl_.clear();
        }
        self->reportConnectFailure(-5, "fail to connect to cm slave");
    });
}

void IMServerCommunicator::refreshUrls() {
    {
        std::lock_guard lock(mutex_);
        if (refreshCount_ >= 4) return;
    }
    setNameServiceUrl(ZBEnvManager::sharedInstance().NAME_SERVICE_URL());
    auto textOf = [](const std::optional<Value>& value) {
        return value && value->isString() ? value->string() : std::string();
    };
    std::string addressbook =
        textOf(getServiceValue(lookupURL(), Value::dictionary({{"name", "Addressbook"}})));
    std::string msgBox = textOf(getServiceValue(lookupURL(), Value::dictionary({{"name", "Msgbox"}})));
    bool both = !addressbook.empty() && !msgBox.empty();
    {
        std::lock_guard lock(mutex_);
        addressbookUrl_ = addressbook;
        msgBoxUrl_ = msgBox;
        refreshCount_ = both ? 0 : refreshCount_ + 1;
    }
    if (!both) return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData(NSKeyedArchiver::archivedDataWithRootObject(
                         Value::dictionary({{"msgBoxUrl", msgBox}, {"addressbookUrl", addressbook}})),
                     nameServiceCacheKey);
    defaults.synchronize();
}

std::string IMServerCommunicator::msgBoxUrl() const {
    std::lock_guard lock(mutex_);
    return msgBoxUrl_;
}

std::string IMServerCommunicator::addressbookUrl() const {
    std::lock_guard lock(mutex_);
    return addressbookUrl_;
}

std::optional<Value> IMServerCommunicator::getServiceValue(const std::string& url, const Value& params) {
    auto reply = NetworkUtils::syncGet(url, params, Value());
    if (!reply || !reply->isDictionary() || !readsAsOne((*reply)["code"])) return std::nullopt;
    const Value* data = reply->find("data");
    if (!data) return std::nullopt;
    return *data;
}

std::optional<std::vector<std::string>> IMServerCommunicator::getValidIpPort(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text->find(':', start);
        parts.push_back(
            trimmed(text->substr(start, colon == std::string::npos ? std::string::npos : colon - start)));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    for (const auto& part : parts)
        if (part.empty()) return std::nullopt;
    return parts;
}

std::optional<std::pair<std::string, std::uint16_t>> IMServerCommunicator::hostAndPort(
    const std::vector<std::string>& parts) {
    if (parts.size() < 2) return std::nullopt;
    const std::string& host = parts[0];
    if (!isIPLiteral(host) && !isHostName(host)) return std::nullopt;
    const std::string& portText = parts[1];
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    unsigned port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint16_t>(port));
}

// ---------------------------------------------------------------------------------------------
// Observers and notifications.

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
    if (batched) {
        ++outgoingFrames_;
    } else {
        socket_->writeData(single);
    }
    // One read is always pending once the first message went out; each delivery asks for the next.
    if (!reading_) {
        reading_ = true;
        socket_->readData();
    }
}

void IMServerCommunicator::flushWrites() {
    if (outgoingFrames_ == 0) return;
    outgoingCapacity_ = outgoing_.size();  // the next batch's buffer starts as large as this one grew
    socket_->writeJoinedFrames(std::exchange(outgoing_, {}), std::exchange(outgoingFrames_, 0));
}

void IMServerCommunicator::endBatch() {
    // The frames leave before the senders hear of their answers, so that what those blocks send next
    // follows them. The bookkeeping the write does not need comes after it, while the server reads.
    flushWrites();
    settleWritten();
    for (const SuccessBlock& success : std::exchange(completions_, {})) success();
    if (retired_.empty() || retiredFreeingPosted_) return;
    retiredFreeingPosted_ = true;
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    socketQueue_->async([weakSelf] {
        if (auto self = weakSelf.lock()) self->freeRetired();
    });
}

void IMServerCommunicator::settleWritten() {
    for (PendingSend& send : std::exchange(untracked_, {})) track(send);
    for (auto& [record, timeout] : std::exchange(rearmed_, {})) addIntoTimer(record, timeout);
}

void IMServerCommunicator::forget(const Record& record) {
    invalidateTimer(record);
    // A record of the same id sent since has taken the entry over.
    auto found = msgTravelDict_.find(record->msg->msgid());
    if (found != msgTravelDict_.end() && found->second == record) msgTravelDict_.erase(found);
}

void IMServerCommunicator::freeRetired() {
    retiredFreeingPosted_ = false;
    // Their messages, emptied, serve the next sends (one that held a long text is let go instead).
    std::vector<std::shared_ptr<IMMessage>> spare;
    for (Record& record : std::exchange(retired_, {})) {
        forget(record);
        if (record.use_count() != 1 || record->msg.use_count() != 1 ||
            record->msg->msgcontent().capacity() > keptContentCapacity)
            continue;
        record->msg->Clear();
        spare.push_back(std::move(record->msg));
    }
    std::lock_guard lock(mutex_);
    for (auto& message : spare) {
        if (spareMessages_.size() >= maximumSpareMessages) break;
        spareMessages_.push_back(std::move(message));
    }
}

void IMServerCommunicator::complete(SuccessBlock success) {
    if (!success) return;
    if (batchDepth_ > 0) {
        completions_.push_back(std::move(success));
    } else {
        success();
    }
}

void IMServerCommunicator::retire(Record record) {
    if (batchDepth_ == 0) return forget(record);
    retired_.push_back(std::move(record));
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

    if (error && !wasConnected) reportConnectFailure(-6, "fail to connect to server");
    refreshAttributes();
    if (error) {
        if (wasConnected) informUser(IM2_DISCONNECT_NOTIFICATION);
    } else if (activeDisconnect) {
        if (disconnectSuccess) disconnectSuccess();
    } else if (kickOff) {
        informUser(IM2_USER_KICKOFF_NOTIFICATION);
    } else if (wasConnected) {
        informUser(IM2_DISCONNECT_NOTIFICATION);
    }
    for (const auto& failure : lostContent) failure(-5, "network is lost");
}

void IMServerCommunicator::refreshAttributes() {
    invalidateAllTimers();
    {
        std::lock_guard lock(mutex_);
        version_.reset();
        cmslaveUrl_.clear();
        cmslavePort_ = 0;
        msgBoxUrl_.clear();
        addressbookUrl_.clear();
        connectSuccessBlock_ = nullptr;
        connectFailureBlock_ = nullptr;
        disconnectSuccessBlock_ = nullptr;
        disconnectFailureBlock_ = nullptr;
        observerArray_.clear();
        random_.seed(static_cast<std::uint_fast32_t>(Clock::current().wallNow() * 1000));
    }
    connectState_ = IMConnectStateIdle;
    isActiveDisconnect_ = false;
    isKickOff_ = false;
    msgTravelDict_.clear();
    pbDecoder_.clear();
    reading_ = false;
}
