#pragma once
// DemoShellRoutes: what the app shell asks of the service — the server configuration after sign-in
// (GET /v1/config/event-url: data {"name": banner title, "icon": picture address on the service,
// "url": the promoted page under /fe}), the splash boot page (GET /v1/config/boot-page/; none in the demo
// school: envelope code 1) and the web front end under /fe: one HTML page, as a single-page front end
// answers, with a section per route (`<section id="/registerhelp">`), since the app addresses its pages by
// fragment ("/fe/#/registerhelp") and the fragment never reaches the server. The help pages, the product,
// one section per college ("/university/<id>"), the forecast ("/university/forecast", the session's
// target colleges) and, with a session, that account's newest notices ("/notice/<n>", the beginning of their
// text, bounded so that the page stays a few megabytes) — no other account's.
//
// Threading: added to the router once, before the server starts; the handlers keep no state of their own
// (the data file serialises) and are safe on the server's worker threads.
#include <cstddef>
#include <string>

class DemoServer;

struct DemoShellRoutes {
    static void add(DemoServer& server);
    // The product banner's title in the server configuration.
    static constexpr const char* bannerName = "升学规划";
    // The most of a notice's text its page section holds, escaped; a longer text is cut, marked "…".
    static constexpr std::size_t noticeTextBytes = 32 * 1024;
};
