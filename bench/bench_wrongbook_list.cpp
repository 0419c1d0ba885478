// links: AppWrongbook AppShell AppQuestion AppData SQLiteDeps Services UIKit Foundation Dispatch
// A subject's wrong-question list opened over 5,000 stored questions (10 subjects, 8 semesters of
// 50 questions each per subject): the stored read grouped by semester (newest first) and the first screen
// of cells (5 rows: title, the first picture's address parsed from its JSON text, the picture from the
// image cache, the difficulty stars), against a plain baseline in the same program: one prepared query of
// the subject's unmastered questions ordered by semester time and Id, grouped in memory, and the same JSON
// texts parsed with the JSON library. Rounds interleave; medians are reported. "ratio_ours_to_plain" is
// ours over the baseline (goal: at most 2); "cell_us" is the time of one cell of the first screen.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "RemoteImageCache.h"
#include "UIColor.h"
#include "UIImage.h"
#include "URLEncode.h"
#include "ZBDatabaseManager.h"
#include "ZBWQQuestionModel.h"
#include "ZBWrongQuestionListCell.h"
#include "ZBWrongQuestionService.h"

namespace {

constexpr int kSubjects = 10, kSemesters = 8, kPerSemester = 50, kFirstScreen = 5, kRounds = 7;
const char* const kPicture = "http://127.0.0.1:9/pic/question.png";

std::string subjectName(int s) {
    return "科目" + std::to_string(s);
}

std::string setUpStore() {
    const std::string path = freshBenchPath("wrongbook-list.sqlite");
    ZBDatabaseManager::sharedManager().registerClasses({"ZBWQQuestionModel"}, path);
    ZBWQQuestionModel::addUniqueIndex("ZBWQQuestionIndex",
                                      {"subject", "semesterName", "questionId", "examName"});
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert into ZBWQQuestionModel (subject, semesterName, questionId, examName, timestamp, "
        "shortName, picture, pictureArrString, master, type, score, gradeNum, gradeScore, "
        "cellImageHeight) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 5, 400, 1200, 0)",
        -1, &insert, nullptr);
    const std::string pictures = std::string("[\"") + kPicture + "\"]";
    for (int s = 0; s < kSubjects; ++s)
        for (int t = 0; t < kSemesters; ++t)
            for (int q = 0; q < kPerSemester; ++q) {
                const std::string id = std::to_string(s) + "-" + std::to_string(t) + "-" + std::to_string(q);
                const std::string semester = "学期" + std::to_string(t);
                const std::string name = "第" + std::to_string(q + 1) + "题";
                sqlite3_bind_text(insert, 1, subjectName(s).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, semester.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 4, "考试", -1, SQLITE_STATIC);
                sqlite3_bind_int64(insert, 5, 1450000000LL + t * 15552000LL + q);
                sqlite3_bind_text(insert, 6, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 7, kPicture, -1, SQLITE_STATIC);
                sqlite3_bind_text(insert, 8, pictures.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 9, q % 10 == 0 ? 1 : 0);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    RemoteImageCache::sharedImageCache().storeImage(
        UIImage::imageWithColor(UIColor::colorWithRGB(200, 200, 200), CGSizeMake(600, 300)),
        URLEncode::encodeURL(kPicture), false);
    return path;
}

struct PlainQuestion {
    std::string semester, questionId, shortName, pictures;
};

void BM_WrongQuestionListOpening(benchmark::State& state) {
    const std::string path = setUpStore();
    const std::string subject = subjectName(3);
    std::vector<std::shared_ptr<ZBWrongQuestionListCell>> cells;
    for (int i = 0; i < kFirstScreen; ++i)
        cells.push_back(std::make_shared<ZBWrongQuestionListCell>(UITableViewCellStyle::Default, "cell"));
    double cellSeconds = 0;
    int cellRuns = 0;
    auto ours = [&] {
        auto groups = ZBWrongQuestionService::fetchQuestionListWithSubject(subject, false);
        const auto start = std::chrono::steady_clock::now();
        for (int row = 0; row < kFirstScreen; ++row)
            cells[row]->setContentWithModel(groups->front()[row], NSIndexPath::indexPathForRow(row, 0));
        cellSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cellRuns += kFirstScreen;
        benchmark::DoNotOptimize(groups);
    };
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    auto plain = [&] {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(
            db,
            "select semesterName, questionId, shortName, pictureArrString from ZBWQQuestionModel "
            "where subject = ? and master = 0 order by timestamp desc, Id asc",
            -1, &query, nullptr);
        sqlite3_bind_text(query, 1, subject.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::vector<PlainQuestion>> groups;
        std::map<std::string, std::size_t> index;
        while (sqlite3_step(query) == SQLITE_ROW) {
            auto text = [&](int column) {
                const auto* value = sqlite3_column_text(query, column);
                return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
            };
            PlainQuestion question{text(0), text(1), text(2), text(3)};
            auto [at, added] = index.emplace(question.semester, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(std::move(question));
        }
        sqlite3_finalize(query);
        std::vector<std::string> shown;
        for (int row = 0; row < kFirstScreen; ++row)
            shown.push_back(nlohmann::json::parse(groups.front()[row].pictures).at(0).get<std::string>());
        benchmark::DoNotOptimize(shown);
    };
    interleavedAgainstBaseline(state, kRounds, ours, plain);
    sqlite3_close(db);
    state.counters["cell_us"] = cellRuns ? cellSeconds / cellRuns * 1e6 : 0;
}
BENCHMARK(BM_WrongQuestionListOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
