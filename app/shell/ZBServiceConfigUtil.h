#pragma once
// ZBServiceConfigUtil: fetches the server configuration after start and sign-in: GET "/v1/config/event-url",
// whose `data` goes out as the userInfo of ZBProductConfigURLNotification. A failure does nothing.
//
// Threading: call on the main thread; the notification is posted on the main queue.
class ZBServiceConfigUtil {
public:
    static void configurationAfterStartApp();
};
