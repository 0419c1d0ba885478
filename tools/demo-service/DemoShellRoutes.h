#pragma once
// DemoShellRoutes: what the app shell asks of the service — the server configuration after sign-in
// (GET /v1/config/event-url), the splash boot page (GET /v1/config/boot-page/; none in the demo school:
// envelope code 1) and the web front end's pages under /fe (a small HTML page with a title; the app's
// pages are addressed by fragment, "/fe/#/registerhelp").
#include <string>

class DemoServer;

struct DemoShellRoutes {
    static void add(DemoServer& server);
};
