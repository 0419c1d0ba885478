// links: AppData AppScore Foundation Dispatch SQLiteDeps
// The store against plain SQLite doing the same useful work on the same rows, in the same run, the side
// that goes first alternating from round to round, medians reported:
// - the batch write (saveModelObjectsInArray) of N exams against a plain loop that binds the same values
//   from plain structs through one prepared statement in one transaction; the rows and the commit are
//   timed apart (both with SQLite's default synchronous=FULL, so the commit is mostly the disk):
//   "rows_ratio" is the headline (goal ≤ 1.2), "commit_ratio" and "ratio_store_to_raw" (rows and commit)
//   are reported beside it. Each round makes both sides' data before either side writes, and frees them
//   after both have: when each side made its own data just before its rows, the store's records (about
//   twice the plain structs' memory) took the heap's free memory, so the store's SQLite page cache
//   (the same 1.4 MB on both sides at 10,000 rows) came from fresh pages, a few hundred page faults in
//   the store's rows alone, while the plain side's came from memory the heap still held. Run on the
//   default heap (second argument 0, first) and with the heap keeping what it frees (KeptHeap, second
//   argument 1); the minor faults of each side's rows are reported ("store_faults", "raw_faults",
//   medians per round);
// - the read of every row (listAllObjects) into records against one prepared "select *" read into plain
//   structs (the same subject-score JSON text parsed with the same parser), "ratio_ours_to_plain", with
//   the time per row of each side (goal: flat within 1.5× from 1× to 100×);
// - single content-based writes, reported only.
// N is 10,000 (the present size), 100,000 and 1,000,000.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ZBDatabaseManager.h"
#include "ZBExamModel.h"

namespace {

// One exam as the plain side keeps it: the fields the store writes a value for (the others stay NULL
// on both sides; the store writes 0 for its unset integers and "[]" for the empty subject list).
struct PlainExam {
    std::string examId, time, name, advantageSubject, subjectScores = "[]";
    long long type = 0, realScore = 0, score = 0, classRank = 0, gradeRank = 0, classRankChange = 0,
              gradeRankChange = 0, scoreMedal = 0, progressMedal = 0, Id = 0;
    double classAvg = 0, gradeAvg = 0, gradeDefeatPercent = 0;
    std::size_t subjectCount = 0;
};

PlainExam plainExam(int i) {
    PlainExam exam;
    exam.examId = "exam-" + std::to_string(i);
    exam.time = "2017-03-05 16:00:00";
    exam.type = i % 6 + 1;
    exam.name = "期中考试";
    exam.realScore = 500 + i % 200;
    exam.score = 750;
    exam.classRank = i % 50 + 1;
    exam.classAvg = 512.5;
    exam.gradeRank = i % 400 + 1;
    exam.gradeAvg = 498.25;
    exam.gradeDefeatPercent = 0.75;
    exam.advantageSubject = "数学";
    return exam;
}

ZBExamModel::List makeExams(int rows) {
    ZBExamModel::List exams;
    exams.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const PlainExam plain = plainExam(i);
        auto exam = ZBExamModel::object();
        exam->setExamId(plain.examId);
        exam->setTime(plain.time);
        exam->setType(plain.type);
        exam->setName(plain.name);
        exam->setRealScore(Value(plain.realScore));
        exam->setScore(Value(plain.score));
        exam->setClassRank(Value(plain.classRank));
        exam->setClassAvg(Value(plain.classAvg));
        exam->setGradeRank(Value(plain.gradeRank));
        exam->setGradeAvg(Value(plain.gradeAvg));
        exam->setGradeDefeatPercent(Value(plain.gradeDefeatPercent));
        exam->setAdvantageSubject(plain.advantageSubject);
        exams.push_back(std::move(exam));
    }
    return exams;
}

std::vector<PlainExam> makePlainExams(int rows) {
    std::vector<PlainExam> exams;
    exams.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) exams.push_back(plainExam(i));
    return exams;
}

// Rounds per size: fewer at the larger sizes, where one round takes long enough on its own.
int roundsFor(int rows) {
    return rows <= 10000 ? 9 : rows <= 100000 ? 5 : 3;
}

