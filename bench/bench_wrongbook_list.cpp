// links: AppWrongbook AppShell AppQuestion AppData SQLiteDeps Services UIKit Foundation Dispatch
// A subject's wrong-question list opened over stored questions (10 subjects, 8 semesters of N questions
// each per subject; N = 50, 500 and 5,000, so 5,000 to 500,000 rows): the stored read grouped by semester
// (newest first) and the first screen of cells (5 rows: title, the first picture's address parsed from its
// JSON text, the picture from the image cache, the difficulty stars), against a plain baseline in the same
// program: one query (prepared once, as the store keeps its statements) of the fields the cells show (title,
// pictures, picture height and the statistics the stars come from) and the semester's name and time for
// the subject's unmastered questions in stored order, grouped in memory into plain structs by semester (the
// semester with the newest question first, ties by name; in a semester, stored order: the order ours
// serves), and the same five cells filled from those fields. Both sides run on the heap that keeps what it
// frees (KeptHeap), so neither pays page faults for memory the other handed back. Rounds alternate which
// side goes first; medians are reported. After each side the main queue runs, untimed, what the cells
// posted (their pictures arriving from the image cache), as the app's run loop does before the next
// screen: left waiting, those blocks held every opening's records. At the end the two sides' last lists
// (from one more opening of each, untimed) are compared field by field, group by group and row by row.
// "ratio_ours_to_plain" is ours over the baseline (goal: at most 1.3), "ours_row_us" / "plain_row_us" the
// time per listed question (goal: flat within 1.5× from N = 50 to 5,000), "cell_us" the time of one cell of
// the first screen.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Dispatch.h"
#include "RemoteImageCache.h"
#include "UIColor.h"
#include "UIImage.h"
#include "URLEncode.h"
#include "ZBDatabaseManager.h"
#include "ZBWQQuestionModel.h"
#include "ZBWrongQuestionListCell.h"
#include "ZBWrongQuestionService.h"

