// links: Net Foundation Dispatch NetBenchDeps
// Keep-alive GETs per second through the HTTP client (session manager, transfers driven from the main
// run loop, answer parsed into Value) against a plain libcurl easy-handle loop doing the same useful work:
// it sends the same request (the header fields the client's request serializer adds, on a list built
// once), reads the status and the header fields and parses the body into Value. Both run against the
// same keep-alive loopback server in interleaved batches (the order rotating from batch to batch); the
// counters are the medians of the batches' rates and of their ratios (client / plain), with the lowest
// and highest ratio as the spread. The server's workers run on one processor of their own (the last
// the process may use; see WorkerPool); the main thread runs unpinned, or pinned apart from them or
// together with them (see Placement). It is pinned after the warm-up, once the server's thread and
// every thread the client starts exist (so that none of them inherits the pin), and given its own
// affinity back at the end.
// "ratio_to_bare" compares the client with the same loop sending curl's bare request instead (without
// the client's header fields: fewer bytes for curl to write), run in the same rotation.
// "cpu_ratio" compares the main thread's processor time per GET (plain / client, like the rates): all
// client work runs there, the server on its own thread, so it shows the client's cost without the
// round trip both sides wait for. "client_switches" and "plain_switches" are the main thread's context
// switches per GET (voluntary and not).
//
// `bench_net --count=client N` (or `--count=plain N`) runs only N GETs of that side after the warm-up, for
// counting under strace, perf or callgrind: the difference between two counts (say 1000 and 3000) over
// the difference in GETs is the cost of one GET, without the set-up. It prints the main thread's context
// switches per GET.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "BenchSupport.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSURLCache.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The server's workers: one thread a connection (each side keeps its own), as the library's own pool,
// but the bench can place them. They all run on one processor, so that every side meets the same
// placement: left to the scheduler, the side whose connection's worker happens to share the main
// thread's processor is woken differently (several times faster on a virtual machine) and the sides are
// no longer compared alike.
class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& thread : threads_) thread.join();
    }
    void pinTo(int cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        for (auto& thread : threads_) pthread_setaffinity_np(thread.native_handle(), sizeof set, &set);
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
};

struct Server {
    httplib::Server server;
    std::thread thread;
    std::atomic<WorkerPool*> workers{nullptr};  // owned by the server while it listens
    int port = 0;
    Server() {
        server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":0,\"msg\":\"ok\",\"data\":{}}", "application/json");
        });
        server.set_tcp_nodelay(true);  // headers and body go out as separate writes
        // Keep-alive for the whole run: by default the server closes a connection after its fifth request,
        // which would make every fifth GET of both loops pay for a new connection.
        server.set_keep_alive_max_count(1000000);
        server.new_task_queue = [this] {
            auto* pool = new WorkerPool(8);  // more than the connections the bench opens
            workers = pool;
            return pool;
        };
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running() || !workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/ping"; }
};

// What the plain loop keeps of each answer: the header fields and the body.
struct PlainAnswer {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<PlainAnswer*>(user);
    std::string_view line(data, size * count);
    auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
        answer->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<PlainAnswer*>(user)->body.append(data, size * count);
    return size * count;
}

// The plain loop's handle: the same options for every request, set once.
CURL* plainHandle(const std::string& url, curl_slist* headers) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return easy;
}

