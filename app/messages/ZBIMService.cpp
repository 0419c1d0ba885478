#include "ZBIMService.h"

#include <atomic>
#include <mutex>

#include "IMServerCommunicator.h"
#include "Log.h"
#include "ZBEnvManager.h"

namespace {
std::mutex sourceMutex;
std::function<std::string()> tokenSource;
std::atomic<bool> reportedMissingCredential{false};
}  // namespace

void ZBIMService::setTokenSource(std::function<std::string()> source) {
    std::lock_guard lock(sourceMutex);
    tokenSource = std::move(source);
}

void ZBIMService::imConnect() {
    const std::string credential = ZBEnvManager::sharedInstance().clientCredentials().messageLinkCredential;
    if (credential.empty()) {
        if (!reportedMissingCredential.exchange(true))
            QLOG_WARN(
                "Message link: no connect credential in the settings (clients.messageLinkCredential); "
                "the link stays down");
        return;
    }
    std::string token;
    {
        std::lock_guard lock(sourceMutex);
        if (tokenSource) token = tokenSource();
    }
    IMServerCommunicator::sharedInstance().connect(
        token, credential, connectQos, [] {}, [](long, const std::string&) {});
}

void ZBIMService::disconnectIM() {
    IMServerCommunicator::sharedInstance().disconnectSocket();
}
