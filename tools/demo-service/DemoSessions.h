#pragma once
// DemoSessions: the sign-in sessions of the demo service, kept in its data file so that a client's
// cookie stays valid across a restart of the service.
//
// A session is a random id (the value of the session cookie) bound to an account. `expireAll` marks
// every current session with a relogin code; such a session keeps answering that code, as the real
// service does, until the client signs in again and gets a new one. Safe from any thread (the
// database serialises).

#include <optional>
#include <string>

class DemoDatabase;

class DemoSessions {
public:
    explicit DemoSessions(DemoDatabase& database) : database_(database) {}

    struct Session {
        std::string accountId;
        std::optional<int> expiredCode;  // set once expired
    };

    // A new session for the account; answers its id.
    std::string create(const std::string& accountId);
    std::optional<Session> find(const std::string& sessionId) const;
    // Every session that exists now answers `code` from its next request on.
    void expireAll(int code);
    // Ends every session of the account but `keep` (a new password signs out everywhere else).
    void endAll(const std::string& accountId, const std::string& keep = {});

private:
    DemoDatabase& database_;
};
