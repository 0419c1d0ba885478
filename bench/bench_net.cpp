// links: Net Foundation Dispatch NetBenchDeps
// Keep-alive GETs per second through the HTTP client (session manager, network thread, main-queue
// delivery) against a plain libcurl easy-handle loop, both against the same loopback server in the same
// run. "ratio" = client rate / plain rate.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSURLCache.h"

namespace {

struct Server {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    Server() {
        server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":0,\"msg\":\"ok\",\"data\":{}}", "application/json");
        });
        server.set_tcp_nodelay(true);  // headers and body go out as separate writes
        // Keep-alive for the whole run: by default the server closes a connection after its fifth request,
        // which would make every fifth GET of both loops pay for a new connection.
        server.set_keep_alive_max_count(1000000);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/ping"; }
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

double plainRate(const std::string& url, int count) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) curl_easy_perform(easy);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(easy);
    return count / seconds;
}

double clientRate(AFHTTPSessionManager& manager, const std::string& url, int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        bool done = false;
        manager.GET(
            url, Value(), [&](const auto&, const Value&) { done = true; },
            [&](const auto&, const NSError&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return count / seconds;
}

void BM_KeepAliveGET(benchmark::State& state) {
    static std::string home = (std::filesystem::temp_directory_path() / "bench-net-home").string();
    AppContainer::setRoot(home);
    Server server;
    auto manager = AFHTTPSessionManager::manager();
    auto serializer = AFHTTPRequestSerializer::serializer();
    serializer->setCachePolicy(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    manager->setRequestSerializer(serializer);
    const int count = 500;
    clientRate(*manager, server.url(), 20);  // warm both paths up (connections, first allocations)
    plainRate(server.url(), 20);
    double client = 0, plain = 0;
    for (auto _ : state) {
        client = clientRate(*manager, server.url(), count);
        plain = plainRate(server.url(), count);
    }
    state.counters["client_per_s"] = client;
    state.counters["plain_per_s"] = plain;
    state.counters["ratio"] = plain > 0 ? client / plain : 0;
}
BENCHMARK(BM_KeepAliveGET)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
