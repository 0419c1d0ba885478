#pragma once
// ZBIMService: the app's facade over the message link (IMServerCommunicator): connect it for the
// signed-in account, drop it. The caller sets the user on the client first (the app delegate does).
//
// The connect carries the push token that the token source gives (empty when none is known), the
// deployment's connect credential (ZBEnvManager's clients settings, "messageLinkCredential"; never
// logged) and QoS 2; its result is not used. Without a credential the app does not connect and says
// so once in the log.
//
// Threading: safe from any thread; both calls return at once.
#include <functional>
#include <string>

class ZBIMService {
public:
    static constexpr int connectQos = 2;

    static void imConnect();
    static void disconnectIM();
    // Where imConnect takes the current push token from (the app delegate holds it for the run).
    static void setTokenSource(std::function<std::string()> source);
};
