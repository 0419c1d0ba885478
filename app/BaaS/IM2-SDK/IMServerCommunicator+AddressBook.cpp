// IMServerCommunicator: the address-book and group calls, JSON over HTTP with three attempts.
#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "IMServerCommunicator.h"
#include "NSError.h"
#include "ZBSessionManagerFactory.h"

// This method and those down to deleteIndex choose only the verb and the path; the connection
// check, the base address and the retries are shared in addressBookCall and iterate. The
// parameters are passed on unchecked.
void IMServerCommunicator::buildGroup(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/buildGroup", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::dropGroup(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/deleteGroup", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::updateGroupName(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/updateGroupName", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::updateCreator(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/updateCreator", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::addPerson(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/addElement", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::removePerson(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/removeElement", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::setGroupBody(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/body/setField", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::setElementField(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/element/setField", params, std::move(success),
                    std::move(failure));
}
// The two queries, this one and queryGroupsByUid, go out as GET; the calls that change something
// go out as POST.
void IMServerCommunicator::queryGroupInfo(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Get, "/addressBook/queryForward", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::queryGroupsByUid(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Get, "/addressBook/queryIndex", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::addIndex(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/addIndex", params, std::move(success),
                    std::move(failure));
}
void IMServerCommunicator::deleteIndex(const Value& params, JSONSuccess success, Failure failure) {
    addressBookCall(AddressBookVerb::Post, "/addressBook/deleteIndex", params, std::move(success),
                    std::move(failure));
}

void IMServerCommunicator::addressBookCall(AddressBookVerb verb, const char* path, const Value& params,
                                           JSONSuccess success, Failure failure) {
    // The connection is checked once, before the first attempt; a retry does not look at it again.
    // This failure runs on the caller's thread before the call returns, unlike the one after the
    // last attempt, which comes later on the main queue.
    if (connectState() != IMConnectStateConnected) {
        if (failure) failure(-5, "network is lost");
        return;
    }
    // The URL is fixed here: every attempt goes to it, whatever the cached address becomes meanwhile.
    iterate(verb, addressbookUrl() + path, params, 0, std::move(success), std::move(failure));
}

// Takes a complete URL and skips the connection check. The count says how many attempts are
// already behind: 0 allows three, 1 allows two, and 2 or more allows a single one.
void IMServerCommunicator::iterPost(const std::string& url, const Value& params, std::int32_t times,
                                    JSONSuccess success, Failure failure) {
    iterate(AddressBookVerb::Post, url, params, times, std::move(success), std::move(failure));
}

void IMServerCommunicator::iterGet(const std::string& url, const Value& params, std::int32_t times,
                                   JSONSuccess success, Failure failure) {
    iterate(AddressBookVerb::Get, url, params, times, std::move(success), std::move(failure));
}

// Sends one attempt and, from its failure handler, starts the next with the count raised by one.
// From 0, the failures at 0 and 1 lead to another attempt, and the failure at 2 ends the call.
void IMServerCommunicator::iterate(AddressBookVerb verb, const std::string& url, const Value& params,
                                   std::int32_t times, JSONSuccess success, Failure failure) {
    // The handlers hold the link weakly, so a request under way does not keep it alive. The object
    // must be owned by a shared_ptr, or the lock fails and a failed request ends without a retry.
    std::weak_ptr<IMServerCommunicator> weakSelf = weak_from_this();
    // The answer is passed on unread, so a refusal written inside it arrives at success, not at
    // failure. This handler does not need the link and reports even when it is gone.
    auto onSuccess = [success](const AFHTTPSessionManager::DataTaskPtr&, const Value& answer) {
        if (success) success(answer);
    };
    auto onFailure = [weakSelf, verb, url, params, times, success, failure](
                         const AFHTTPSessionManager::DataTaskPtr&, const NSError& error) {
        auto self = weakSelf.lock();
        // When the link is gone the chain stops here, and neither callback is called.
        if (!self) return;
        if (times > 1) {
            // The refresh asks the name service synchronously: off the main queue, then the failure.
            const std::string description = error.localizedDescription();
            // The refresh cannot help this call, whose URL is settled, but it finishes before the
            // failure is reported, so a caller that tries again from its failure block builds the
            // URL from what the refresh left. Should the link go in between, the refresh is
            // skipped and the failure is still reported, since the block holds its own copies of
            // the callback and the text.
            DispatchQueue::global()->async([weakSelf, failure, description] {
                if (auto self = weakSelf.lock()) self->refreshUrls();
                DispatchQueue::main()->async([failure, description] {
                    if (failure) failure(-6, description);
                });
            });
            return;
        }
        // The next attempt starts at once, without a pause. Both callbacks are copied into it, and
        // only the attempt that ends the chain calls one of them.
        self->iterate(verb, url, params, times + 1, success, failure);
    };
    auto manager = ZBSessionManagerFactory::jsonManager();
    if (verb == AddressBookVerb::Post)
        manager->POST(url, params, onSuccess, onFailure);
    else
        manager->GET(url, params, onSuccess, onFailure);
}
