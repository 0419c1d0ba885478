#pragma once
// An in-process HTTP(S) server on a free loopback port for the Net tests, with the routes the tests
// need (envelopes and cookies, form and multipart echo, a resumable file, delays and faults). Requests
// are counted per path so tests can tell whether the network was asked.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class FixtureServer {
public:
    // https: serve with this certificate and key (PEM files).
    explicit FixtureServer(const std::string& certFile = {}, const std::string& keyFile = {});
    ~FixtureServer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    // The resumable file's bytes.
    static const std::string& fileBody();

private:
    void routes();
    void count(const std::string& path);
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// A temporary folder removed at the end of its scope.
struct TemporaryFolder {
    TemporaryFolder();
    ~TemporaryFolder();
    std::string path;
};

// A self-signed certificate for 127.0.0.1 made with the openssl tool; empty paths when that failed.
struct SelfSignedCertificate {
    explicit SelfSignedCertificate(const std::string& folder);
    std::string certFile, keyFile;
};
