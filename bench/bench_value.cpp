// links: Foundation
// JSON parse of a server-like payload into Value (Value::fromJSON, nlohmann's SAX reader building the
// Value directly) against nlohmann::json::parse of the same text into its own tree. The two sides take
// turns at going first, so that neither always finds the caches warmed by the other. The "ratio" counter
// is Value time over nlohmann time (1 = as fast as the raw parse). A second case writes the Value back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "Value.h"

namespace {

// The envelope {code, msg, data} with `count` exam records, like the score service's answers.
std::string serverPayload(int count) {
    static const char* const subjects[] = {"语文", "数学", "英语", "物理", "化学", "生物"};
    std::string text = R"({"code":0,"msg":"成功","data":{"total":)" + std::to_string(count) + R"(,"list":[)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += R"({"examId":"E)" + std::to_string(100000 + i) +
                R"(","name":"2024学年第一学期期中考试","time":"2024-05-01 08:00:00",)";
        text +=
            R"("score":)" + std::to_string(400 + i % 150) + R"(.5,"classRank":)" + std::to_string(i % 50 + 1);
        text += R"(,"gradeDefeatPercent":0.)" + std::to_string(6760828625235404LL + i) +
                R"(,"visible":true,"comment":null,)";
        text += R"("subjects":[)";
        for (int s = 0; s < 6; ++s) {
            if (s) text += ',';
            text += R"({"subject":")" + std::string(subjects[s]) + R"(","score":)" +
                    std::to_string(60 + (i + s) % 90) + R"(,"paperId":"P)" + std::to_string(i * 10 + s) +
                    R"("})";
        }
        text += "]}";
    }
    text += "]}}";
    return text;
}

using Seconds = std::chrono::duration<double>;

// Times one run of each side, the one that goes first taking turns from round to round; adds the times
// to the totals and answers ours.
template <class Ours, class Plain>
Seconds timeBothSides(long round, Seconds& oursTotal, Seconds& plainTotal, Ours&& ours, Plain&& plain) {
    auto timed = [](auto& side) {
        return [&side] {
            auto start = std::chrono::steady_clock::now();
            side();
            return Seconds(std::chrono::steady_clock::now() - start);
        };
    };
    const auto [a, b] = inTurn(round, timed(ours), timed(plain));
    oursTotal += a;
    plainTotal += b;
    return a;
}

void BM_ParseServerPayload(benchmark::State& state) {
    const std::string payload = serverPayload(static_cast<int>(state.range(0)));
    Seconds valueTime{0}, rawTime{0};
    long round = 0;
    for (auto _ : state) {
        // Both results live until the round ends: their freeing is timed on neither side.
        std::optional<Value> value;
        nlohmann::json raw;
        const Seconds ours = timeBothSides(
            round++, valueTime, rawTime,
            [&] {
                value = Value::fromJSON(payload);
                benchmark::DoNotOptimize(value);
            },
            [&] {
                raw = nlohmann::json::parse(payload);
                benchmark::DoNotOptimize(raw);
            });
        state.SetIterationTime(ours.count());
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * payload.size()));
    state.counters["value_us"] = valueTime.count() * 1e6 / static_cast<double>(state.iterations());
    state.counters["nlohmann_us"] = rawTime.count() * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = valueTime.count() / rawTime.count();
}
BENCHMARK(BM_ParseServerPayload)->Arg(10)->Arg(500)->UseManualTime();

void BM_WriteServerPayload(benchmark::State& state) {
    const std::string payload = serverPayload(static_cast<int>(state.range(0)));
    const Value value = Value::fromJSON(payload).value();
    const nlohmann::json raw = nlohmann::json::parse(payload);
    Seconds valueTime{0}, rawTime{0};
    long round = 0;
    for (auto _ : state) {
        std::string a, b;
        const Seconds ours = timeBothSides(
            round++, valueTime, rawTime,
            [&] {
                a = value.toJSON();
                benchmark::DoNotOptimize(a);
            },
            [&] {
                b = raw.dump();
                benchmark::DoNotOptimize(b);
            });
        state.SetIterationTime(ours.count());
    }
    state.counters["ratio"] = valueTime.count() / rawTime.count();
}
BENCHMARK(BM_WriteServerPayload)->Arg(500)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
