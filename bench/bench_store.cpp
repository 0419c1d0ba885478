// links: AppData AppScore Foundation Dispatch SQLiteDeps
// The store's batch write against a plain SQLite loop (one prepared statement in one transaction) that
// inserts the same rows, in the same run; and single content-based writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <string>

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

double storeBatchSeconds() {
    const std::string path = freshBenchPath("store.sqlite");
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    auto exams = makeExams();
    const auto start = std::chrono::steady_clock::now();
    ZBExamModel::saveModelObjectsInArray(exams);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    return elapsed.count();
}

// The same rows and columns through one prepared statement (values taken from the same records).
double rawLoopSeconds() {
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
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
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
            } else {
                const std::string text = value.isString() ? value.string() : value.toJSON();
                sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
        exam->setId(sqlite3_last_insert_rowid(db));
    }
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    sqlite3_finalize(statement);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    sqlite3_close(db);
    return elapsed.count();
}

void BM_SaveModelObjectsInArrayVsRawLoop(benchmark::State& state) {
    double store = 0;
    double raw = 0;
    for (auto _ : state) {
        store = storeBatchSeconds();
        raw = rawLoopSeconds();
        state.SetIterationTime(store);
    }
    state.counters["ratio_store_to_raw"] = store / raw;
    state.counters["store_rows_per_s"] = kRows / store;
    state.counters["raw_rows_per_s"] = kRows / raw;
}
BENCHMARK(BM_SaveModelObjectsInArrayVsRawLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
