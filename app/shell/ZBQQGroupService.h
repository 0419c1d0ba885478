#pragma once
// ZBQQGroupService: the official QQ group offered on the settings screen. It fetches the group's number
// and join key from the service and keeps the one latest group as the only ZBQQGroup row of the account
// database, reads the stored group back for offline use, holds the configured fallback group, and builds
// the QQ join-group address, but only from a group number of decimal digits and a hexadecimal key (an
// address is never made of anything else).
//
// Threading: main thread. The fetch's blocks run on the main queue; the stored-group reads and writes
// block the caller on the account database's queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZBNetWorkError.h"
#include "ZBQQGroup.h"

class ZBQQGroupService {
public:
    using GroupList = std::vector<std::shared_ptr<ZBQQGroup>>;
    // `fromLocal`: true when the groups come from the stored table.
    using SuccessBlock = std::function<void(const GroupList& groups, bool fromLocal)>;

    static constexpr const char* qqGroupPath = "/mapi/v1/setting/qqGroupKey";

    // GET the group (deviceType 2). On success the stored groups are replaced by the fetched one. An
    // answer without a usable group (no `data` object) takes the failure path, so that the caller falls
    // back to the stored or configured group.
    // A group the store refuses to keep fails with the storage error; a failure that takes the answered
    // groups gets that group with it (empty for any other failure), to use all the same.
    static void getQQGroupWithSuccess(SuccessBlock success,
                                      std::function<void(const ZBNetWorkError&)> failure);
    static void getQQGroupWithSuccess(
        SuccessBlock success, std::function<void(const GroupList& answered, const ZBNetWorkError&)> failure);
    // The stored groups (synchronously); the failure block runs when there is none.
    static void fetchQQGroupWithSuccess(SuccessBlock success, std::function<void()> failure);

    // The configured group: from the deployment settings (ZBEnvManager's qqGroupNumber and qqGroupKey);
    // empty texts when they have none.
    static std::shared_ptr<ZBQQGroup> builtInGroup();

    // The stored group when there is one, else the configured one (what to use until the fetch is done).
    static std::shared_ptr<ZBQQGroup> storedOrBuiltInGroup();

    // Whether the group can be put into a join address: a number of 1 to 20 decimal digits and a key of
    // 1 to 128 hexadecimal characters.
    static bool isUsableGroup(const ZBQQGroup& group);
    // The join address of a usable group (number and key percent-encoded); none otherwise.
    static std::optional<std::string> joinURLWithGroup(const std::string& groupNumber,
                                                       const std::string& groupKey);
};
