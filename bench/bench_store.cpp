// links: AppData AppScore Foundation Dispatch SQLiteDeps
// The store's batch write against a plain SQLite loop (one prepared statement in one transaction) that
// inserts the same rows, in the same run, interleaved, with the rows and the commit timed apart (both
// sides with SQLite's default synchronous=FULL, so the commit is mostly the disk); and single content-based
// writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ZBDatabaseManager.h"
#include "ZBExamModel.h"

namespace {

constexpr int kRows = 10000;

ZBExamModel::List makeExams() {
    ZBExamModel::List exams;
    exams.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto exam = ZBExamModel::object();
        exam->setExamId("exam-" + std::to_string(i));
        exam->setTime("2017-03-05 16:00:00");
        exam->setType(i % 6 + 1);
        exam->setName("期中考试");
        exam->setRealScore(Value(500 + i % 200));
        exam->setScore(Value(750));
        exam->setClassRank(Value(i % 50 + 1));
        exam->setClassAvg(Value(512.5));
        exam->setGradeRank(Value(i % 400 + 1));
        exam->setGradeAvg(Value(498.25));
        exam->setGradeDefeatPercent(Value(0.75));
        exam->setAdvantageSubject("数学");
        exams.push_back(std::move(exam));
    }
    return exams;
}

// One batch write's times: the rows (inside an open exclusive transaction) and the commit, which is
// mostly the disk's flush (synchronous=FULL, SQLite's default, on both sides).
struct BatchTimes {
    double rows = 0, commit = 0;
    bool ok = true;  // every row is stored
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The store's batch write of the rows (saveModelObjectsInArray without a transaction of its own, inside
// one the store's connection opened, so that the commit is timed apart).
BatchTimes storeBatch() {
    const std::string path = freshBenchPath("store.sqlite");
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    auto exams = makeExams();
    BatchTimes times;
    ZBExamModel::excuteUpdateWithSql("begin exclusive transaction");
    auto start = std::chrono::steady_clock::now();
    ZBExamModel::saveModelObjectsInArray(exams, false);
    times.rows = secondsSince(start);
    start = std::chrono::steady_clock::now();
    const bool committed = ZBExamModel::excuteUpdateWithSql("commit transaction");
    times.commit = secondsSince(start);
    times.ok = committed && ZBExamModel::count() == kRows;
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    return times;
}

// The same rows and columns through one prepared statement (values taken from the same records).
BatchTimes rawBatch() {
    const std::string path = freshBenchPath("raw.sqlite");
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    auto exams = makeExams();
    const auto columns = ZBExamModel::allColumbs();
    const auto properties = ZBExamModel::cls().properties(true, "ModelObject");
    std::string sql = "insert into ZBExamModel (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? "," : "") + columns[i];
        marks += i ? ",?" : "?";
    }
    sql += ") values (" + marks + ")";

    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    BatchTimes times;
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
    auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    for (const auto& exam : exams) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Value value = properties[i]->get(*exam);
            const int index = static_cast<int>(i) + 1;
            if (value.isNull()) {
                sqlite3_bind_null(statement, index);
            } else if (value.isInteger() || value.isBool()) {
                sqlite3_bind_int64(statement, index, value.longLongValue());
            } else if (value.isReal()) {
                sqlite3_bind_double(statement, index, value.doubleValue());
            } else if (value.isString()) {  // bound from the value's own text, as the store does
                const std::string& text = value.string();
                sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            } else {
                const std::string text = value.toJSON();
                sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
        exam->setId(sqlite3_last_insert_rowid(db));
    }
    sqlite3_finalize(statement);
    times.rows = secondsSince(start);
    start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    times.commit = secondsSince(start);
    sqlite3_close(db);
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Interleaved rounds (the order alternating); every counter is a median over the rounds. "rows_ratio"
// compares the rows alone, "commit_ratio" the commits, "ratio_store_to_raw" the whole batch.
void BM_SaveModelObjectsInArrayVsRawLoop(benchmark::State& state) {
    constexpr int kRounds = 9;
    std::vector<double> rowsRatio, commitRatio, totalRatio, storeRows, rawRows, storeCommit, rawCommit;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            BatchTimes store, raw;
            if (round % 2 == 0) {
                store = storeBatch();
                raw = rawBatch();
            } else {
                raw = rawBatch();
                store = storeBatch();
            }
            if (!store.ok) {
                state.SkipWithError("the store did not write every row");
                return;
            }
            rowsRatio.push_back(store.rows / raw.rows);
            commitRatio.push_back(store.commit / raw.commit);
            totalRatio.push_back((store.rows + store.commit) / (raw.rows + raw.commit));
            storeRows.push_back(store.rows);
            rawRows.push_back(raw.rows);
            storeCommit.push_back(store.commit);
            rawCommit.push_back(raw.commit);
        }
        state.SetIterationTime(median(storeRows));
    }
    state.counters["rows_ratio"] = median(rowsRatio);
    state.counters["commit_ratio"] = median(commitRatio);
    state.counters["ratio_store_to_raw"] = median(totalRatio);
    state.counters["store_rows_per_s"] = kRows / median(storeRows);
    state.counters["raw_rows_per_s"] = kRows / median(rawRows);
    state.counters["store_commit_ms"] = median(storeCommit) * 1e3;
    state.counters["raw_commit_ms"] = median(rawCommit) * 1e3;
}
BENCHMARK(BM_SaveModelObjectsInArrayVsRawLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SingleInsertOrReplace(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        const std::string path = freshBenchPath("single.sqlite");
        ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
        ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
        // No flush per write, so that the figure shows the store rather than the disk.
        ZBExamModel::excuteUpdateWithSql("pragma synchronous=OFF");
        auto exams = makeExams();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& exam : exams) exam->insertOrReplace();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        seconds = elapsed.count();
        state.SetIterationTime(seconds);
        ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    }
    state.counters["rows_per_s"] = kRows / seconds;
}
BENCHMARK(BM_SingleInsertOrReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
