#pragma once
// DemoSettingRoutes: the app settings the service hands out — the official QQ group of the settings
// screen (GET /mapi/v1/setting/qqGroupKey: {groupNumber, groupKey}).
//
// Added to the router once, before the server starts; the handlers keep no state and are safe on the
// server's worker threads.
#include <string>

class DemoServer;

class DemoSettingRoutes {
public:
    static void add(DemoServer& server);
    // The demo school's group.
    static const std::string groupNumber;  // nine digits
    static const std::string groupKey;     // 64 lower-case hexadecimal characters
};
