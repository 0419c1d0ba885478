// links: AppPracticeReport AppPractice AppShell AppData UIKit Foundation Dispatch SQLiteDeps UIKitHostDeps
// The practice records against plain SQLite doing the same useful work, interleaved, medians reported:
//  - a records refresh of 500 records (the service's one-transaction write by content), against one prepared
//    "insert or replace" statement in one transaction over the same values;
//  - the month list (`ZBPracticeHistoryService::storedMonths`) over N records in 24 months (N = 5,000, the
//    present size, 50,000 and 500,000), against one ordered select of the same columns (prepared once, as
//    the store keeps its statements) read into plain structs and grouped by month in memory (the same
//    grouping and order); goal: ratio at most 1.3, the time per record flat within 1.5× across the sizes.
//    Measured with the heap keeping what it frees for both sides (KeptHeap, second argument 1): on the
//    default heap (second argument 0, run first, reported beside it) most of a round's difference is page
//    faults (each side's are reported), paid by whichever side's memory the heap last gave back to the
//    system, which follows from how the two sides' allocations interleave rather than from their work;
//  - a report of a 50-problem practice from its view model to the first frame (the screen made, laid out in
//    its window and rendered at scale 2), against drawing the same screen by hand with Cairo and Pango
//    (RawViewTreeDrawing): the same backgrounds, borders, shapes, texts, pictures and chart primitives at
//    the same places and size, taken once from our first frame, their texts shaped once (our text engine
//    keeps its shaped texts too). The baseline neither builds views nor lays them out: that work counts
//    against us. Frames alternate which side goes first; the medians and their ratio are printed (no goal).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../app/practice_report/tests/PracticeReportFixtures.h"
#include "BenchFrames.h"
#include "BenchSupport.h"
#include "RawViewTreeDrawing.h"
#include "ScreenRenderer.h"
#include "UIColor.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "ZBDatabaseManager.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeHistoryService.h"
#include "ZBPracticeReportViewController.h"

namespace {

constexpr int kRefreshRecords = 500, kMonths = 24, kRounds = 9;
constexpr long long kJanuary2016 = 1451606400000;  // epoch milliseconds
constexpr long long kDay = 86400000;

ZBPracticeHistoryModel::List makeRecords(int count, const std::string& prefix) {
    ZBPracticeHistoryModel::List records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<ZBPracticeHistoryModel>();
        const int month = i % kMonths;
        record->setPracticeId(prefix + std::to_string(i));
        record->setTimeStamp(kJanuary2016 + (month * 30LL + i % 28) * kDay + i);
        record->setTimeString(std::string("2016-01-01"));
        record->setMonth(std::to_string(month % 12 + 1) + "月");
        record->setPraticeType(i % 2);
        record->setSubject(std::string("数学"));
        record->setTotalNum(Value(10));
        record->setRightNum(Value(i % 11));
        records.push_back(std::move(record));
    }
    return records;
}

