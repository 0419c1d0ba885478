#pragma once
// ZBIMService: the app's facade over the message link (IMServerCommunicator). It connects the link for
// the signed-in account and drops it, pulls the notice history from the message box, and turns message-box
// messages into stored notices (ZBNotice): general notices (mode "0", whose page is their "data") and
// tutoring notices (mode "5"); every other message is left out, as is one whose extension says
// "accept_device" 1 or does not parse.
//
// The connect carries the push token (ZBAPNSManager's currentToken, "" when none is known), the
// deployment's connect credential (ZBEnvManager's clients settings, "messageLinkCredential"; never
// logged) and QoS 2; its result is not used. Without a credential the app does not connect and says so
// once in the log. An account whose notice table is empty and was never cleared syncs the box from its
// start (the version the device kept belonged to a file that is gone).
//
// Threading: imConnect, disconnectIM and isConnectedWithCurrentToken are safe from any thread and return
// at once. The history pull blocks its caller for the whole exchange (never call it on the main thread) and
// calls one of its blocks on the calling thread before it returns. The filter and the record block their
// caller on the account database's queue; the filter writes one sync's notices in one transaction.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QueryMsgData.h"

class ZBNotice;

class ZBIMService {
public:
    static constexpr int connectQos = 2;
    static constexpr const char* generalMode = "0";
    static constexpr const char* tutoringMode = "5";
    // The content a notice may have; a larger message makes no notice (logged).
    static constexpr std::size_t maxNoticeContentBytes = 64 * 1024;
    // The history pull's pages, and how many it takes at most in one pull.
    static constexpr unsigned historyPageSize = 50;
    static constexpr int maxHistoryPages = 256;

    static void imConnect();
    // As imConnect; `connected` runs (on the link's thread) once this connect, or the one already under
    // way, is answered.
    static void imConnect(std::function<void()> connected);
    static void disconnectIM();
    // After the account's file was set aside while the link stays up: the box's version the device kept
    // belonged to the file that is gone, so it is forgotten as on a connect (when no notice is stored),
    // and the box is synced again on the link that is up. A link not up syncs on its next link-up.
    static void syncAgainAfterTheFileWentAside();
    // Whether the link is up carrying the push token known now. A connect sent before the token came is
    // closed in order and made again with it, and while that close waits the link still says it is
    // connected: until then this is false.
    static bool isConnectedWithCurrentToken();

    // Asks the message box for the notices after ZBNotice::pullVersion (the inbox's "NOTICE" box, in
    // pages oldest first, each from the greatest version before it) and stores them. Failure (link down,
    // no or a bad answer to the first page) stores nothing; a later page that fails ends the pull.
    static void pullHistoryMessageWithSuccessBlock(const std::function<void()>& success,
                                                   const std::function<void()>& failure);
    // Stores the notices of the list (last to first) in one transaction. YES when at least one message
    // passed the extension check, whether or not it made a notice. `refused` (when given) is set when the
    // store refused the notices: none of them is stored and the refusal is logged with its reason.
    static bool filterMessageWithArray(const std::vector<QueryMsgData>& messages, bool* refused = nullptr);
    // Stores one message as a notice when its content is notice JSON of mode "0" or "5".
    static void recordMsgContent(const QueryMsgData& message);

    // The notice a message makes (unread, id and version from the message), or none.
    static std::shared_ptr<ZBNotice> noticeFromMessage(const QueryMsgData& message);
    // Whether the message's extension lets it through: empty, or JSON whose "accept_device" is not the
    // number 1 (an extension that is not an object, or whose value is not a number, counts as empty).
    static bool acceptsExtension(const std::string& extend);

private:
    // Before a connect: forgets the box version kept for the link's user when the account's notice
    // table holds no notice and was never cleared, so that the sync brings the box's notices again.
    static void syncFromTheStartWhenNoNoticeIsStored();
};
