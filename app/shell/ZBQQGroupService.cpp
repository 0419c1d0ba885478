/*
 * Gets the QQ group from the network, the stored table or the configuration. The two fetch
 * overloads share one request, which replaces the stored row before it reports success, so success
 * means the group was also kept. Falling back to another source after a failure is left to the
 * caller. Number and key are not checked on fetching or storing, only when a join address is
 * built.
 */
#include "ZBQQGroupService.h"

#include "PLXFirework.h"
#include "URLEncode.h"
#include "ZBEnvManager.h"
#include "ZBNetworkUtil.h"
#include "ZBTableRefresh.h"

namespace {

// The maximum is inclusive and an empty text fails. With digits allowed, "12a" fails because the
// search finds the "a" at index 2.
bool allOf(const std::string& text, const char* characters, std::size_t maximum) {
    return !text.empty() && text.size() <= maximum && text.find_first_not_of(characters) == std::string::npos;
}

}  // namespace

void ZBQQGroupService::getQQGroupWithSuccess(SuccessBlock success,
                                             std::function<void(const ZBNetWorkError&)> failure) {
    // The two-parameter lambda selects the other overload; the answered groups are dropped here,
    // so this caller learns only the error.
    getQQGroupWithSuccess(std::move(success), [failure](const GroupList&, const ZBNetWorkError& error) {
        if (failure) failure(error);
    });
}

void ZBQQGroupService::getQQGroupWithSuccess(
    SuccessBlock success, std::function<void(const GroupList& answered, const ZBNetWorkError&)> failure) {
    auto firework = PLXFirework::create(qqGroupPath, Value{{"deviceType", 2}}, PLXRequestMethodGET);
    firework->setSuccessBlock(
        [success, failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& data = answered->responseJSONObject()["data"];
            // A missing or non-object `data` ends here with a default error, before the stored
            // group is touched.
            if (!data.isDictionary()) {
                if (failure) failure({}, ZBNetWorkError());
                return;
            }
            auto group = ZBQQGroup::initWithDictionary(data.dictionary());
            // Replaced in one transaction: a store that refuses keeps the stored group.
            ZBTableRefresh refresh(ZBQQGroup::cls());
            if (!refresh.removeAll(ZBQQGroup::cls()).write(group).run()) {
                if (failure) failure({group}, refresh.storageError());
                return;
            }
            if (success) success({group}, false);
        },
        [failure](const std::shared_ptr<PLXFirework>& answered) {
            if (failure) failure({}, ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
    firework->resume();
}

// A null block is simply skipped, so a caller may pass only the one it needs.
void ZBQQGroupService::fetchQQGroupWithSuccess(SuccessBlock success, std::function<void()> failure) {
    auto groups = ZBQQGroup::listAllObjects();
    if (!groups.empty()) {
        if (success) success(groups, true);
    } else if (failure) {
        failure();
    }
}

std::shared_ptr<ZBQQGroup> ZBQQGroupService::builtInGroup() {
    auto group = std::make_shared<ZBQQGroup>();
    const auto credentials = ZBEnvManager::sharedInstance().clientCredentials();
    group->setGroupNumber(credentials.qqGroupNumber);
    group->setGroupKey(credentials.qqGroupKey);
    return group;
}

std::shared_ptr<ZBQQGroup> ZBQQGroupService::storedOrBuiltInGroup() {
    auto groups = ZBQQGroup::listAllObjects();
    if (!groups.empty()) return groups.front();
    return builtInGroup();
}

bool ZBQQGroupService::isUsableGroup(const ZBQQGroup& group) {
    // An absent number or key is read as an empty text, which `allOf` refuses.
    return allOf(group.groupNumber().value_or(""), "0123456789", 20) &&
           allOf(group.groupKey().value_or(""), "0123456789abcdefABCDEF", 128);
}

std::optional<std::string> ZBQQGroupService::joinURLWithGroup(const std::string& groupNumber,
                                                              const std::string& groupKey) {
    ZBQQGroup group;
    group.setGroupNumber(groupNumber);
    group.setGroupKey(groupKey);
    // Checked before any text is joined: number "12345" with key "ab12" gives
    // `uin=12345&key=ab12`, while "12 45" gives no address.
    if (!isUsableGroup(group)) return std::nullopt;
    return "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=" +
           URLEncode::encodeURLComponent(groupNumber) + "&key=" + URLEncode::encodeURLComponent(groupKey) +
           "&card_type=group&source=external";
}
