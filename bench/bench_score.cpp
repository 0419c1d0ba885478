// links: AppScore DemoServiceLib SQLiteDeps Foundation Dispatch
// The full-score refresh's parse–derive–store step on an answer of 100 exams × 9 subjects (and of 1,000
// exams, without a goal) against a plain baseline in the same program: the same answer text parsed by the
// JSON library and its exam and subject rows written with two prepared SQLite inserts in one transaction.
// Rounds alternate which side goes first; "ratio" is the median of the per-round ratios (refresh over
// baseline, goal ≤ 1.5 at 100 exams) and "worst_ratio" the largest of them (goal ≤ 2).
//
// Each size starts with one warm-up round of both sides, left out of the figures and reported apart as
// "cold_ratio" (the refresh goes first in it): the process's first pass at a size pays for code paged in
// and the heap grown to that size's peak, once per run of the program rather than per refresh, and that
// cost landed on whichever side went first. Both sides run on the calling thread and wait for the same
// commits, so each round's processor time is reported as well ("cpu_ratio", "worst_cpu_ratio"): a round
// that only one side spent descheduled or waiting for the disk shows in the wall figures, not in these.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DemoScoreRoutes.h"
#include "NSFileManager.h"
#include "ZBDatabaseManager.h"
#include "ZBExamModel.h"
#include "ZBScoreRankService.h"
#include "ZBSubjectScoreModel.h"

