// links: AppPractice AppShell AppViewCommon AppData SQLiteDeps UIKit Foundation Dispatch UIKitHostDeps
// The answering screen's stored answers over a file of 10,000 answer rows (200 practices of 50 problems),
// against plain SQLite doing the same useful work on the same file, interleaved, medians reported:
//  - storing the current answer as a problem change does (the duration summed, the items' comma strings
//    made, the row written through `ZBPracticeProblemAnswerModel::save`), against one prepared
//    "insert or replace" of the same row with the same JSON text (made with the JSON library from the same
//    items) and the same strings; p50 and p99 of each side are reported beside the median ratio
//    (goal: ratio <= 1.5); as both sides wait for the same flush of the file, the processor time of the
//    process is reported too ("cpu_ratio", "ours_cpu_ms", "plain_cpu_ms"; the store's write runs on its
//    queue's thread, so the whole process is counted); "same_json" is 1 when the plain side's JSON text is
//    the text the app stored;
//  - restoring a practice's 50 answers (`answersOfPractice`), against one select of the same columns read
//    into plain structs with the same JSON texts parsed into (type, value) pairs; the select is prepared
//    once and reset after each use, as the store keeps its statements (goal: ratio <= 1.3); processor
//    times are reported beside the wall times;
//  - a whole problem change on the answering screen in its window (the answer stored, the next stem
//    rendered into attributed text, the screen laid out): median and p99 in milliseconds, and
//    "within_frame" 1 when the median fits one 16.7 ms frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "Dispatch.h"
#include "SQLiteDatabase.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "Value.h"
#include "ZBDatabaseManager.h"
#include "ZBNavigationController.h"
#include "ZBPracticeModel.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"

namespace {

constexpr int kPractices = 200, kProblems = 50, kSaveRounds = 401, kRestoreRounds = 51, kChanges = 101;
constexpr double kFrameMs = 1000.0 / 60.0;
const char* const kColumns =
    "practiceId, problemId, answers, startTime, duration, score, answersTypesString, answersValuesString";

std::string practiceIdOf(int p) {
    return "P" + std::to_string(10000 + p);
}
std::string problemIdOf(int q) {
    return std::to_string(1000 + q);
}

// The items of a problem's answer: a choice for most, a text with a photo (with a comma and quotes in
// the text) for every fifth.
std::vector<std::pair<std::string, std::string>> itemsOf(int q, int turn) {
    if (q % 5 == 4)
        return {{"text", "第" + std::to_string(turn) + "步：由 f'(x)=0，得 \"x=1\"\n"},
                {"image", "https://h/answer/" + std::to_string(q) + ".jpg"}};
    return {{"choice", std::string(1, static_cast<char>('A' + (q + turn) % 4))}};
}

std::string jsonOf(const std::vector<std::pair<std::string, std::string>>& items) {
    ValueArray array;
    for (const auto& [type, value] : items) array.push_back(Value{{"type", type}, {"value", value}});
    return Value(std::move(array)).toJSON();
}

std::pair<std::string, std::string> stringsOf(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string types, values;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) {
            types += ',';
            values += ',';
        }
        types += items[i].first;
        values += items[i].second;
    }
    return {types, values};
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