double plainSeconds(CURL* easy, int count) {
    auto start = SteadyClock::now();
    for (int i = 0; i < count; ++i) {
        PlainAnswer answer;
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        auto value = Value::fromJSON(answer.body);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(status);
    }
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double clientSeconds(AFHTTPSessionManager& manager, const std::string& url, int count) {
    auto start = SteadyClock::now();
    for (int i = 0; i < count; ++i) {
        bool done = false;
        manager.GET(
            url, Value(), [&](const auto&, const Value&) { done = true; },
            [&](const auto&, const NSError&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
    }
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The calling thread's context switches so far, voluntary and not.
double threadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The processors the process may use, in order.
std::vector<int> allowedProcessors() {
    cpu_set_t set;
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Pins the calling (main) thread to one processor while it lives, then gives it back the affinity it had.
class PinnedMainThread {
public:
    explicit PinnedMainThread(int cpu) {
        saved_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    ~PinnedMainThread() {
        if (saved_) sched_setaffinity(0, sizeof before_, &before_);
    }
    PinnedMainThread(const PinnedMainThread&) = delete;
    PinnedMainThread& operator=(const PinnedMainThread&) = delete;

private:
    cpu_set_t before_{};
    bool saved_ = false;
};

// Where the main thread runs: as the scheduler likes, pinned to a processor apart from the server's
// workers (a server elsewhere, as in use), or pinned to theirs (handing each request over on one
// processor, the cheapest wake-up: the client's own cost weighs most there).
enum class Placement { Unpinned = 0, PinnedApart = 1, PinnedTogether = 2 };

void BM_KeepAliveGET(benchmark::State& state) {
    static std::string home = (std::filesystem::temp_directory_path() / "bench-net-home").string();
    AppContainer::setRoot(home);
    const auto placement = static_cast<Placement>(state.range(0));
    Server server;
    auto manager = AFHTTPSessionManager::manager();
    auto serializer = AFHTTPRequestSerializer::serializer();
    serializer->setCachePolicy(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    manager->setRequestSerializer(serializer);
    curl_slist* fields = nullptr;
    for (const auto& [name, value] : serializer->HTTPRequestHeaders())
        fields = curl_slist_append(fields, (name + ": " + value).c_str());
    CURL* easy = plainHandle(server.url(), fields);
    CURL* bare = plainHandle(server.url(), nullptr);
    const int batch = 100, batches = 45;        // about a second a case: a median steady under load
    clientSeconds(*manager, server.url(), 20);  // warm every path up (connections, first allocations)
    plainSeconds(easy, 20);
    plainSeconds(bare, 20);
    // The server's workers on the last processor the process may use, whatever the case; pinned, the
    // main thread on the first (apart) or on the workers' (together).
    const std::vector<int> cpus = allowedProcessors();
    if (!cpus.empty()) server.workers.load()->pinTo(cpus.back());
    std::optional<PinnedMainThread> pin;
    if (placement != Placement::Unpinned && !cpus.empty())
        pin.emplace(placement == Placement::PinnedApart ? cpus.front() : cpus.back());
    std::vector<double> clientRates, plainRates, ratios, cpuRatios, clientCpu, plainCpu, bareRatios;
    std::vector<double> clientSwitches, plainSwitches;
    auto timeClient = [&](double& wall, double& cpu) {
        double start = threadProcessorSeconds(), switches = threadSwitches();
        wall = clientSeconds(*manager, server.url(), batch);
        cpu = threadProcessorSeconds() - start;
        clientSwitches.push_back((threadSwitches() - switches) / batch);
    };
    auto timePlain = [&](double& wall, double& cpu) {
        double start = threadProcessorSeconds(), switches = threadSwitches();
        wall = plainSeconds(easy, batch);
        cpu = threadProcessorSeconds() - start;
        plainSwitches.push_back((threadSwitches() - switches) / batch);
    };
    for (auto _ : state) {
        for (int b = 0; b < batches; ++b) {
            double client = 0, plain = 0, clientProcessor = 0, plainProcessor = 0, bareSeconds = 0;
            // Each side takes each place in turn: client, plain, bare; plain, bare, client; bare, client,
            // plain.
            for (int turn = 0; turn < 3; ++turn) {
                switch ((b + turn) % 3) {
                    case 0:
                        timeClient(client, clientProcessor);
                        break;
                    case 1:
                        timePlain(plain, plainProcessor);
                        break;
                    default:
                        bareSeconds = plainSeconds(bare, batch);
                        break;
                }
            }
            bareRatios.push_back(bareSeconds / client);
            clientRates.push_back(batch / client);
            plainRates.push_back(batch / plain);
            ratios.push_back(plain / client);  // client rate / plain rate
            clientCpu.push_back(clientProcessor / batch * 1e6);
            plainCpu.push_back(plainProcessor / batch * 1e6);
            cpuRatios.push_back(plainProcessor / clientProcessor);
        }
    }
    curl_easy_cleanup(easy);
    curl_easy_cleanup(bare);
    curl_slist_free_all(fields);
    pin.reset();
    state.counters["client_per_s"] = median(clientRates);
    state.counters["plain_per_s"] = median(plainRates);
    state.counters["ratio"] = median(ratios);
    state.counters["client_cpu_us"] = median(clientCpu);
    state.counters["plain_cpu_us"] = median(plainCpu);
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["ratio_to_bare"] = median(bareRatios);
    state.counters["client_switches"] = median(clientSwitches);
    state.counters["plain_switches"] = median(plainSwitches);
}

// The counting run (see the top of the file): one side only, the server's workers on the last processor.
int countOneSide(const std::string& side, int count) {
    std::string home = (std::filesystem::temp_directory_path() / "bench-net-home").string();
    AppContainer::setRoot(home);
    Server server;
    auto manager = AFHTTPSessionManager::manager();
    auto serializer = AFHTTPRequestSerializer::serializer();
    serializer->setCachePolicy(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    manager->setRequestSerializer(serializer);
    curl_slist* fields = nullptr;
    for (const auto& [name, value] : serializer->HTTPRequestHeaders())
        fields = curl_slist_append(fields, (name + ": " + value).c_str());
    CURL* easy = plainHandle(server.url(), fields);
    const bool client = side == "client";
    auto run = [&](int n) {
        return client ? clientSeconds(*manager, server.url(), n) : plainSeconds(easy, n);
    };
    run(20);
    const std::vector<int> cpus = allowedProcessors();
    if (!cpus.empty()) server.workers.load()->pinTo(cpus.back());
    auto userAndSystem = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return std::pair(usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6,
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6);
    };
    const double switches = threadSwitches(), processor = threadProcessorSeconds();
    const auto [user, system] = userAndSystem();
    const double seconds = run(count);
    const auto [userAfter, systemAfter] = userAndSystem();
    std::printf(
        "%s: %d GETs in %.3f s; main thread %.1f us of processor (user %.1f, system %.1f) and %.2f context "
        "switches a GET\n",
        side.c_str(), count, seconds, (threadProcessorSeconds() - processor) / count * 1e6,
        (userAfter - user) / count * 1e6, (systemAfter - system) / count * 1e6,
        (threadSwitches() - switches) / count);
    curl_easy_cleanup(easy);
    curl_slist_free_all(fields);
    return 0;
}
// pinned: 0 unpinned, 1 apart from the server's workers, 2 together with them (see Placement).
BENCHMARK(BM_KeepAliveGET)
    ->ArgName("pinned")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
        const std::string side = argv[1] + 8;
        if (side != "client" && side != "plain") {
            std::fprintf(stderr, "bench_net: --count=client N or --count=plain N\n");
            return 2;
        }
        return countOneSide(side, std::atoi(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
