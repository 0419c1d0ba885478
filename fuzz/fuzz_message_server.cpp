// links: DemoServiceLib IM2Proto
// Fuzz target: the demo message server's reading of what a link sends it.
//
// One demo service runs for the whole process. Each input is sent over a fresh loopback connection to its
// message port and the write side is then shut, so the server reads the bytes, frames and handles them,
// and closes the connection at their end; the target waits for that close. The first byte chooses whether
// a valid connect goes first (bit 0), so the bytes reach the frames a linked connection may send as well
// as the connect step itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "DemoMessageServer.h"
#include "DemoServer.h"
#include "ImPbmsg.pb.h"

namespace {

constexpr const char* credential = "fuzz-credential";

std::string connectFrame() {
    IMMessage connect;
    connect.set_msgtype(IMMsgTypeConnect);
    connect.set_msgid("fuzz-connect");
    connect.set_sender("10001");
    connect.set_cookie(credential);
    connect.set_qos(1);
    return DemoMessageServer::frameOf(connect.SerializeAsString());
}

// The service, started once and kept for the life of the process.
// Its data folder, removed when the fuzzer exits.
const std::filesystem::path& dataFolder() {
    static const auto folder =
        std::filesystem::temp_directory_path() / ("fuzz-message-server-" + std::to_string(getpid()));
    return folder;
}

int messagePort() {
    static const int port = [] {
        const auto& folder = dataFolder();
        std::filesystem::remove_all(folder);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dataFolder(), ignored);
        });
        std::filesystem::create_directories(folder);
        DemoServer::Options options;
        options.dataPath = (folder / "demo.sqlite").string();
        options.messageCredential = credential;
        auto* server = new DemoServer(options);
        if (!server->start()) {
            std::fprintf(stderr, "demo service: %s\n", server->lastError().c_str());
            std::abort();
        }
        return server->messagePort();
    }();
    return port;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads (and drops) what the server answers until it closes its end; gives up after a few seconds, well
// inside the fuzzer's time-out for one input.
void drainUntilClosed(int fd) {
    char chunk[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        if (recv(fd, chunk, sizeof chunk, 0) <= 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int port = messagePort();
    std::string bytes = (data[0] & 1) ? connectFrame() : std::string();
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        // What could not be sent (the server closed early on a broken frame) is simply not read.
        sendAll(fd, bytes);
        shutdown(fd, SHUT_WR);
        drainUntilClosed(fd);
    }
    ::close(fd);
    return 0;
}
