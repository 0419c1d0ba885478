#pragma once
// DemoMessageServer: the demo service's message server — one TCP port on loopback speaking the message
// link: frames of a base-128 varint length and one serialized IMMessage; plain, or TLS on every
// connection when started with a certificate.
//
// It answers by each message's QoS (0 nothing; 1 Ack; 2 Rec, then Comp to the Rel), pongs every ping
// with its id, refuses a connect whose credential differs from the configured one (Error, errorCode
// -1, the connect's msgId), and keeps each content message once per (sender, msgId) in the message box
// (DemoMessageBox), however often it is resent. A content message's sender is the connection's user,
// whatever the message claims.
//
// It holds against clients that never sign in (Limits): a connection's first frame must be a connect
// with the credential (a refused connect is answered Error and may be tried again), or the connection
// is closed, and nothing of it is logged or kept before that connect is accepted. A frame longer than the
// largest the link allows (a connect's before the connect) closes the connection as soon as its length is
// read. A connection not linked within `connectSeconds`, a frame begun and not whole within `frameSeconds`,
// and a link with no whole frame for `idleSeconds` are closed. Past the caps on open connections, per client
// address and in all, the one longest without a whole frame is closed to make room, those never
// linked first. A closed connection's buffers go at once; of the logs, those of the latest closed
// connections are kept, all logs within a byte budget, and only while `keepLog` (the tests' service).
// Time-outs read the Dispatch clock and are looked at every second (`sweep` does so at once).
//
// For tests it is scriptable: close a user's connection at the next frame of a type (before or after
// answering it), hold the answers to a type until released, delay answers, kick a user off (Logout),
// push a notice (into the box, then Active on the user's live connections), send any frame or raw
// bytes, and read every connection's frames in both directions. The same switches are reachable over
// HTTP under "/__demo/message/…" (DemoMessageBoxRoutes).
//
// Threading: the server runs on its own I/O thread; every public call is safe from any thread.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DemoDatabase;

class DemoMessageServer {
public:
    struct Limits {
        std::size_t maximumConnections = 256;
        std::size_t maximumConnectionsPerAddress = 64;
        double connectSeconds = 10;  // from the accept to an accepted connect (a TLS handshake included)
        double frameSeconds = 30;    // from a frame's first byte to its last
        double idleSeconds = 180;    // a link's silence (the app pings every 60 s at most)
        std::size_t maximumConnectFrame = 64u << 10;
        std::size_t maximumFrame = 4u << 20;  // the link's largest message, as the app reads it
    };
    struct Options {
        int port = 0;  // 0: a free port
        std::string credential;
        // TLS on every connection, with this certificate (PEM, the chain's first) and key; start fails
        // when they cannot be read (DemoCertificates makes a pair at run time).
        bool tls = false;
        std::string certificateFile;
        std::string privateKeyFile;
        Limits limits;
        bool keepLog = true;  // the frame log of `connections()`, for tests
    };
    DemoMessageServer(DemoDatabase& database, Options options);
    ~DemoMessageServer();
    DemoMessageServer(const DemoMessageServer&) = delete;
    DemoMessageServer& operator=(const DemoMessageServer&) = delete;

    bool start();
    void stop();
    int port() const;
    const Limits& limits() const;
    void setCredential(std::string credential);
    // Open connections, linked or not.
    std::size_t openConnections() const;
    // Closes at once what is past its time-out (otherwise done every second).
    void sweep();

    // The bytes of one frame carrying `payload` as a link reads it: its length (7 bits a byte, the low bits
    // first), then the payload.
    static std::string frameOf(std::string_view payload);

    // Parses a peer's bytes into `message` as ParseFromArray does (malformed bytes or a required field
    // missing: false), without the protocol library's error line for every bad input a peer sends.
    template <class Message>
    static bool parseWhole(Message& message, std::string_view bytes) {
        return bytes.size() <= std::size_t(INT_MAX) &&
               message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())) &&
               message.IsInitialized();
    }

    struct Frame {
        bool fromClient = false;
        int msgType = -1;  // -1: the payload does not parse
        std::string msgId;
        int qos = 0;
        std::string payload;  // the serialized message
    };
    struct Connection {
        int id = 0;
        std::string userId;  // after a connect
        bool open = false;
        std::vector<Frame> frames;
    };
    // The logs of the linked connections, open and latest closed, oldest first.
    std::vector<Connection> connections() const;
    void clearLog();

    enum class DropPoint { BeforeAnswer, AfterAnswer };
    // The next frame of `msgType` from `userId` (any user when empty) closes its connection.
    void closeAt(int msgType, DropPoint point, const std::string& userId = "");
    // Answers to frames of `msgType` wait until released (then go out in order).
    void holdAnswers(int msgType);
    void releaseAnswers(int msgType);
    // Answers go out after this many seconds of real time (0: at once).
    void setAnswerDelay(double seconds);
    // Sends Logout on the user's live connections; false when there is none.
    bool kickOff(const std::string& userId);
    // Puts a notice in the user's box and sends Active on their live connections. Answers the box
    // message's id: a new one, or `msgId` when given (a box message of that id is replaced, so it is
    // delivered again under a newer version).
    std::string pushNotice(const std::string& userId, const std::string& content,
                           const std::string& msgId = "");
    // Sends one frame with this payload, or raw bytes, on the user's live connections.
    bool sendFrame(const std::string& userId, const std::string& payload);
    bool sendRaw(const std::string& userId, const std::string& bytes);
    // Closes the user's live connections at once.
    void closeConnections(const std::string& userId);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
