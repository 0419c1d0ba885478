#pragma once
// DemoServer: the local stand-in of the school's service, served on loopback by its own threads.
//
// It owns its SQLite data file (seeded with a demo school), the sign-in sessions, a request log and
// per-path fault switches for tests. The log and the switches exist only in a service started for tests
// (`Options::testSwitches`); otherwise nothing is logged, no fault applies and "/__demo/" answers 404.
// The log keeps no secret: password fields, cookies and authorizations are redacted, and bodies past
// 64 KiB are not kept (their size is). `start` returns once the port is listening; the public calls are
// safe from any thread while it runs. Routes are added through `router()` before `start` (features do
// so in DemoRouteTable.cpp; a test may add its own). The same switches are reachable over HTTP for the
// standalone program: POST "/__demo/fault", DELETE "/__demo/fault", POST "/__demo/expire",
// GET/DELETE "/__demo/requests", POST "/__demo/reset", and the staff's side of the feedback service,
// POST "/__demo/feedback-reply" (DemoFeedbackRoutes), POST "/__demo/full-score" (DemoScoreRoutes). These are
// neither logged nor subject to faults.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DemoDatabase;
class DemoMessageServer;
class DemoRouter;
class DemoSessions;
class DemoRequest;

class DemoServer {
public:
    struct Options {
        std::string dataPath;
        int httpPort = 0;  // 0: a free port is chosen
        // With a non-zero httpPort: a free port is chosen when that one is taken, instead of failing
        // (`make run` asks for its last run's port, to keep the addresses the app holds).
        bool freePortWhenTaken = false;
        bool reset = false;
        bool testEnvironment = true;    // session cookie "vlt-test-session-id" rather than "vlt-session-id"
        bool testSwitches = false;      // the request log and the fault switches, for tests only
        bool noticePush = false;        // only POST "/__demo/message/notice" (a demo run's tour)
        int messagePort = 0;            // the message server's TCP port; 0: a free port is chosen
        std::string messageCredential;  // what a link's connect must carry; empty refuses every connect
        // The app's own signed object-store download: its key pair (no such downloads without one).
        std::string objectStoreAccessKeyId, objectStoreSecretAccessKey;
        // The message server speaks TLS with this certificate and key (PEM files; DemoCertificates).
        bool messageTLS = false;
        std::string messageCertificateFile, messageKeyFile;
        // How long a connection may leave the rest of a request unsent before the service gives up on it.
        int readTimeoutSeconds = 5;
    };
    explicit DemoServer(Options options);
    ~DemoServer();  // stops
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    bool start();  // returns once listening; false when the data file or the port cannot be opened
    void stop();
    int httpPort() const;
    std::string baseURL() const;  // "http://127.0.0.1:PORT"
    int messagePort() const;      // the message server (DemoMessageServer), started with the HTTP port
    // Why `start` failed.
    std::string lastError() const;

    // Applied to every request of exactly `path` (no query). delay runs first; neverAnswer holds the
    // request until the server stops; heldUntilReleased holds it until `releaseHeld` (or the stop), so a
    // test sees the client waiting for as long as it looks, however slowly the machine runs; body,
    // httpStatus, malformedJSON and envelopeCode answer in place of the route (which then does not run);
    // closeMidBody sends the route's headers and half its body, then closes the connection. `times` 0 applies
    // the fault until cleared; n > 0 to the next n requests only.
    struct Fault {
        double delaySeconds = 0;
        bool neverAnswer = false;
        bool closeMidBody = false;
        int httpStatus = 0;
        bool malformedJSON = false;
        std::optional<int> envelopeCode;
        int times = 0;
        bool heldUntilReleased = false;
        std::optional<std::string> body = std::nullopt;  // answered instead, as JSON with status 200
    };
    void setFault(const std::string& path, Fault fault);
    void clearFaults();
    // Lets every request held by heldUntilReleased so far go on to its answer.
    void releaseHeld();

    void expireSessions(int code = 3001);  // every current session answers this code next time

    struct LoggedRequest {
        std::string method, path, query;
        std::map<std::string, std::string> headers;
        std::string body;          // redacted; empty when the body was too large to keep
        std::size_t bodySize = 0;  // as received
    };
    std::vector<LoggedRequest> requests() const;  // oldest first
    void clearRequests();

    // Re-seeds the data file (sessions included) while running.
    void reset();

    // For the routes of the features.
    DemoDatabase& database();
    DemoRouter& router();
    DemoSessions& sessions();
    DemoMessageServer& messageServer();
    const Options& options() const;
    std::string sessionCookieName() const;  // "vlt-test-session-id" or "vlt-session-id"
    // The account signed in by the request's session cookie, when the session is valid.
    std::optional<std::string> accountIdOf(const DemoRequest& request) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
