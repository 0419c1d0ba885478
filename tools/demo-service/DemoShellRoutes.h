#pragma once
// DemoShellRoutes: what the app shell asks of the service — the server configuration after sign-in
// (GET /v1/config/event-url: data {"name": banner title, "icon": picture address on the service,
// "url": the promoted page under /fe}), the splash boot page (GET /v1/config/boot-page/; none in the demo
// school: envelope code 1) and the web front end's pages under /fe (a small HTML page with a title; the app's
// pages are addressed by fragment, "/fe/#/registerhelp").
//
// Threading: added to the router once, before the server starts; the handlers keep no state and are
// safe on the server's worker threads.
#include <string>

class DemoServer;

struct DemoShellRoutes {
    static void add(DemoServer& server);
    // The product banner's title in the server configuration.
    static constexpr const char* bannerName = "升学规划";
};
