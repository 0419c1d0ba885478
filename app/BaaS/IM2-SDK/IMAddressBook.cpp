/*
 * Turns address-book operations into HTTP requests and resends those that fail, keeping no
 * per-request state in the object. The public methods differ only in verb and path; they funnel
 * into call, which checks the link, builds the URL and starts attempt number 0. attempt is static
 * and carries what it needs in its two callbacks, and the failure callback starts the next attempt
 * with the counter raised. The name service is held weakly along this chain, so a pending request
 * does not keep it alive and its end stops the retries without a report.
 */
#include "IMAddressBook.h"

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "IMLinkConnection.h"
#include "IMLinkOutcome.h"
#include "IMNameService.h"
#include "NSError.h"
#include "ZBSessionManagerFactory.h"

// link_ is stored as a reference, so the link must outlive this object. Requests already under way
// do not use it.
IMAddressBook::IMAddressBook(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService)
    : link_(link), nameService_(std::move(nameService)) {}

void IMAddressBook::buildGroup(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/buildGroup", params, std::move(success), std::move(failure));
}
void IMAddressBook::dropGroup(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/deleteGroup", params, std::move(success), std::move(failure));
}
void IMAddressBook::updateGroupName(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/updateGroupName", params, std::move(success), std::move(failure));
}
void IMAddressBook::updateCreator(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/updateCreator", params, std::move(success), std::move(failure));
}
void IMAddressBook::addPerson(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/addElement", params, std::move(success), std::move(failure));
}
void IMAddressBook::removePerson(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/removeElement", params, std::move(success), std::move(failure));
}
void IMAddressBook::setGroupBody(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/body/setField", params, std::move(success), std::move(failure));
}
void IMAddressBook::setElementField(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/element/setField", params, std::move(success), std::move(failure));
}
void IMAddressBook::queryGroupInfo(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Get, "/addressBook/queryForward", params, std::move(success), std::move(failure));
}
void IMAddressBook::queryGroupsByUid(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Get, "/addressBook/queryIndex", params, std::move(success), std::move(failure));
}
void IMAddressBook::addIndex(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/addIndex", params, std::move(success), std::move(failure));
}
void IMAddressBook::deleteIndex(const Value& params, JSONSuccess success, Failure failure) {
    call(Verb::Post, "/addressBook/deleteIndex", params, std::move(success), std::move(failure));
}

// The link is tested once, before the first attempt. A link that drops later does not stop the
// retries.
void IMAddressBook::call(Verb verb, const char* path, const Value& params, JSONSuccess success,
                         Failure failure) {
    if (!link_.isServerConnected()) return IMLinkOutcome::networkLost.report(failure);
    // The URL is fixed here: every attempt goes to it, whatever the cached address becomes meanwhile.
    attempt(nameService_, verb, nameService_->addressbookUrl() + path, params, 0, std::move(success),
            std::move(failure));
}

// The callbacks capture copies of the URL, parameters and blocks, because the references passed in
// are gone by the time an answer arrives.
void IMAddressBook::attempt(const std::weak_ptr<IMNameService>& nameService, Verb verb,
                            const std::string& url, const Value& params, std::int32_t times,
                            JSONSuccess success, Failure failure) {
    // Unlike the failure path, this does not look at the name service: an answer that arrives is
    // delivered even after the service has gone.
    auto onSuccess = [success](const AFHTTPSessionManager::DataTaskPtr&, const Value& answer) {
        if (success) success(answer);
    };
    auto onFailure = [nameService, verb, url, params, times, success, failure](
                         const AFHTTPSessionManager::DataTaskPtr&, const NSError& error) {
        // The name service gone means the link is gone: nobody waits for the answer any more.
        if (nameService.expired()) return;
        // times counts from 0, so failures with times 0 and 1 send again, and the failure with
        // times 2 ends here: three requests in all.
        if (times > 1) {
            // The refresh asks the name service synchronously: off the main queue, then the failure.
            const std::string description = error.localizedDescription();
            // The failure block is queued only after refreshUrls() returns, so a caller that
            // starts over from it builds its URL after the refresh. If the service has gone by
            // now, the refresh is skipped but the failure is still reported.
            DispatchQueue::global()->async([nameService, failure, description] {
                if (auto service = nameService.lock()) service->refreshUrls();
                DispatchQueue::main()->async([failure, description] {
                    if (failure) failure(IMLinkCode::serviceFailed, description);
                });
            });
            return;
        }
        // A POST is resent just like a GET, so the server can receive the same request up to three
        // times.
        attempt(nameService, verb, url, params, times + 1, success, failure);
    };
    auto manager = ZBSessionManagerFactory::jsonManager();
    if (verb == Verb::Post)
        manager->POST(url, params, onSuccess, onFailure);
    else
        manager->GET(url, params, onSuccess, onFailure);
}