std::string openStore(const char* name) {
    const std::string path = freshBenchPath(name);
    ZBDatabaseManager::sharedManager().registerClasses({"ZBPracticeHistoryModel"}, path);
    ZBPracticeHistoryModel::addUniqueIndex("ZBPracticeId", {"practiceId"});
    return path;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BM_RecordsRefreshVsPreparedStatements(benchmark::State& state) {
    const std::string path = openStore("history-refresh.sqlite");
    const auto records = makeRecords(kRefreshRecords, "p");
    ZBPracticeHistoryModel::saveModalObjectsInArray(records, true);  // a refresh replaces earlier rows
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    const char* sql =
        "insert or replace into ZBPracticeHistoryModel (practiceId, timeStamp, timeString, month, "
        "praticeType, "
        "subject, totalNum, rightNum) values (?, ?, ?, ?, ?, ?, ?, ?)";
    interleavedAgainstBaseline(
        state, kRounds, [&] { ZBPracticeHistoryModel::saveModalObjectsInArray(records, true); },
        [&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
            for (const auto& record : records) {
                bindText(statement, 1, record->practiceId().value_or(""));
                sqlite3_bind_int64(statement, 2, record->timeStamp());
                bindText(statement, 3, record->timeString().value_or(""));
                bindText(statement, 4, record->month().value_or(""));
                sqlite3_bind_int64(statement, 5, record->praticeType());
                bindText(statement, 6, record->subject().value_or(""));
                sqlite3_bind_int64(statement, 7, record->totalNum().longLongValue());
                sqlite3_bind_int64(statement, 8, record->rightNum().longLongValue());
                sqlite3_step(statement);
                sqlite3_reset(statement);
            }
            sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
            sqlite3_finalize(statement);
        });
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
}
BENCHMARK(BM_RecordsRefreshVsPreparedStatements)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

struct PlainRecord {
    std::string practiceId, timeString, month, subject;
    long long timeStamp = 0, praticeType = 0, totalNum = 0, rightNum = 0;
};

void BM_ListAllByMonthVsOneOrderedQuery(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    std::optional<KeptHeap> keptHeap;
    if (state.range(1)) keptHeap.emplace();
    state.SetLabel(state.range(1) ? "heap kept" : "default heap");
    const std::string path = openStore("history-list.sqlite");
    ZBPracticeHistoryModel::saveModalObjectsInArray(makeRecords(records, "r"), true);
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "select practiceId, timeStamp, timeString, month, praticeType, subject, totalNum, "
                       "rightNum from ZBPracticeHistoryModel order by timeStamp DESC",
                       -1, &statement, nullptr);
    std::size_t ours = 0, plain = 0, oursRows = 0;
    interleavedAgainstBaseline(
        state, records > 50000 ? 3 : kRounds,
        [&] {
            const auto months = ZBPracticeHistoryService::storedMonths();
            ours = months.size();
            oursRows = 0;
            for (const auto& month : months) oursRows += month.size();
        },
        [&] {
            std::vector<std::vector<PlainRecord>> months;
            std::map<std::string, std::size_t> monthIndex;
            auto text = [&](int column) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                return value ? std::string(value,
                                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                             : std::string();
            };
            while (sqlite3_step(statement) == SQLITE_ROW) {
                PlainRecord record{text(0),
                                   text(2),
                                   text(3),
                                   text(5),
                                   sqlite3_column_int64(statement, 1),
                                   sqlite3_column_int64(statement, 4),
                                   sqlite3_column_int64(statement, 6),
                                   sqlite3_column_int64(statement, 7)};
                auto [at, added] = monthIndex.emplace(record.month, months.size());
                if (added) months.emplace_back();
                months[at->second].push_back(std::move(record));
            }
            sqlite3_reset(statement);
            plain = months.size();
        });
    if (ours != plain || oursRows != static_cast<std::size_t>(records))
        state.SkipWithError("the two sides grouped different months");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    state.counters["ours_row_us"] = state.counters["ours_ms"].value * 1e3 / records;
    state.counters["plain_row_us"] = state.counters["plain_ms"].value * 1e3 / records;
}
// 5,000 records (the present size), 50,000 and 500,000; on the default heap first (a kept heap leaves the
// heap's thresholds fixed afterwards), then with the heap kept.
BENCHMARK(BM_ListAllByMonthVsOneOrderedQuery)
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({500000, 0})
    ->Args({5000, 1})
    ->Args({50000, 1})
    ->Args({500000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

constexpr int kProblems = 50, kFrames = 21;
constexpr double kWidth = 375, kHeight = 667, kScale = 2;

// Fifty problems: choice problems answered right or wrong in turn, every fifth a free answer graded half
// right.
std::shared_ptr<ZBPracticeViewModel> fiftyProblems() {
    using namespace PracticeReportFixtures;
    std::vector<ProblemShape> problems;
    std::vector<AnalysisShape> analyses;
    for (int i = 0; i < kProblems; ++i) {
        if (i % 5 == 4) {
            problems.push_back({.typeName = "解答题"});
            analyses.push_back({.score = 0.5});
        } else {
            problems.push_back({});
            analyses.push_back({.chosen = i % 2 ? "B" : "A"});
        }
    }
    return practice(problems, analyses);
}

std::shared_ptr<UIImage> firstFrame(const std::shared_ptr<UIWindow>& window,
                                    std::shared_ptr<UIViewController> screen) {
    window->setRootViewController(std::move(screen));
    window->layoutIfNeeded();
    return ScreenRenderer::renderWindows({window}, kScale);
}

void reportFirstFrame() {
    auto window = UIWindow::create(CGRectMake(0, 0, kWidth, kHeight));
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    const auto viewModel = fiftyProblems();
    auto ours = [&] {
        auto report = std::make_shared<ZBPracticeReportViewController>();
        report->setViewModel(viewModel);
        benchmark::DoNotOptimize(firstFrame(window, report));
    };
    ours();  // warm-up: fonts, pictures and text shaping caches
    RawViewTreeDrawing byHand(window, CGPointMake(0, 0));
    const CGRect screen = CGRectMake(0, 0, kWidth, kHeight);
    auto plain = [&] { byHand.frame(screen, 0, kScale); };
    plain();  // warm-up: the pictures copied into the baseline's surfaces
    auto [oursMedian, plainMedian] = interleavedMedians([&](int) { ours(); }, [&](int) { plain(); }, kFrames);
    window->setRootViewController(nullptr);
    std::printf(
        "%d-problem report, view model to first frame: median %.2f ms, drawn by hand with Cairo+Pango %.2f "
        "ms "
        "(%zu primitives), ratio %.2f\n",
        kProblems, oursMedian, plainMedian, byHand.primitives().size(),
        plainMedian > 0 ? oursMedian / plainMedian : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportFirstFrame();
    return 0;
}
