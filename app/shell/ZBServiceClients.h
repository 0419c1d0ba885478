#pragma once
// ZBServiceClients: registers the outside service clients at launch with the keys of the environment
// (ZBEnvManager::clientCredentials): the WeChat link, then analytics, social share (with the platforms
// shown only when installed) and feedback, in that order.
//
// Threading: main thread (the launch).
class ZBServiceClients {
public:
    // Registers the WeChat app id with the WeChat link client, then setUpServiceClients.
    static void registerThirdPart();
    // Analytics, social share and feedback clients, in the launch order.
    static void setUpServiceClients();
};
