/*
 * Requests the configuration and broadcasts the answer's data, so observers need no knowledge of
 * the request.
 */
#include "ZBServiceConfigUtil.h"

#include "NSNotificationCenter.h"
#include "PLXFirework.h"
#include "ZBShellNotifications.h"

void ZBServiceConfigUtil::configurationAfterStartApp() {
    auto firework = PLXFirework::create("/v1/config/event-url", Value(), PLXRequestMethodGET);
    // Nothing is posted until the answer arrives, so observers must be registered before then.
    firework->resumeWithSuccessBlock(
        [](const std::shared_ptr<PLXFirework>& answered) {
            NSNotificationCenter::defaultCenter().post(ZBProductConfigURLNotification, nullptr,
                                                       answered->responseJSONObject()["data"]);
        },
        [](const std::shared_ptr<PLXFirework>&) {});
}