// One batch write's times: the rows (inside an open exclusive transaction) and the commit, which is
// mostly the disk's flush (synchronous=FULL, SQLite's default, on both sides).
struct BatchTimes {
    double rows = 0, commit = 0, faults = 0;
    bool ok = true;  // every row is stored
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string emptyExamFile(const char* name) {
    const std::string path = freshBenchPath(name);
    ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
    ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
    return path;
}

// The store's batch write of the rows (saveModelObjectsInArray without a transaction of its own, inside
// one the store's connection opened, so that the commit is timed apart).
BatchTimes storeBatch(const ZBExamModel::List& exams) {
    const std::string path = emptyExamFile("store.sqlite");
    BatchTimes times;
    ZBExamModel::excuteUpdateWithSql("begin exclusive transaction");
    const double faults = threadPageFaults();
    auto start = std::chrono::steady_clock::now();
    ZBExamModel::saveModelObjectsInArray(exams, false);
    times.rows = secondsSince(start);
    times.faults = threadPageFaults() - faults;
    start = std::chrono::steady_clock::now();
    const bool committed = ZBExamModel::excuteUpdateWithSql("commit transaction");
    times.commit = secondsSince(start);
    times.ok = committed && ZBExamModel::count() == static_cast<long>(exams.size());
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    return times;
}

// The same rows through one prepared statement, bound from plain structs.
BatchTimes rawBatch(std::vector<PlainExam>& exams) {
    const std::string path = emptyExamFile("raw.sqlite");
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    BatchTimes times;
    sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
    const double faults = threadPageFaults();
    auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into ZBExamModel (examId, time, type, realScore, score, classRank, "
                       "classRankChange, classAvg, gradeRank, gradeRankChange, gradeAvg, subjectScoreModels, "
                       "name, scoreMedal, progressMedal, gradeDefeatPercent, advantageSubject) values "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &statement, nullptr);
    auto text = [&](int index, const std::string& value) {
        sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    };
    for (auto& exam : exams) {
        text(1, exam.examId);
        text(2, exam.time);
        sqlite3_bind_int64(statement, 3, exam.type);
        sqlite3_bind_int64(statement, 4, exam.realScore);
        sqlite3_bind_int64(statement, 5, exam.score);
        sqlite3_bind_int64(statement, 6, exam.classRank);
        sqlite3_bind_int64(statement, 7, exam.classRankChange);
        sqlite3_bind_double(statement, 8, exam.classAvg);
        sqlite3_bind_int64(statement, 9, exam.gradeRank);
        sqlite3_bind_int64(statement, 10, exam.gradeRankChange);
        sqlite3_bind_double(statement, 11, exam.gradeAvg);
        text(12, exam.subjectScores);
        text(13, exam.name);
        sqlite3_bind_int64(statement, 14, exam.scoreMedal);
        sqlite3_bind_int64(statement, 15, exam.progressMedal);
        sqlite3_bind_double(statement, 16, exam.gradeDefeatPercent);
        text(17, exam.advantageSubject);
        sqlite3_step(statement);
        sqlite3_reset(statement);
        exam.Id = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(statement);
    times.rows = secondsSince(start);
    times.faults = threadPageFaults() - faults;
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
    const int rows = static_cast<int>(state.range(0));
    const int rounds = roundsFor(rows);
    std::optional<KeptHeap> keptHeap;
    if (state.range(1)) keptHeap.emplace();
    state.SetLabel(state.range(1) ? "heap kept" : "default heap");
    std::vector<double> rowsRatio, commitRatio, totalRatio, storeRows, rawRows, storeCommit, rawCommit,
        storeFaults, rawFaults;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Both sides' data are made before either side writes and live until both have, so that
            // each side's rows start on the same heap.
            const auto exams = makeExams(rows);
            auto plainExams = makePlainExams(rows);
            BatchTimes store, raw;
            if (round % 2 == 0) {
                store = storeBatch(exams);
                raw = rawBatch(plainExams);
            } else {
                raw = rawBatch(plainExams);
                store = storeBatch(exams);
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
            storeFaults.push_back(store.faults);
            rawFaults.push_back(raw.faults);
        }
        state.SetIterationTime(median(storeRows));
    }
    state.counters["rows_ratio"] = median(rowsRatio);
    state.counters["commit_ratio"] = median(commitRatio);
    state.counters["ratio_store_to_raw"] = median(totalRatio);
    state.counters["store_row_us"] = median(storeRows) / rows * 1e6;
    state.counters["raw_row_us"] = median(rawRows) / rows * 1e6;
    state.counters["store_commit_ms"] = median(storeCommit) * 1e3;
    state.counters["raw_commit_ms"] = median(rawCommit) * 1e3;
    state.counters["store_faults"] = median(storeFaults);
    state.counters["raw_faults"] = median(rawFaults);
}
BENCHMARK(BM_SaveModelObjectsInArrayVsRawLoop)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every row read back: the store's records against plain structs read through one prepared statement.
void BM_ListAllObjectsVsPlainSelect(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string path = emptyExamFile("read.sqlite");
    ZBExamModel::saveModelObjectsInArray(makeExams(rows), true);
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    // Prepared once and reset after each read, as the store keeps its statements.
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select * from ZBExamModel", -1, &select, nullptr);
    auto at = [&](const char* name) {
        for (int i = 0; i < sqlite3_column_count(select); ++i)
            if (std::string(sqlite3_column_name(select, i)) == name) return i;
        return -1;
    };
    const int cId = at("Id"), cExamId = at("examId"), cTime = at("time"), cType = at("type"),
              cReal = at("realScore"), cScore = at("score"), cClassRank = at("classRank"),
              cClassChange = at("classRankChange"), cClassAvg = at("classAvg"), cGradeRank = at("gradeRank"),
              cGradeChange = at("gradeRankChange"), cGradeAvg = at("gradeAvg"),
              cSubjects = at("subjectScoreModels"), cName = at("name"), cScoreMedal = at("scoreMedal"),
              cProgressMedal = at("progressMedal"), cDefeat = at("gradeDefeatPercent"),
              cAdvantage = at("advantageSubject");
    std::size_t oursRows = 0, plainRows = 0;
    auto ours = [&] {
        auto exams = ZBExamModel::listAllObjects();
        oursRows = exams.size();
        benchmark::DoNotOptimize(exams);
    };
    auto plain = [&] {
        std::vector<PlainExam> exams;
        auto text = [&](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            return value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(select, column)))
                         : std::string();
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            PlainExam exam;
            exam.Id = sqlite3_column_int64(select, cId);
            exam.examId = text(cExamId);
            exam.time = text(cTime);
            exam.type = sqlite3_column_int64(select, cType);
            exam.realScore = sqlite3_column_int64(select, cReal);
            exam.score = sqlite3_column_int64(select, cScore);
            exam.classRank = sqlite3_column_int64(select, cClassRank);
            exam.classRankChange = sqlite3_column_int64(select, cClassChange);
            exam.classAvg = sqlite3_column_double(select, cClassAvg);
            exam.gradeRank = sqlite3_column_int64(select, cGradeRank);
            exam.gradeRankChange = sqlite3_column_int64(select, cGradeChange);
            exam.gradeAvg = sqlite3_column_double(select, cGradeAvg);
            if (auto subjects = Value::fromJSON(text(cSubjects)))
                exam.subjectCount = subjects->array().size();
            exam.name = text(cName);
            exam.scoreMedal = sqlite3_column_int64(select, cScoreMedal);
            exam.progressMedal = sqlite3_column_int64(select, cProgressMedal);
            exam.gradeDefeatPercent = sqlite3_column_double(select, cDefeat);
            exam.advantageSubject = text(cAdvantage);
            exams.push_back(std::move(exam));
        }
        sqlite3_reset(select);
        plainRows = exams.size();
        benchmark::DoNotOptimize(exams);
    };
    interleavedAgainstBaseline(state, roundsFor(rows), ours, plain);
    sqlite3_finalize(select);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    if (oursRows != static_cast<std::size_t>(rows) || plainRows != oursRows)
        state.SkipWithError("the two sides read different rows");
    state.counters["ours_row_us"] = state.counters["ours_ms"].value * 1e3 / rows;
    state.counters["plain_row_us"] = state.counters["plain_ms"].value * 1e3 / rows;
}
BENCHMARK(BM_ListAllObjectsVsPlainSelect)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SingleInsertOrReplace(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        const std::string path = freshBenchPath("single.sqlite");
        ZBDatabaseManager::sharedManager().registerClasses({"ZBExamModel"}, path);
        ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"});
        // No flush per write, so that the figure shows the store rather than the disk.
        ZBExamModel::excuteUpdateWithSql("pragma synchronous=OFF");
        auto exams = makeExams(10000);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& exam : exams) exam->insertOrReplace();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        seconds = elapsed.count();
        state.SetIterationTime(seconds);
        ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    }
    state.counters["rows_per_s"] = 10000 / seconds;
}
BENCHMARK(BM_SingleInsertOrReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