namespace {

constexpr int kSubjects = 10, kSemesters = 8, kFirstScreen = 5, kRounds = 7;
const char* const kPicture = "http://127.0.0.1:9/pic/question.png";

std::string subjectName(int s) {
    return "科目" + std::to_string(s);
}

std::string setUpStore(int perSemester) {
    const std::string path = stringByAppendingPathComponent(
        AppContainer::documentsPath(), "wrongbook-list-" + std::to_string(perSemester) + ".sqlite");
    // A repetition builds the file again: the store's connection to the old one goes first.
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    freshBenchPath(("wrongbook-list-" + std::to_string(perSemester) + ".sqlite").c_str());
    ZBDatabaseManager::sharedManager().registerClasses({"ZBWQQuestionModel"}, path);
    ZBWQQuestionModel::addUniqueIndex("ZBWQQuestionIndex",
                                      {"subject", "semesterName", "questionId", "examName"});
    // The store holds its file's lock while it is open: closed while plain SQLite fills it.
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert into ZBWQQuestionModel (subject, semesterName, questionId, examName, timestamp, "
        "shortName, picture, pictureArrString, master, type, score, classNum, classScore, gradeNum, "
        "gradeScore, cellImageHeight) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 5, 40, ?, 400, 1200, 0)",
        -1, &insert, nullptr);
    const std::string pictures = std::string("[\"") + kPicture + "\"]";
    for (int s = 0; s < kSubjects; ++s)
        for (int t = 0; t < kSemesters; ++t)
            for (int q = 0; q < perSemester; ++q) {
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
                sqlite3_bind_int(insert, 10, 60 + q % 140);  // the class total: stars of every kind
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().registerClasses({"ZBWQQuestionModel"}, path);
    RemoteImageCache::sharedImageCache().storeImage(
        UIImage::imageWithColor(UIColor::colorWithRGB(200, 200, 200), CGSizeMake(600, 300)),
        URLEncode::encodeURL(kPicture), false);
    return path;
}

// What a cell of the list shows, and what the list is grouped and ordered by.
struct PlainQuestion {
    std::string semester, shortName, picture, pictures;
    double cellImageHeight = 0;
    Value score, classNum, classScore, classManfen, gradeNum, gradeScore, gradeManfen;
    long long timestamp = 0;
};
using PlainGroups = std::vector<std::vector<PlainQuestion>>;

// Whether the two lists hold the same questions in the same groups and order, with the same fields.
bool sameList(const std::vector<ZBWrongQuestionService::QuestionList>& ours, const PlainGroups& plain) {
    if (ours.size() != plain.size()) return false;
    for (std::size_t g = 0; g < ours.size(); ++g) {
        if (ours[g].size() != plain[g].size()) return false;
        for (std::size_t row = 0; row < ours[g].size(); ++row) {
            const ZBWQQuestionModel& a = *ours[g][row];
            const PlainQuestion& b = plain[g][row];
            const bool same =
                a.semesterName().value_or("") == b.semester && a.shortName().value_or("") == b.shortName &&
                a.picture().value_or("") == b.picture && a.pictureArrString().value_or("") == b.pictures &&
                a.cellImageHeight() == b.cellImageHeight && a.score() == b.score &&
                a.classNum() == b.classNum && a.classScore() == b.classScore &&
                a.classManfen() == b.classManfen && a.gradeNum() == b.gradeNum &&
                a.gradeScore() == b.gradeScore && a.gradeManfen() == b.gradeManfen &&
                a.timestamp() == b.timestamp;
            if (!same) return false;
        }
    }
    return true;
}

// A stored number as the record keeps it: null, integer or real.
Value numberCell(sqlite3_stmt* query, int column) {
    switch (sqlite3_column_type(query, column)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(query, column)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(query, column));
        default:
            return Value();
    }
}

// The cell's record made from the plain fields (the cell takes a record; only what it shows is set).
std::shared_ptr<ZBWQQuestionModel> cellRecord(const PlainQuestion& question) {
    auto record = std::make_shared<ZBWQQuestionModel>();
    record->setShortName(question.shortName);
    record->setPicture(question.picture);
    record->setPictureArrString(question.pictures);
    record->setCellImageHeight(question.cellImageHeight);
    record->setScore(question.score);
    record->setClassNum(question.classNum);
    record->setClassScore(question.classScore);
    record->setClassManfen(question.classManfen);
    record->setGradeNum(question.gradeNum);
    record->setGradeScore(question.gradeScore);
    record->setGradeManfen(question.gradeManfen);
    return record;
}

void BM_WrongQuestionListOpening(benchmark::State& state) {
    const int perSemester = static_cast<int>(state.range(0));
    const std::string path = setUpStore(perSemester);
    const std::string subject = subjectName(3);
    std::vector<std::shared_ptr<ZBWrongQuestionListCell>> cells, plainCells;
    for (int i = 0; i < kFirstScreen; ++i) {
        cells.push_back(std::make_shared<ZBWrongQuestionListCell>(UITableViewCellStyle::Default, "cell"));
        plainCells.push_back(
            std::make_shared<ZBWrongQuestionListCell>(UITableViewCellStyle::Default, "cell"));
    }
    double cellSeconds = 0;
    int cellRuns = 0;
    std::size_t oursRows = 0;
    // Set only for the untimed openings after the rounds: each side's list, kept for the comparison.
    std::optional<std::vector<ZBWrongQuestionService::QuestionList>>* keptOurs = nullptr;
    PlainGroups* keptPlain = nullptr;
    auto ours = [&] {
        auto groups = ZBWrongQuestionService::fetchQuestionListWithSubject(subject, false);
        const auto start = std::chrono::steady_clock::now();
        for (int row = 0; row < kFirstScreen; ++row)
            cells[row]->setContentWithModel(groups->front()[row], NSIndexPath::indexPathForRow(row, 0));
        cellSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cellRuns += kFirstScreen;
        oursRows = 0;
        for (const auto& group : *groups) oursRows += group.size();
        benchmark::DoNotOptimize(groups);
        if (keptOurs) *keptOurs = std::move(groups);
    };
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    // On a copy of the store's file as it is now (the store holds the file locked). Prepared once and reset
    // after each opening, as the store keeps its statements.
    auto openPlain = [&] {
        sqlite3_finalize(query);
        sqlite3_close(db);
        sqlite3_open(plainCopyOf(path).c_str(), &db);
        sqlite3_prepare_v2(
            db,
            "select semesterName, shortName, picture, pictureArrString, cellImageHeight, score, "
            "classNum, classScore, classManfen, gradeNum, gradeScore, gradeManfen, timestamp "
            "from ZBWQQuestionModel where subject = ? and master = 0 order by Id",
            -1, &query, nullptr);
    };
    openPlain();
    auto plain = [&] {
        sqlite3_bind_text(query, 1, subject.c_str(), -1, SQLITE_TRANSIENT);
        PlainGroups groups;
        std::vector<long long> newest;  // of each group
        std::map<std::string, std::size_t> index;
        while (sqlite3_step(query) == SQLITE_ROW) {
            auto text = [&](int column) {
                const auto* value = sqlite3_column_text(query, column);
                return value ? std::string(reinterpret_cast<const char*>(value),
                                           static_cast<std::size_t>(sqlite3_column_bytes(query, column)))
                             : std::string();
            };
            PlainQuestion question{text(0),
                                   text(1),
                                   text(2),
                                   text(3),
                                   sqlite3_column_double(query, 4),
                                   numberCell(query, 5),
                                   numberCell(query, 6),
                                   numberCell(query, 7),
                                   numberCell(query, 8),
                                   numberCell(query, 9),
                                   numberCell(query, 10),
                                   numberCell(query, 11),
                                   sqlite3_column_int64(query, 12)};
            auto [at, added] = index.emplace(question.semester, groups.size());
            if (added) {
                groups.emplace_back();
                newest.push_back(question.timestamp);
            }
            newest[at->second] = std::max(newest[at->second], question.timestamp);
            groups[at->second].push_back(std::move(question));
        }
        sqlite3_reset(query);
        sqlite3_clear_bindings(query);
        std::vector<std::size_t> order(groups.size());
        for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (newest[a] != newest[b]) return newest[a] > newest[b];
            return groups[a].front().semester < groups[b].front().semester;
        });
        PlainGroups sorted;
        sorted.reserve(groups.size());
        for (std::size_t g : order) sorted.push_back(std::move(groups[g]));
        for (int row = 0; row < kFirstScreen; ++row)
            plainCells[row]->setContentWithModel(cellRecord(sorted.front()[row]),
                                                 NSIndexPath::indexPathForRow(row, 0));
        benchmark::DoNotOptimize(sorted);
        if (keptPlain) *keptPlain = std::move(sorted);
    };
    {
        KeptHeap keptHeap;
        interleavedAgainstBaseline(state, kRounds, ours, plain, [] { RunLoop::main().runUntilIdle(); });
    }
    std::optional<std::vector<ZBWrongQuestionService::QuestionList>> oursList;
    PlainGroups plainList;
    keptOurs = &oursList;
    keptPlain = &plainList;
    ours();
    // What the openings stored meanwhile (the heights of the pictures shown) is in the copy compared.
    RunLoop::main().runUntilIdle();
    openPlain();
    plain();
    RunLoop::main().runUntilIdle();
    sqlite3_finalize(query);
    sqlite3_close(db);
    ZBDatabaseManager::sharedManager().disConnectDatabase(path);
    if (!oursList || !sameList(*oursList, plainList))
        state.SkipWithError("the two sides listed different questions");
    state.counters["rows"] = static_cast<double>(oursRows);
    state.counters["ours_row_us"] = state.counters["ours_ms"].value * 1e3 / static_cast<double>(oursRows);
    state.counters["plain_row_us"] = state.counters["plain_ms"].value * 1e3 / static_cast<double>(oursRows);
    state.counters["cell_us"] = cellRuns ? cellSeconds / cellRuns * 1e6 : 0;
}
// N questions per semester: 50 (the present size), 500 and 5,000.
BENCHMARK(BM_WrongQuestionListOpening)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
