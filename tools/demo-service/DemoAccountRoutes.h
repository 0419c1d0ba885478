#pragma once
// DemoAccountRoutes: sign-in (POST "/v1/user/user-session") and the account profile
// (GET "/mapi/v1/user-center/account-info").
//
// Added to the router once, before the server starts; the handlers run on the server's worker threads
// and touch only the database and the session table.

class DemoServer;

class DemoAccountRoutes {
public:
    static void add(DemoServer& server);
};
