#include "ZBNoticeService.h"

#include "AuthorizationCenter.h"
#include "ZBNotice.h"

long ZBNoticeService::unreadNoticeCount() {
    return ZBNotice::countWithCriteria("where isRead=0");
}

long ZBNoticeService::unreadNoticeCenterCount() {
    return ZBNotice::countWithCriteria("where mode = '0' and isRead=0");
}

long ZBNoticeService::unreadTutoringCount() {
    return ZBNotice::countWithCriteria("where mode = '5' and isRead = 0");
}

std::vector<std::shared_ptr<ZBNotice>> ZBNoticeService::noticeCenterNotices() {
    // Times by value, so that a time of fewer digits never sorts above a newer one.
    return ZBNotice::excuteQueryWithCriteria("where mode = '0' order by CAST(timestamp AS INTEGER) desc");
}

void ZBNoticeService::markRead(ZBNotice& notice) {
    notice.setIsRead(true);
    notice.update();
}

void ZBNoticeService::markTutoringNoticesRead() {
    for (const auto& notice : ZBNotice::excuteQueryWithCriteria("where mode = '5' and isRead = 0"))
        if (notice) markRead(*notice);
}

void ZBNoticeService::clearAll() {
    // An empty table keeps the version of the last clearing, so the pull does not start over.
    const std::string latest = ZBNotice::latestVersion();
    if (!latest.empty()) AuthorizationCenter::defaultCenter().setNoticeLatestVersion(latest);
    ZBNotice::removeAll();
}
