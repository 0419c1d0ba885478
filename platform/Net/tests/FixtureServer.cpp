#include "FixtureServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Value.h"

namespace {
std::string json(const Value& v) {
    return v.toJSON();
}
std::string hex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
}  // namespace

const std::string& FixtureServer::fileBody() {
    static const std::string body = [] {
        std::string s(200000, '\0');
        std::uint32_t x = 12345;
        for (auto& c : s) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 16);
        }
        return s;
    }();
    return body;
}

FixtureServer::FixtureServer(const std::string& certFile, const std::string& keyFile) {
    if (!certFile.empty()) {
        server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        https_ = true;
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    routes();
    // The server waits for a request on an accepted connection only as long as the keep-alive timeout,
    // also for the first one: at 0 a connection whose request is a moment late (a loaded machine) was
    // dropped unanswered. So a second to send it in, and one request a connection ("Connection: close"), so
    // no idle connection keeps a worker and stopping the server stays quick.
    server_->set_keep_alive_timeout(1);
    server_->set_keep_alive_max_count(1);
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer() {
    server_->stop();
    thread_.join();
}

std::string FixtureServer::url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void FixtureServer::count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
}

int FixtureServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void FixtureServer::routes() {
    auto& s = *server_;
    s.Get("/envelope", [this](const httplib::Request&, httplib::Response& res) {
        count("/envelope");
        res.set_header("Set-Cookie", "vlt-session-id=s3cr3t; Path=/; HttpOnly");
        res.set_content(
            json(Value::dictionary({{"code", 0}, {"msg", "成功"}, {"data", Value::dictionary({{"n", 7}})}})),
            "application/json;charset=UTF-8");
    });
    s.Get("/whoami", [this](const httplib::Request& req, httplib::Response& res) {
        count("/whoami");
        res.set_content(json(Value::dictionary({{"code", 0}, {"cookie", req.get_header_value("Cookie")}})),
                        "application/json");
    });
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
        count("/echo");
        Value params = Value::emptyDictionary();
        for (const auto& [k, v] : req.params) params.set(k, v);
        Value fields = Value::emptyDictionary();
        for (const auto& [name, value] : req.headers) fields.set(name, value);
        Value files = Value::emptyDictionary();
        for (const auto& [name, file] : req.files) {
            files.set(name, Value::dictionary({{"filename", file.filename},
                                               {"type", file.content_type},
                                               {"hex", hex(file.content)}}));
        }
        res.set_content(
            json(Value::dictionary({{"method", req.method},
                                    {"params", params},
                                    {"files", files},
                                    {"contentType", req.get_header_value("Content-Type")},
                                    {"fields", fields},
                                    {"body", req.is_multipart_form_data() ? std::string() : req.body}})),
            "application/json");
    };
    s.Get("/echo", echo);
    s.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
        count("/moved");
        res.set_redirect("/echo");
    });
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Patch("/echo", echo);
    s.Delete("/echo", echo);
    s.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
        count("/file");
        res.set_header("ETag", "\"v1\"");
        res.set_header("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT");
        std::string ifRange = req.get_header_value("If-Range");
        bool rangeOK = !req.ranges.empty() && (ifRange.empty() || ifRange == "\"v1\"");
        if (req.has_param("stall") && req.ranges.empty()) {
            // Half the body, then nothing for up to a second (long enough for the client to cancel).
            res.status = 200;
            res.set_content_provider(fileBody().size(), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         const auto& body = fileBody();
                                         if (offset < body.size() / 2) {
                                             sink.write(body.data() + offset, body.size() / 2 - offset);
                                             return true;
                                         }
                                         for (int i = 0; i < 50 && sink.is_writable(); ++i)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         return false;
                                     });
            return;
        }
        if (req.has_param("cut") && req.ranges.empty()) {
            // Half the body, then the connection drops.
            res.status = 200;
            res.set_content_provider(fileBody().size(), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         const auto& body = fileBody();
                                         if (offset >= body.size() / 2) return false;
                                         sink.write(body.data() + offset, body.size() / 2 - offset);
                                         return true;
                                     });
            return;
        }
        res.status = rangeOK ? 206 : 200;  // 206: the server cuts the range out and adds Content-Range
        res.set_content(fileBody(), "application/octet-stream");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        count("/slow");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        res.set_content("{\"code\":0}", "application/json");
    });
    s.Get("/fail500", [this](const httplib::Request&, httplib::Response& res) {
        count("/fail500");
        res.status = 500;
        res.set_header("Cache-Control", "max-age=600");
        res.set_content("{\"code\":500,\"msg\":\"boom\"}", "application/json");
    });
    s.Get("/malformed", [this](const httplib::Request&, httplib::Response& res) {
        count("/malformed");
        res.set_header("Cache-Control", "max-age=600");
        res.set_content("{\"code\": 0, \"data\": [1, 2", "application/json");
    });
    s.Get("/cacheable", [this](const httplib::Request&, httplib::Response& res) {
        count("/cacheable");
        res.set_header("Expires", "Fri, 01 Jan 2100 00:00:00 GMT");
        res.set_content("{\"code\":0,\"data\":\"cached\"}", "application/json");
    });
    s.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
        count("/text");
        res.set_content("plain", "text/plain");
    });
    // A body of exactly `n` bytes, announced by Content-Length, or (with `chunked`) sent in pieces
    // without it.
    s.Get("/sized", [this](const httplib::Request& req, httplib::Response& res) {
        count("/sized");
        auto size = static_cast<std::size_t>(std::atoll(req.get_param_value("n").c_str()));
        if (!req.has_param("chunked")) {
            res.set_content(std::string(size, 'x'), "application/octet-stream");
            return;
        }
        res.set_chunked_content_provider(
            "application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                std::string piece(std::min<std::size_t>(size - offset, 1000), 'x');
                sink.write(piece.data(), piece.size());
                return true;
            });
    });
    // One byte every 50 ms for up to a minute: never idle long enough for an idle timeout.
    s.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
        count("/drip");
        res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 1200) {
                sink.done();
                return true;
            }
            if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return sink.write("x", 1);
        });
    });
    s.Post("/sync", [this](const httplib::Request& req, httplib::Response& res) {
        count("/sync");
        res.status = req.get_header_value("X-Status").empty()
                         ? 200
                         : std::atoi(req.get_header_value("X-Status").c_str());
        res.set_content(json(Value::dictionary({{"length", req.get_header_value("Content-Length")},
                                                {"charset", req.get_header_value("Charset")},
                                                {"body", req.body}})),
                        "application/json");
    });
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nettest-XXXXXX").string();
    path = mkdtemp(pattern.data());
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

SelfSignedCertificate::SelfSignedCertificate(const std::string& folder) {
    std::string cert = folder + "/cert.pem", key = folder + "/key.pem";
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                          "' -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
        certFile = cert;
        keyFile = key;
    }
}
