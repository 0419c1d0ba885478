#include "KeepAliveServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// A request's head larger than this ends its connection: the tests send a request line and a few fields.
constexpr std::size_t maximumHead = 64 * 1024;

bool sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

KeepAliveServer::KeepAliveServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("KeepAliveServer: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

KeepAliveServer::~KeepAliveServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Wakes the connections' reads; their threads close their own sockets.
        for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
    }
    ::shutdown(listener_, SHUT_RDWR);  // ends the acceptor's wait
    acceptor_.join();
    ::close(listener_);
    // No connection is added once the acceptor has stopped.
    for (auto& connection : connections_) connection.join();
}

std::string KeepAliveServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

int KeepAliveServer::connectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

int KeepAliveServer::requestsAnswered() const {
    std::lock_guard lock(mutex_);
    return answered_;
}

std::string KeepAliveServer::answerFor(const std::string& target) {
    const auto query = target.find('?');
    if (query == std::string::npos) return {};
    std::size_t at = query + 1;
    while (at < target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        if (target.compare(at, 2, "i=") == 0) return target.substr(at + 2, end - at - 2);
        at = end + 1;
    }
    return {};
}

void KeepAliveServer::acceptConnections() {
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (socket >= 0) ::close(socket);
            return;
        }
        if (socket < 0) continue;  // a connection given up before it was taken
        ++accepted_;
        sockets_.push_back(socket);
        connections_.emplace_back([this, socket] { serve(socket); });
    }
}

void KeepAliveServer::serve(int socket) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const std::size_t headEnd = pending.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (pending.size() > maximumHead) break;
            const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0) break;  // the client closed, or the server stops
            pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // "GET /n?i=7 HTTP/1.1": the target lies between the first two spaces. The tests send no bodies.
        const std::string line = pending.substr(0, pending.find("\r\n"));
        pending.erase(0, headEnd + 4);
        const auto first = line.find(' ');
        const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) break;
        const std::string body = answerFor(line.substr(first + 1, second - first - 1));
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        if (!sendAll(socket, answer)) break;
        std::lock_guard lock(mutex_);
        ++answered_;
    }
    std::lock_guard lock(mutex_);
    // Closed here, under the lock the stop shuts the sockets down under, so it never shuts down a number
    // already given to another descriptor.
    ::close(socket);
    std::erase(sockets_, socket);
}
