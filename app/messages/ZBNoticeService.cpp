#include "ZBNoticeService.h"

#include "ZBNotice.h"

long ZBNoticeService::unreadNoticeCount() {
    return ZBNotice::countWithCriteria("where isRead=0");
}

long ZBNoticeService::unreadNoticeCenterCount() {
    return ZBNotice::countWithCriteria("where mode = '0' and isRead=0");
}
