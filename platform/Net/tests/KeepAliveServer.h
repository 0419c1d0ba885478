#pragma once
// A small HTTP/1.1 server on a free loopback port for the tests that start many requests at once. Each
// connection stays open for as many requests as the client sends on it and has a thread of its own, so a
// connection the client keeps idle holds nothing another one needs, and the listen queue is as long as
// the system allows, so a burst of connections is never dropped and left to the client's connect
// retries. All of it is compiled into the test program, so ThreadSanitizer sees its locking.
//
// It answers every GET with the value of the query's `i` parameter as a text/plain body (empty when the
// query has none). Safe to use from any thread; the destructor stops it and joins its threads.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KeepAliveServer {
public:
    KeepAliveServer();
    ~KeepAliveServer();
    KeepAliveServer(const KeepAliveServer&) = delete;
    KeepAliveServer& operator=(const KeepAliveServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;
    // How many connections it took, and how many requests it answered, so far.
    int connectionsAccepted() const;
    int requestsAnswered() const;

    // The body answered for a request line's target ("/n?i=7" → "7").
    static std::string answerFor(const std::string& target);

private:
    void acceptConnections();
    void serve(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::vector<int> sockets_;  // the connections' sockets, shut down at the stop
    std::vector<std::thread> connections_;
    int accepted_ = 0;
    int answered_ = 0;
};
