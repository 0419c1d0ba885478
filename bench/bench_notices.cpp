// links: AppMessages AppShell SQLiteDeps UIKit Foundation Dispatch UIKitHostDeps
// The notice store against plain baselines in the same program, rounds interleaved, medians reported:
// - the filter storing a sync of 10,000 notices, versus parsing the same contents with the JSON library
//   and writing them with one prepared "insert or replace" in one transaction on the same file (goal ≤ 1.5);
// - the three badge counts and latestVersion at 10,000 rows (and 100,000 and 1,000,000), versus the same
//   SQL on a raw connection, each statement prepared once as the store keeps its statements (goal ≤ 1.5,
//   each under 1 ms at 10,000);
// - the notice centre's list query and row heights for 1,000 notices (and 10,000 and 100,000), versus the
//   same rows read on a raw connection through a statement prepared once and the same texts measured
//   directly (goal ≤ 1.5; the time per row flat within 1.5× across the sizes);
// - the notice centre opened to its first drawn frame (the screen made, laid out in a window of the phone's
//   size and rendered at scale 2) over 20,000 stored notices against the same over 100, rounds interleaved:
//   "backlog_to_small" is the first's median over the second's (goal ≤ 3). Each side's store is bound
//   before it, untimed; after each side the main queue runs, untimed, what the opening left for later (the
//   end of the history pull, which fails at once without the message link, and the list read again).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchFrames.h"
#include "BenchSupport.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSAttributedString.h"
#include "ScreenRenderer.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBDatabaseManager.h"
#include "ZBIMService.h"
#include "ZBNotice.h"
#include "ZBNoticeCenterTableViewCell.h"
#include "ZBNoticeCenterViewController.h"
#include "ZBNoticeService.h"

namespace {

constexpr int kRounds = 5;

std::vector<QueryMsgData> sync(int count) {
    std::vector<QueryMsgData> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i) {
        QueryMsgData m;
        m.msgId = "n" + std::to_string(i);
        m.version = std::to_string(1000 + i);
        const char* mode = i % 4 == 3 ? "5" : "0";
        m.msgContent = R"({"body":"第)" + std::to_string(i) +
                       R"(条通知：期中考试成绩已发布，请同学们及时查看。","time_stamp":")" +
                       std::to_string(1768000000 + i) + R"(","type":"1","url":"","mode":")" + mode +
                       R"(","data":"http://127.0.0.1/fe/#/notice/)" + std::to_string(i) + R"("})";
        messages.push_back(std::move(m));
    }
    return messages;
}

// A fresh notice table (with the account database's indexes) at a path of its own.
std::string freshStore(const char* name) {
    const std::string path = freshBenchPath(name);
    ZBDatabaseManager::sharedManager().registerClasses({"ZBNotice"}, path);
    ZBNotice::addUniqueIndex("ZBNoticeIndex", {"noticeId"});
    ZBNotice::excuteUpdateWithSql(
        "CREATE INDEX IF NOT EXISTS ZBNoticeModeReadIndex ON ZBNotice (mode, isRead)");
    ZBNotice::excuteUpdateWithSql(
        "CREATE INDEX IF NOT EXISTS ZBNoticeVersionIndex ON ZBNotice (CAST(version AS INTEGER))");
    ZBNotice::excuteUpdateWithSql(
        "CREATE INDEX IF NOT EXISTS ZBNoticeCentreIndex ON ZBNotice (mode, "
        "CAST(timestamp AS INTEGER) DESC, Id DESC)");
    return path;
}

std::string text(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number()) return found->dump();
    return {};
}

