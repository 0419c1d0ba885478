#include "ZBNoticeService.h"

#include "AuthorizationCenter.h"
#include "ZBNotice.h"
#include "ZBTableRefresh.h"

long ZBNoticeService::unreadNoticeCount() {
    return ZBNotice::countWithCriteria("where isRead=0");
}

long ZBNoticeService::unreadNoticeCenterCount() {
    return ZBNotice::countWithCriteria("where mode = '0' and isRead=0");
}

long ZBNoticeService::unreadTutoringCount() {
    return ZBNotice::countWithCriteria("where mode = '5' and isRead = 0");
}

namespace {
// Times by value, so that a time of fewer digits never sorts above a newer one.
constexpr const char* noticeCenterCriteria = "where mode = '0' order by CAST(timestamp AS INTEGER) desc";
}  // namespace

std::vector<std::shared_ptr<ZBNotice>> ZBNoticeService::noticeCenterNotices() {
    return ZBNotice::excuteQueryWithCriteria(noticeCenterCriteria);
}

std::vector<std::shared_ptr<ZBNotice>> ZBNoticeService::noticeCenterNotices(long offset, long limit) {
    if (limit <= 0) return {};
    return ZBNotice::excuteQueryWithCriteria(
        std::string(noticeCenterCriteria) + ", Id desc limit ? offset ?",
        {Value(static_cast<long long>(limit)), Value(static_cast<long long>(offset < 0 ? 0 : offset))});
}

std::optional<ZBNetWorkError> ZBNoticeService::markRead(ZBNotice& notice) {
    notice.setIsRead(true);
    if (notice.Id() <= 0) return std::nullopt;  // no row to mark
    // Only the flag is written: a row replaced meanwhile by a newer delivery (under another id) is left
    // alone rather than refused. A refusal is logged with the database's reason.
    return ZBTableRefresh::writeColumn(notice, "isRead", Value(1));
}

std::optional<ZBNetWorkError> ZBNoticeService::markTutoringNoticesRead() {
    std::optional<ZBNetWorkError> refused;
    for (const auto& notice : ZBNotice::excuteQueryWithCriteria("where mode = '5' and isRead = 0")) {
        if (!notice) continue;
        auto error = markRead(*notice);
        if (error && !refused) refused = std::move(error);
    }
    return refused;
}

std::optional<ZBNetWorkError> ZBNoticeService::clearAll() {
    // An empty table keeps the version of the last clearing, so the pull does not start over.
    const std::string latest = ZBNotice::latestVersion();
    if (!latest.empty()) AuthorizationCenter::defaultCenter().setNoticeLatestVersion(latest);
    // A refusal keeps the notices (they show again next time) and is logged with the database's reason.
    ZBTableRefresh refresh(ZBNotice::cls());
    if (refresh.removeAll(ZBNotice::cls()).run()) return std::nullopt;
    return refresh.storageError();
}
