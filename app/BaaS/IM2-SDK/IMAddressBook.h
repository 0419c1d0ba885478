#pragma once
// IMAddressBook: the address-book and group calls, JSON over HTTP on the name service's "Addressbook" URL.
// Each call, while the link is up, POSTs its parameters as a JSON body (GET: in the query) to the base URL
// + its path and hands whatever JSON comes back to success. A failed attempt is sent again at once to the
// same URL, up to three attempts; after the third the service URLs are refreshed and failure gets
// (IMLinkCode::serviceFailed, the transport error's description). While the link is down:
// IMLinkOutcome::networkLost at once on the caller's thread, nothing sent.
//
// Threading: every call is safe from any thread and returns at once; the blocks run on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Value.h"

class IMLinkConnection;
class IMNameService;

class IMAddressBook {
public:
    using JSONSuccess = std::function<void(const Value& answer)>;
    using Failure = std::function<void(long code, const std::string& text)>;

    IMAddressBook(const IMLinkConnection& link, std::shared_ptr<IMNameService> nameService);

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

private:
    enum class Verb { Post, Get };
    void call(Verb verb, const char* path, const Value& params, JSONSuccess success, Failure failure);
    // Attempt `times` of the call; owns nothing but what it hands on, so it may outlive this object.
    static void attempt(const std::weak_ptr<IMNameService>& nameService, Verb verb, const std::string& url,
                        const Value& params, std::int32_t times, JSONSuccess success, Failure failure);

    const IMLinkConnection& link_;
    std::shared_ptr<IMNameService> nameService_;
};