// The plainest store of the same sync: parse, keep modes "0" and "5", one prepared statement.
void plainStore(sqlite3* db, const std::vector<QueryMsgData>& messages) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert or replace into ZBNotice (noticeId, version, title, type, url, timestamp, mode, "
        "data, isRead) values (?,?,?,?,?,?,?,?,0)",
        -1, &insert, nullptr);
    sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr);
    for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
        auto content = nlohmann::json::parse(m->msgContent, nullptr, false);
        if (!content.is_object()) continue;
        const std::string mode = text(content, "mode");
        if (mode != "0" && mode != "5") continue;
        const std::string data = text(content, "data");
        const std::string values[] = {m->msgId,
                                      m->version,
                                      text(content, "body"),
                                      text(content, "type"),
                                      mode == "0" ? data : text(content, "url"),
                                      text(content, "time_stamp"),
                                      mode,
                                      data};
        for (int i = 0; i < 8; ++i)
            sqlite3_bind_text(insert, i + 1, values[i].c_str(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
}

// A one-value query prepared once and reset after each use, as the store keeps its statements.
class Scalar {
public:
    Scalar(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Scalar() { sqlite3_finalize(statement_); }
    Scalar(const Scalar&) = delete;
    Scalar& operator=(const Scalar&) = delete;
    long long operator()() {
        const long long value =
            sqlite3_step(statement_) == SQLITE_ROW ? sqlite3_column_int64(statement_, 0) : 0;
        sqlite3_reset(statement_);
        return value;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

void BM_FilterStoresASyncVsPreparedInserts(benchmark::State& state) {
    const auto messages = sync(10000);
    const std::string path = freshStore("filter.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    interleavedAgainstBaseline(
        state, kRounds,
        [&] {
            ZBNotice::excuteUpdateWithSql("delete from ZBNotice");
            ZBIMService::filterMessageWithArray(messages);
        },
        [&] {
            sqlite3_exec(db, "delete from ZBNotice", nullptr, nullptr, nullptr);
            plainStore(db, messages);
        });
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
}
BENCHMARK(BM_FilterStoresASyncVsPreparedInserts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BadgeCountsAndLatestVersionVsRawSQL(benchmark::State& state) {
    const std::string path = freshStore("counts.sqlite");
    ZBIMService::filterMessageWithArray(sync(static_cast<int>(state.range(0))));
    ZBNotice::excuteUpdateWithSql("update ZBNotice set isRead = 1 where Id % 3 = 0");
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    Scalar unread(db, "select count(*) from ZBNotice where isRead=0"),
        centre(db, "select count(*) from ZBNotice where mode = '0' and isRead=0"),
        tutoring(db, "select count(*) from ZBNotice where mode = '5' and isRead = 0"),
        latest(db, "select length(version) from ZBNotice order by CAST(version AS INTEGER) desc limit 1");
    long long sink = 0;
    interleavedAgainstBaseline(
        state, kRounds * 20,
        [&] {
            sink += ZBNoticeService::unreadNoticeCount() + ZBNoticeService::unreadNoticeCenterCount() +
                    ZBNoticeService::unreadTutoringCount() +
                    static_cast<long long>(ZBNotice::latestVersion().size());
        },
        [&] { sink += unread() + centre() + tutoring() + latest(); });
    benchmark::DoNotOptimize(sink);
    state.counters["rows"] = static_cast<double>(state.range(0));
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    // The statements are finalized when they go out of scope; the connection closes after them.
    sqlite3_close_v2(db);
}
// 10,000 notices (the present size), 100,000 and 1,000,000.
BENCHMARK(BM_BadgeCountsAndLatestVersionVsRawSQL)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

void BM_NoticeCentreRowsVsDirectMeasure(benchmark::State& state) {
    const std::string path = freshStore("centre.sqlite");
    const int general = static_cast<int>(state.range(0));
    ZBIMService::filterMessageWithArray(sync(general * 4 / 3 + 1));  // three in four are general notices
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 46;
    double sink = 0;
    std::size_t oursRows = 0;
    // Prepared once and reset after each read, as the store keeps its statements.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select * from ZBNotice where mode = '0' order by CAST(timestamp AS INTEGER) desc",
                       -1, &statement, nullptr);
    interleavedAgainstBaseline(
        state, kRounds,
        [&] {
            const auto notices = ZBNoticeService::noticeCenterNotices();
            oursRows = notices.size();
            for (const auto& notice : notices)
                sink += ZBNoticeCenterTableViewCell::cellHeightWithContent(notice->title().value_or(""));
        },
        [&] {
            const NSAttributes attributes{{NSFontAttributeName, UIFont::systemFontOfSize(16)}};
            int title = 0;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                if (std::string(sqlite3_column_name(statement, column)) == "title") title = column;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* bytes = sqlite3_column_text(statement, title);
                const std::string body = bytes ? reinterpret_cast<const char*>(bytes) : "";
                sink += boundingRectWithSize(body, CGSizeMake(width, 10000),
                                             NSStringDrawingUsesLineFragmentOrigin, attributes)
                            .size.height +
                        52.5;
            }
            sqlite3_reset(statement);
        });
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    state.counters["rows"] = static_cast<double>(oursRows);
    state.counters["ours_row_us"] = state.counters["ours_ms"].value * 1e3 / static_cast<double>(oursRows);
    state.counters["plain_row_us"] = state.counters["plain_ms"].value * 1e3 / static_cast<double>(oursRows);
}
// 1,000 general notices (the present size), 10,000 and 100,000.
BENCHMARK(BM_NoticeCentreRowsVsDirectMeasure)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Binds the notice class to a store of `notices` general notices made once (a file per size).
void bindStoreOf(int notices) {
    static std::map<int, std::string> made;
    auto found = made.find(notices);
    if (found == made.end()) {
        const std::string path = freshStore(("backlog-" + std::to_string(notices) + ".sqlite").c_str());
        auto messages = sync(notices * 4 / 3 + 1);
        ZBIMService::filterMessageWithArray(messages);
        ZBNotice::excuteUpdateWithSql("delete from ZBNotice where mode = '5'");
        found = made.emplace(notices, path).first;
    }
    ZBDatabaseManager::sharedManager().registerClasses({"ZBNotice"}, found->second);
}

void BM_NoticeCentreOpenBacklog(benchmark::State& state) {
    constexpr int kBacklog = 20000, kSmall = 100, kOpenings = 15;
    // The pull's "link is down" warning would be printed at every opening.
    Log::setCapture([](LogLevel, const std::string&) {});
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    long rows = 0;
    auto open = [&](int notices) {
        bindStoreOf(notices);
        std::shared_ptr<ZBNoticeCenterViewController> screen;
        const double ms = milliseconds([&] {
            screen = std::make_shared<ZBNoticeCenterViewController>();
            window->setRootViewController(screen);
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(ScreenRenderer::renderWindows({window}, 2));
        });
        RunLoop::main().runUntil([&] { return screen->clearButton()->isEnabled(); }, 30);
        if (notices == kBacklog) rows = static_cast<long>(screen->dataSource().size());
        window->setRootViewController(nullptr);
        RunLoop::main().runUntilIdle();
        return ms;
    };
    open(kBacklog);  // warm-up: the stores made, fonts, pictures and text shaping caches
    open(kSmall);
    for (auto _ : state) {
        std::vector<double> backlog, small;
        for (int round = 0; round < kOpenings; ++round) {
            const auto [a, b] = inTurn(
                round, [&] { return open(kBacklog); }, [&] { return open(kSmall); });
            backlog.push_back(a);
            small.push_back(b);
        }
        state.SetIterationTime(median(backlog) / 1e3);
        state.counters["backlog_ms"] = median(backlog);
        state.counters["small_ms"] = median(small);
        state.counters["backlog_to_small"] = median(backlog) / median(small);
    }
    state.counters["backlog_rows_listed"] = static_cast<double>(rows);
    Log::setCapture(nullptr);
}
BENCHMARK(BM_NoticeCentreOpenBacklog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
