#include "ZBIMService.h"

#include <atomic>

#include "AuthorizationCenter.h"
#include "IMLinkOutcome.h"
#include "IMMessageBox.h"
#include "IMMessageBoxCodec.h"
#include "IMServerCommunicator.h"
#include "Log.h"
#include "MsgRequest.h"
#include "NSUserDefaults.h"
#include "Value.h"
#include "ZBAPNSManager.h"
#include "ZBDatabaseManager.h"
#include "ZBEnvManager.h"
#include "ZBNotice.h"
#include "ZBTableRefresh.h"

namespace {
std::atomic<bool> reportedMissingCredential{false};

// The box only knows the link is down; the link knows why it did not come up (a refused certificate, a
// refused port), and that is what the person reading the log needs.
std::string pullFailure(const std::string& why) {
    if (why != IMBoxOutcome::networkLost) return why;
    const std::string cause = IMServerCommunicator::sharedInstance().lastConnectFailure();
    return cause.empty() ? why : why + " (the message link did not come up: " + cause + ")";
}
}  // namespace

void ZBIMService::imConnect() {
    imConnect([] {});
}

void ZBIMService::imConnect(std::function<void()> connected) {
    const std::string credential = ZBEnvManager::sharedInstance().clientCredentials().messageLinkCredential;
    if (credential.empty()) {
        if (!reportedMissingCredential.exchange(true))
            QLOG_WARN(
                "Message link: no connect credential in the settings (clients.messageLinkCredential); "
                "the link stays down");
        return;
    }
    syncFromTheStartWhenNoNoticeIsStored();
    IMServerCommunicator::sharedInstance().connect(ZBAPNSManager::sharedInstance().currentToken(), credential,
                                                   connectQos, std::move(connected),
                                                   [](long, const std::string&) {});
}

void ZBIMService::syncFromTheStartWhenNoNoticeIsStored() {
    // The box's version on the device says which messages the store already got. An account file that
    // holds no notice and was never cleared (made anew: the account removed from the login list, or its
    // damaged file replaced) got none of them, so the sync starts from the beginning, as the history pull
    // does for it; otherwise the notices waiting in the box would never count on the badges.
    auto& link = IMServerCommunicator::sharedInstance();
    const std::string userId = link.userId();
    if (userId.empty() || !ZBDatabaseManager::sharedManager().connectionWithClassName("ZBNotice")) return;
    if (AuthorizationCenter::defaultCenter().noticeLatestVersion().value_or("") != "") return;
    if (ZBNotice::count() != 0) return;
    NSUserDefaults::standardUserDefaults().removeObjectForKey(IMMessageBox::versionKey(userId));
    link.messageBox().forgetVersion();
}

void ZBIMService::syncAgainAfterTheFileWentAside() {
    syncFromTheStartWhenNoNoticeIsStored();
    IMServerCommunicator::sharedInstance().syncMessageBox();
}

void ZBIMService::disconnectIM() {
    IMServerCommunicator::sharedInstance().disconnectSocket();
}

bool ZBIMService::isConnectedWithCurrentToken() {
    const auto& link = IMServerCommunicator::sharedInstance();
    return link.isServerConnected() &&
           link.connectedToken() == ZBAPNSManager::sharedInstance().currentToken();
}

void ZBIMService::pullHistoryMessageWithSuccessBlock(const std::function<void()>& success,
                                                     const std::function<void()>& failure) {
    // In pages, oldest first, each from the greatest version the last one brought: a backlog too large
    // for one answer still comes in whole, and a page the box cuts short loses nothing.
    MsgRequest request;
    request.isAsc = true;
    request.groupId = "";
    request.msgDirection = 0;
    request.fromVersion = ZBNotice::pullVersion();
    request.toVersion = "";
    request.boxType = "NOTICE";
    request.offset = 0;
    request.size = historyPageSize;
    auto& box = IMServerCommunicator::sharedInstance().messageBox();
    bool succeeded = false;
    for (int page = 0; page < maxHistoryPages; ++page) {
        std::optional<std::string> next;
        box.pullMessage(
            request,
            [&](const std::vector<QueryMsgData>& messages) {
                succeeded = true;
                if (messages.empty()) return;
                // The filter takes the box's newest-first order. A page the store refused ends the pull:
                // the next one would start past notices that were never stored.
                bool refused = false;
                filterMessageWithArray({messages.rbegin(), messages.rend()}, &refused);
                if (!refused) next = IMMessageBoxCodec::versionAfter(request.fromVersion, messages);
            },
            [](const std::string& why) {
                QLOG_WARN("Notices: the history pull stopped: " + pullFailure(why));
            });
        if (!next || next == request.fromVersion) break;
        request.fromVersion = next;
    }
    if (succeeded) {
        if (success) success();
    } else if (failure) {
        failure();
    }
}

bool ZBIMService::acceptsExtension(const std::string& extend) {
    if (extend.empty()) return true;
    auto json = Value::fromJSON(extend);
    if (!json) return false;
    const Value* accept = json->find("accept_device");  // none unless an object holding the key
    if (!accept || !(accept->isInteger() || accept->isReal())) return true;
    return accept->doubleValue() != 1;
}

std::shared_ptr<ZBNotice> ZBIMService::noticeFromMessage(const QueryMsgData& message) {
    // A notice is a line of text and a link; one far larger would be held in the table and in every list
    // that shows it.
    if (message.msgContent.size() > maxNoticeContentBytes) {
        QLOG_WARN("Notices: message " + message.msgId + " left out: its content has " +
                  std::to_string(message.msgContent.size()) + " bytes, more than a notice holds");
        return nullptr;
    }
    auto notice = ZBNotice::noticeWithContent(message.msgContent);
    if (!notice) return nullptr;
    notice->setNoticeId(message.msgId);
    notice->setVersion(message.version);
    notice->setIsRead(false);
    const std::string mode = notice->mode().value_or("");
    if (mode == generalMode) {
        notice->setUrl(notice->data());
        return notice;
    }
    return mode == tutoringMode ? notice : nullptr;
}

void ZBIMService::recordMsgContent(const QueryMsgData& message) {
    if (auto notice = noticeFromMessage(message)) ZBTableRefresh(ZBNotice::cls()).write(notice).run();
}

bool ZBIMService::filterMessageWithArray(const std::vector<QueryMsgData>& messages, bool* refused) {
    bool handedOn = false;
    std::vector<std::shared_ptr<ZBNotice>> notices;
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (!acceptsExtension(message->extend)) continue;
        handedOn = true;
        if (auto notice = noticeFromMessage(*message)) notices.push_back(std::move(notice));
    }
    if (notices.empty()) return handedOn;
    // One transaction for the whole sync, in the order the messages were handed on: a store that refuses
    // it keeps the stored notices (and so the version the next pull starts from), logged with its reason.
    ZBTableRefresh refresh(ZBNotice::cls());
    for (const auto& notice : notices) refresh.write(notice);
    if (!refresh.run() && refused) *refused = true;
    return handedOn;
}