// The account file with the answer table, its unique index, and 10,000 rows written by plain SQLite.
std::string setUpStore() {
    static const std::string path = [] {
        const std::string file = freshBenchPath("practice-answer.sqlite");
        ZBDatabaseManager::sharedManager().registerClasses(
            {"ZBPracticeProblemAnswerModel", "ZBPracticeModel"}, file);
        ZBPracticeProblemAnswerModel::addUniqueIndex("ZBPracticeAnswerModelIndex",
                                                     {"practiceId", "problemId"});
        ZBPracticeModel::addUniqueIndex("ZBPracticeModelIndex", {"practiceId"});
        // The store holds its file's lock while it is open: closed while plain SQLite fills it.
        ZBDatabaseManager::sharedManager().disConnectDatabase(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           (std::string("insert into ZBPracticeProblemAnswerModel (") + kColumns +
                            ") values (?, ?, ?, ?, ?, ?, ?, ?)")
                               .c_str(),
                           -1, &insert, nullptr);
        for (int p = 0; p < kPractices; ++p)
            for (int q = 0; q < kProblems; ++q) {
                const auto items = itemsOf(q, 0);
                const auto [types, values] = stringsOf(items);
                sqlite3_bind_text(insert, 1, practiceIdOf(p).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, problemIdOf(q).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, jsonOf(items).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert, 4, 1700000000000LL + q * 60000LL);
                sqlite3_bind_int64(insert, 5, 30000 + q);
                sqlite3_bind_int(insert, 6, 0);
                sqlite3_bind_text(insert, 7, types.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 8, values.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ZBDatabaseManager::sharedManager().registerClasses(
            {"ZBPracticeProblemAnswerModel", "ZBPracticeModel"}, file);
        return file;
    }();
    return path;
}

std::shared_ptr<ZBPracticeProblemAnswerItem> answerItem(const std::string& type, const std::string& value) {
    auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
    item->setType(type);
    item->setValue(value);
    return item;
}

std::string storedJSON(sqlite3* db, const std::string& practiceId, const std::string& problemId) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(
        db, "select answers from ZBPracticeProblemAnswerModel where practiceId = ? and problemId = ?", -1,
        &query, nullptr);
    sqlite3_bind_text(query, 1, practiceId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, problemId.c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
        text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    sqlite3_finalize(query);
    return text;
}

void BM_StoringAnswerVsPreparedReplace(benchmark::State& state) {
    const std::string path = setUpStore();
    const std::string practiceId = practiceIdOf(kPractices / 2);
    ZBPracticeProblemAnswerModel::List records;
    for (int q = 0; q < kProblems; ++q) {
        auto record = std::make_shared<ZBPracticeProblemAnswerModel>();
        record->setPracticeId(practiceId);
        record->setProblemId(problemIdOf(q));
        record->setStartTime(Value(1700000000000LL + q * 60000LL));
        record->setDuration(Value(30000LL + q));
        record->setScore(Value(0));
        records.push_back(record);
    }
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    sqlite3_stmt* replace = nullptr;
    sqlite3_prepare_v2(db,
                       (std::string("insert or replace into ZBPracticeProblemAnswerModel (") + kColumns +
                        ") values (?, ?, ?, ?, ?, ?, ?, ?)")
                           .c_str(),
                       -1, &replace, nullptr);
    std::vector<long long> plainDurations(kProblems);
    for (int q = 0; q < kProblems; ++q) plainDurations[static_cast<std::size_t>(q)] = 30000 + q;
    std::vector<double> oursMs, plainMs, oursCpuMs, plainCpuMs;
    int oursTurn = 0, plainTurn = 0;
    // Wall milliseconds answered; the process's processor milliseconds added to `cpu`.
    auto timed = [](std::vector<double>& cpu, auto&& work) {
        const double processor = processProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpu.push_back((processProcessorSeconds() - processor) * 1e3);
        return wall;
    };
    auto ours = [&] {
        const int q = oursTurn % kProblems;
        const auto items = itemsOf(q, ++oursTurn);
        auto& record = *records[static_cast<std::size_t>(q)];
        std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> answers;
        for (const auto& [type, value] : items) answers.push_back(answerItem(type, value));
        record.setAnswers(std::move(answers));
        oursMs.push_back(timed(oursCpuMs, [&] {
            record.setDuration(Value(record.duration().longLongValue() + 1500));
            record.save();
        }));
    };
    auto plain = [&] {
        const int q = plainTurn % kProblems;
        const auto items = itemsOf(q, ++plainTurn);
        auto& duration = plainDurations[static_cast<std::size_t>(q)];
        plainMs.push_back(timed(plainCpuMs, [&] {
            duration += 1500;
            const auto [types, values] = stringsOf(items);
            const std::string json = jsonOf(items);
            const std::string problemId = problemIdOf(q);
            sqlite3_bind_text(replace, 1, practiceId.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(replace, 2, problemId.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(replace, 3, json.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(replace, 4, 1700000000000LL + q * 60000LL);
            sqlite3_bind_int64(replace, 5, duration);
            sqlite3_bind_int(replace, 6, 0);
            sqlite3_bind_text(replace, 7, types.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(replace, 8, values.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(replace);
            sqlite3_reset(replace);
        }));
    };
    // One write of each side outside the timing, then the check that both write the same JSON text.
    ours();
    // Read from the store's file as its bytes are (its connection holds the file's lock).
    int opened = SQLITE_OK;
    sqlite3* stored = SQLiteDatabase::openImmutable(path, &opened);
    const bool sameJSON =
        opened == SQLITE_OK && storedJSON(stored, practiceId, problemIdOf(0)) == jsonOf(itemsOf(0, 1));
    sqlite3_close_v2(stored);
    plain();
    oursMs.clear();
    plainMs.clear();
    oursCpuMs.clear();
    plainCpuMs.clear();
    interleavedAgainstBaseline(state, kSaveRounds, ours, plain);
    sqlite3_finalize(replace);
    sqlite3_close(db);
    // The ratio of the timed writes alone (the items built for the next write stay out on both sides).
    std::vector<double> ratios;
    for (std::size_t i = 0; i < oursMs.size() && i < plainMs.size(); ++i)
        ratios.push_back(oursMs[i] / plainMs[i]);
    state.counters["ratio_ours_to_plain"] = percentile(ratios, 0.5);
    state.counters["ours_ms"] = percentile(oursMs, 0.5);
    state.counters["plain_ms"] = percentile(plainMs, 0.5);
    std::vector<double> cpuRatios;
    for (std::size_t i = 0; i < oursCpuMs.size() && i < plainCpuMs.size(); ++i)
        if (plainCpuMs[i] > 0) cpuRatios.push_back(oursCpuMs[i] / plainCpuMs[i]);
    state.counters["cpu_ratio"] = percentile(cpuRatios, 0.5);
    state.counters["ours_cpu_ms"] = percentile(oursCpuMs, 0.5);
    state.counters["plain_cpu_ms"] = percentile(plainCpuMs, 0.5);
    state.counters["same_json"] = sameJSON ? 1 : 0;
    state.counters["ours_p50_ms"] = percentile(oursMs, 0.5);
    state.counters["ours_p99_ms"] = percentile(oursMs, 0.99);
    state.counters["plain_p50_ms"] = percentile(plainMs, 0.5);
    state.counters["plain_p99_ms"] = percentile(plainMs, 0.99);
}
BENCHMARK(BM_StoringAnswerVsPreparedReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

struct PlainAnswer {
    std::string practiceId, problemId;
    std::vector<std::pair<std::string, std::string>> items;
    long long startTime = 0, duration = 0, score = 0;
    std::string types, values;
};

void BM_RestoringAnswersVsPreparedSelect(benchmark::State& state) {
    const std::string path = setUpStore();
    const std::string practiceId = practiceIdOf(kPractices / 3);
    sqlite3* db = nullptr;
    sqlite3_open(plainCopyOf(path).c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        db,
        (std::string("select ") + kColumns + " from ZBPracticeProblemAnswerModel where practiceId = ?")
            .c_str(),
        -1, &select, nullptr);
    std::size_t oursCount = 0, plainCount = 0;
    std::vector<double> oursCpuMs, plainCpuMs, cpuRatios;
    auto cpuMs = [](auto&& work) {
        const double start = processProcessorSeconds();
        work();
        return (processProcessorSeconds() - start) * 1e3;
    };
    auto ours = [&] {
        auto records = ZBPracticeProblemAnswerModel::answersOfPractice(practiceId);
        oursCount = records.size();
        benchmark::DoNotOptimize(records);
    };
    auto plain = [&] {
        std::vector<PlainAnswer> answers;
        sqlite3_bind_text(select, 1, practiceId.c_str(), -1, SQLITE_STATIC);
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(select, column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            PlainAnswer answer;
            answer.practiceId = text(0);
            answer.problemId = text(1);
            if (auto parsed = Value::fromJSON(text(2)); parsed && parsed->isArray())
                for (const Value& item : parsed->array())
                    answer.items.emplace_back(item["type"].stringValue(), item["value"].stringValue());
            answer.startTime = sqlite3_column_int64(select, 3);
            answer.duration = sqlite3_column_int64(select, 4);
            answer.score = sqlite3_column_int64(select, 5);
            answer.types = text(6);
            answer.values = text(7);
            answers.push_back(std::move(answer));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        plainCount = answers.size();
        benchmark::DoNotOptimize(answers);
    };
    interleavedAgainstBaseline(state, kRestoreRounds, ours, plain);
    // Processor time, in rounds of their own (the order alternating as in the timed rounds).
    for (int round = 0; round < kRestoreRounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = cpuMs(ours);
            b = cpuMs(plain);
        } else {
            b = cpuMs(plain);
            a = cpuMs(ours);
        }
        oursCpuMs.push_back(a);
        plainCpuMs.push_back(b);
        if (b > 0) cpuRatios.push_back(a / b);
    }
    state.counters["cpu_ratio"] = percentile(cpuRatios, 0.5);
    state.counters["ours_cpu_ms"] = percentile(oursCpuMs, 0.5);
    state.counters["plain_cpu_ms"] = percentile(plainCpuMs, 0.5);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["ours_rows"] = static_cast<double>(oursCount);
    state.counters["plain_rows"] = static_cast<double>(plainCount);
}
BENCHMARK(BM_RestoringAnswersVsPreparedSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

Value textItem(const std::string& text) {
    return Value{{"t", "text"}, {"v", text}};
}

// A single-choice problem with a stem of about 2 KB of text around a picture and four options.
Value problemJSON(int index) {
    std::string paragraph, option;
    for (int i = 0; i < 12; ++i) {
        const std::string sentence = "已知函数 f(x)=x²−2x+" + std::to_string(i) + "，求它在区间上的最值。";
        paragraph += sentence;
        if (i < 2) option += sentence;
    }
    ValueArray stem{textItem(paragraph),
                    Value{{"t", "image"}, {"v", "https://h/p.png"}, {"w", 600}, {"h", 240}},
                    textItem(paragraph)};
    Value options{{"A", Value::array({textItem(option)})},
                  {"B", Value::array({textItem(option)})},
                  {"C", Value::array({textItem(option)})},
                  {"D", Value::array({textItem(option)})}};
    Value blocks{
        {"types", Value::array({"单选题"})},
        {"stems", Value::array({Value{{"stem", Value::array({textItem("（1）")})}, {"options", options}}})},
        {"answers", Value::array({Value::array({Value::array({textItem("B")})})})}};
    return Value{{"knowledgeId", "K1"},
                 {"knowledgeName", index % 2 ? "数列" : "函数"},
                 {"questionId", problemIdOf(index)},
                 {"difficulty", index % 5 + 1},
                 {"type", "单选题"},
                 {"questionObj", Value{{"description", Value(stem)}, {"blocks", blocks}}}};
}

void BM_ProblemChangeFrame(benchmark::State& state) {
    setUpStore();
    // The pictures are still on their way when the stem is done, as with the remote loader.
    std::vector<ZBPracticeViewUtil::ImageCompletion> onTheirWay;
    ZBPracticeViewUtil::setImageLoading(ZBPracticeViewUtil::ImageLoading{
        [&onTheirWay](const std::string&, ZBPracticeViewUtil::ImageCompletion completion) {
            onTheirWay.push_back(std::move(completion));
        },
        [](const std::shared_ptr<UIImageView>&, const std::string&, std::shared_ptr<UIImage>) {}});
    ValueArray problems;
    for (int q = 0; q < kProblems; ++q) problems.push_back(problemJSON(q));
    auto practice = std::make_shared<ZBPracticeModel>();
    practice->setPracticeId(practiceIdOf(kPractices / 4));
    practice->setSubject(std::string("数学"));
    practice->setPhase(2);
    auto viewModel = std::make_shared<ZBPracticeViewModel>(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel->setFocusPracticeModel(practice);
    viewModel->setProblemArr(ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
        ZBPracticeProblemModel::modelsWithJSON(Value(std::move(problems)))));

    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    auto root = std::make_shared<ZBViewController>();
    auto navigation = ZBNavigationController::create(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto screen = std::make_shared<ZBPracticeViewController>();
    screen->setViewModel(viewModel);
    navigation->pushViewController(screen, false);
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    const bool onScreen = screen->isViewLoaded() && screen->view()->window() == window;

    std::vector<double> frames;
    int turn = 0;
    for (auto _ : state) {
        for (int change = 0; change < kChanges; ++change) {
            onTheirWay.clear();
            const int next = (screen->itemIndex() + 1) % kProblems;
            const auto start = std::chrono::steady_clock::now();
            screen->setItemIndex(next);
            window->layoutIfNeeded();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++turn;
        }
        state.SetIterationTime(percentile(frames, 0.5) / 1e3);
    }
    const double median = percentile(frames, 0.5);
    state.counters["change_p50_ms"] = median;
    state.counters["change_p99_ms"] = percentile(frames, 0.99);
    state.counters["within_frame"] = median <= kFrameMs ? 1 : 0;
    state.counters["changes"] = turn;
    state.counters["on_screen"] = onScreen ? 1 : 0;
    ZBPracticeViewUtil::setImageLoading(std::nullopt);
}
BENCHMARK(BM_ProblemChangeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