namespace {

constexpr int kRounds = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One side's round: wall and processor seconds of the calling thread (negative when it failed) and its
// page faults.
struct RoundTime {
    double wall = -1, cpu = -1, faults = 0;
};

class RoundClock {
public:
    RoundClock()
        : wall_(std::chrono::steady_clock::now()),
          cpu_(threadProcessorSeconds()),
          faults_(threadPageFaults()) {}
    RoundTime elapsed() const {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_;
        return {wall.count(), threadProcessorSeconds() - cpu_, threadPageFaults() - faults_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_, faults_;
};

RoundTime refreshTime(const std::string& answer, int round) {
    const std::string path = freshBenchPath(("refresh-" + std::to_string(round) + ".sqlite").c_str());
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel", "ZBSubjectScoreModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    ZBSubjectScoreModel::addUniqueIndex("ZBSubjectScoreModelIndex", {"examId", "subject"});
    const RoundClock clock;
    auto data = Value::fromJSON(answer);
    const bool stored = data && ZBScoreRankService::storeExamInfos(*data);
    const RoundTime time = clock.elapsed();
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    return stored ? time : RoundTime{};
}

void bindJSON(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
    if (value.is_null()) {
        sqlite3_bind_null(statement, index);
    } else if (value.is_number_integer()) {
        sqlite3_bind_int64(statement, index, value.get<long long>());
    } else if (value.is_number()) {
        sqlite3_bind_double(statement, index, value.get<double>());
    } else {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

sqlite3_stmt* prepareInsert(sqlite3* db, const std::string& table, const std::vector<std::string>& columns) {
    std::string sql = "insert or replace into " + table + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? "," : "") + columns[i];
        marks += i ? ",?" : "?";
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, (sql + ") values (" + marks + ")").c_str(), -1, &statement, nullptr);
    return statement;
}

// The served rows as they come, written by hand: no mapping, no derived values.
RoundTime baselineTime(const std::string& answer, int round) {
    const std::string path = freshBenchPath(("plain-" + std::to_string(round) + ".sqlite").c_str());
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel", "ZBSubjectScoreModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    ZBSubjectScoreModel::addUniqueIndex("ZBSubjectScoreModelIndex", {"examId", "subject"});
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    const std::vector<std::string> examColumns = {
        "examId",          "time",           "type",     "currentClassName", "realScore", "scoreRate",
        "score",           "classRank",      "classAvg", "gradeRank",        "gradeAvg",  "name",
        "classStudentNum", "gradeStudentNum"};
    const std::vector<std::string> subjectColumns = {
        "subject",   "paperId",       "score",         "realScore", "classAvg", "gradeAvg",  "classRank",
        "gradeRank", "classMaxScore", "gradeMaxScore", "classNum",  "gradeNum", "commentNum"};
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    const RoundClock clock;
    const nlohmann::json data = nlohmann::json::parse(answer);
    auto subjectColumnsWithExam = subjectColumns;
    subjectColumnsWithExam.push_back("examId");
    sqlite3_stmt* exam = prepareInsert(db, "ZBExamModel", examColumns);
    sqlite3_stmt* subject = prepareInsert(db, "ZBSubjectScoreModel", subjectColumnsWithExam);
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "delete from ZBExamModel", nullptr, nullptr, nullptr);
    for (const auto& served : data) {
        for (const auto& paper : served["detailList"]) {
            for (std::size_t i = 0; i < subjectColumns.size(); ++i)
                bindJSON(subject, static_cast<int>(i) + 1, paper.value(subjectColumns[i], nlohmann::json()));
            bindJSON(subject, static_cast<int>(subjectColumns.size()) + 1, served["examId"]);
            sqlite3_step(subject);
            sqlite3_reset(subject);
        }
        for (std::size_t i = 0; i < examColumns.size(); ++i)
            bindJSON(exam, static_cast<int>(i) + 1, served.value(examColumns[i], nlohmann::json()));
        sqlite3_step(exam);
        sqlite3_reset(exam);
    }
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    sqlite3_finalize(exam);
    sqlite3_finalize(subject);
    const RoundTime time = clock.elapsed();
    sqlite3_close(db);
    return time;
}

void BM_FullScoreRefreshVsPlainInserts(benchmark::State& state) {
    const std::string answer = DemoScoreRoutes::generatedExams(static_cast<int>(state.range(0)), 9);
    std::vector<double> refresh, plain, ratios, cpuRatios, refreshFaults, plainFaults;
    double coldRatio = 0, worstRefreshFaults = 0, worstPlainFaults = 0;
    for (auto _ : state) {
        refresh.clear();
        plain.clear();
        ratios.clear();
        cpuRatios.clear();
        refreshFaults.clear();
        plainFaults.clear();
        // Round 0 warms both sides up and is left out of the figures.
        for (int round = 0; round <= kRounds; ++round) {
            // The side that goes first alternates, so that neither always finds the other's warm caches.
            RoundTime ours, theirs;
            if (round % 2 == 0) {
                ours = refreshTime(answer, round);
                theirs = baselineTime(answer, round);
            } else {
                theirs = baselineTime(answer, round);
                ours = refreshTime(answer, round);
            }
            if (ours.wall < 0) {
                state.SkipWithError("the refresh did not store the exams");
                return;
            }
            if (round == 0) {
                coldRatio = ours.wall / theirs.wall;
                continue;
            }
            refresh.push_back(ours.wall);
            plain.push_back(theirs.wall);
            if (ratios.empty() || ours.wall / theirs.wall > *std::max_element(ratios.begin(), ratios.end())) {
                worstRefreshFaults = ours.faults;
                worstPlainFaults = theirs.faults;
            }
            ratios.push_back(ours.wall / theirs.wall);
            cpuRatios.push_back(ours.cpu / theirs.cpu);
            refreshFaults.push_back(ours.faults);
            plainFaults.push_back(theirs.faults);
        }
        state.SetIterationTime(median(refresh));
    }
    // "ratio" is the median of the per-round ratios, "worst_ratio" the largest of them.
    state.counters["ratio"] = median(ratios);
    state.counters["worst_ratio"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["worst_cpu_ratio"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cold_ratio"] = coldRatio;
    state.counters["refresh_faults"] = median(refreshFaults);
    state.counters["plain_faults"] = median(plainFaults);
    state.counters["worst_refresh_faults"] = worstRefreshFaults;
    state.counters["worst_plain_faults"] = worstPlainFaults;
    state.counters["refresh_ms"] = median(refresh) * 1000;
    state.counters["plain_ms"] = median(plain) * 1000;
}
// 100 exams: goal ratio ≤ 1.5, no round over 2. 1,000 exams: reported only.
BENCHMARK(BM_FullScoreRefreshVsPlainInserts)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
