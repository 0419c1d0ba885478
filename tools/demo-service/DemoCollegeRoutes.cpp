/*
 * Serves the colleges an account can browse, follow and unfollow, and fills the tables behind
 * them. A request reaches its handler through the closures made in add; the handler reads or
 * changes the college and college_target tables and answers with a JSON array, a plain success or
 * an error envelope. targets and colleges share collegeJSON, so a college has the same shape in
 * both lists. seed has to run before any route is used, and it relies on the accounts being stored
 * already, since each seeded follow refers to one.
 */
#include "DemoCollegeRoutes.h"

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

namespace {

// Targets are read back by the AUTOINCREMENT id, so a college that is unfollowed and followed
// again moves to the end of the list. UNIQUE is what turns a repeated follow into no change.
const char* const schema = R"SQL(
CREATE TABLE college (
    id          TEXT PRIMARY KEY,
    position    INTEGER NOT NULL,
    name        TEXT NOT NULL,
    region_code TEXT NOT NULL,
    type_code   TEXT NOT NULL,          -- "10" to "20"
    badge_id    TEXT NOT NULL,          -- picture of the name service's picture route
    label       TEXT NOT NULL           -- JSON array of tags
);
-- The colleges an account follows, in the order followed.
CREATE TABLE college_target (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    college_id TEXT NOT NULL REFERENCES college(id),
    percent    TEXT,
    UNIQUE (account_id, college_id)
);
)SQL";

// The counts add up to 70, which must stay equal to collegeCount. Numbers run on from one province
// to the next, so changing a count shifts the ids after it: with 8 colleges instead of 7 for 沪,
// c1053 would no longer be in 苏, and the fixed ids in seed would name other colleges.
struct Province {
    const char* code;
    const char* name;
    int count;
};

// 北京 first: its colleges fill more than two pages.
const Province provinces[] = {{"001011", "京", DemoCollegeRoutes::beijingCollegeCount},
                              {"001031", "沪", 7},
                              {"001032", "苏", 6},
                              {"001042", "鄂", 6},
                              {"001051", "蜀", 6}};

// Invented syllables; a name is province, syllable and the type's word, so each is unique.
const char* const syllables[] = {"澜", "岳", "衡", "泽", "朔", "棠", "屿"};
// The index is the type code less 10: 综合 is "10" and 政法 is "20". The 11 used in seed is the length
// of this array.
const char* const typeWords[] = {"综合", "财经", "理工", "农林", "民族", "师范",
                                 "体育", "医药", "艺术", "语言", "政法"};

// Takes a number counted from 1: 1 gives "c1001" and 70 gives "c1070".
std::string collegeId(int number) {
    return "c" + std::to_string(1000 + number);
}

// The badges the colleges take in turn: discs of the app's colours, 45 points at two pixels a point,
// seeded as the pictures "college-badge-<n>.png".
constexpr DemoPictureRoutes::Color badgeColors[] = {
    {238, 107, 82, 255}, {99, 160, 230, 255}, {105, 193, 112, 255}, {155, 128, 212, 255}};

// Counts from 0 but names from 1, so index 0 is "college-badge-1". The id is stored without
// ".png"; seed and badgeURL both append it, and must go on agreeing for a badge to be found.
std::string badgeId(std::size_t index) {
    return "college-badge-" + std::to_string(index + 1);
}

// The parameter hides the function badgeId here: it is an id already made, as read from the
// college's row.
std::string badgeURL(const DemoServer& server, const std::string& badgeId) {
    return DemoPictureRoutes::url(server, badgeId + ".png");
}

// Builds the entry shared by both lists. The label column holds JSON text, which is parsed so that
// it goes out as an array and not as a quoted string; the false argument makes bad text yield a
// discarded value instead of an exception.
nlohmann::json collegeJSON(const DemoServer& server, const DemoDatabase::Row& row, bool isTarget) {
    nlohmann::json college = {
        {"collegeId", DemoDatabase::text(row, "id")},
        {"name", DemoDatabase::text(row, "name")},
        {"badge", badgeURL(server, DemoDatabase::text(row, "badge_id"))},
        {"label", nlohmann::json::parse(DemoDatabase::text(row, "label"), nullptr, false)},
        {"isTarget", isTarget}};
    // A discarded value would be dumped as text that is not JSON and spoil the whole answer, so it
    // becomes an empty array.
    if (college["label"].is_discarded()) college["label"] = nlohmann::json::array();
    return college;
}

// OR IGNORE skips a pair that is already there and keeps its first percent and its place in the
// order. It does not cover the foreign keys: an unknown account or college still makes execute
// throw.
void follow(DemoDatabase& database, const std::string& accountId, const std::string& college,
            const DemoDatabase::Value& percent) {
    database.execute(
        "INSERT OR IGNORE INTO college_target (account_id, college_id, percent) VALUES (?, ?, ?)",
        {accountId, college, percent});
}

// A positive integer parameter within [1, maximum], or `fallback` when absent; none when malformed.
std::optional<std::int64_t> boundedParam(const DemoRequest& request, const std::string& name,
                                         std::int64_t fallback, std::int64_t maximum) {
    auto text = request.param(name);
    if (!text) return fallback;
    // Nine digits at most keep stoll from overflowing, and the digit check refuses signs, spaces
    // and a parameter that is present but empty. Leading zeros pass: "007" is 7.
    if (text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::int64_t value = std::stoll(*text);
    if (value < 1 || value > maximum) return std::nullopt;
    return value;
}

// Only percent is selected from college_target, so "id" in a row is the college's own and not that
// of the follow.
DemoResponse targets(DemoServer& server, DemoRequest& request) {
    auto rows = server.database().query(
        "SELECT college.*, college_target.percent AS percent FROM college_target JOIN college ON "
        "college.id = college_target.college_id WHERE college_target.account_id = ? ORDER BY "
        "college_target.id",
        {request.accountId});
    // Starts as an array so that an account without targets gets [] and not null.
    nlohmann::json data = nlohmann::json::array();
    for (const auto& row : rows) {
        auto college = collegeJSON(server, row, true);
        // text gives an empty string for NULL, which leaves the key out of the answer for a
        // college followed without a percent.
        const std::string percent = DemoDatabase::text(row, "percent");
        if (!percent.empty()) college["percent"] = percent;
        data.push_back(college);
    }
    return DemoResponse::success(data.dump());
}

DemoResponse followCollege(DemoServer& server, DemoRequest& request) {
    const std::string college = request.paramOr("collegeId");
    // Checked first so that an unknown id gets an answer with code 1; the insert alone would throw
    // on the foreign key.
    if (!server.database().queryOne("SELECT id FROM college WHERE id = ?", {college}))
        return DemoResponse::envelope(1, "没有这所大学");
    follow(server.database(), request.accountId, college, nullptr);
    return DemoResponse::success();
}

DemoResponse unfollowCollege(DemoServer& server, DemoRequest& request) {
    // The path arrives decoded: the rest of it is the id.
    const std::string college = request.matches.at(1);
    // The number of deleted rows is not looked at, so unfollowing a college that is not followed
    // succeeds too.
    server.database().execute("DELETE FROM college_target WHERE account_id = ? AND college_id = ?",
                              {request.accountId, college});
    return DemoResponse::success();
}

DemoResponse colleges(DemoServer& server, DemoRequest& request) {
    auto page = boundedParam(request, "page", 1, 100000);
    auto count = boundedParam(request, "count", 20, 100);
    // A malformed or out-of-range value is refused, not clamped: count=101 and page=0 both end
    // here.
    if (!page || !count) return DemoResponse::envelope(1, "参数错误");
    const std::string region = request.paramOr("region");
    const std::string type = request.paramOr("type");
    // Region and type are each bound twice: an empty one makes its first comparison true and so
    // switches that filter off. Page 3 with a count of 20 becomes LIMIT 20 OFFSET 40, which for
    // region 001011 leaves the last 5 of its 45 colleges. A page past the end is an empty array.
    auto rows = server.database().query(
        "SELECT college.*, EXISTS (SELECT 1 FROM college_target WHERE college_target.college_id = college.id "
        "AND college_target.account_id = ?) AS followed FROM college WHERE (? = '' OR region_code = ?) AND "
        "(? = '' OR type_code = ?) ORDER BY position LIMIT ? OFFSET ?",
        {request.accountId, region, region, type, type, *count, (*page - 1) * *count});
    nlohmann::json data = nlohmann::json::array();
    for (const auto& row : rows)
        data.push_back(collegeJSON(server, row, DemoDatabase::integer(row, "followed") != 0));
    return DemoResponse::success(data.dump());
}

}  // namespace

void DemoCollegeRoutes::add(DemoServer& server) {
    auto& router = server.router();
    // Wraps a plain function as a router handler. The closure keeps a reference to the server,
    // which must therefore outlive the routes.
    auto bind = [&server](DemoResponse (*handler)(DemoServer&, DemoRequest&)) {
        return [&server, handler](DemoRequest& request) { return handler(server, request); };
    };
    router.add("GET", "/mapi/v1/college/target", bind(targets));
    router.add("POST", "/mapi/v1/college/target", bind(followCollege));
    router.add("DELETE", "/mapi/v1/college/target/(.+)", bind(unfollowCollege));
    router.add("GET", "/mapi/v1/college", bind(colleges));
}

void DemoCollegeRoutes::seed(DemoDatabase& database) {
    // The tables are created without IF NOT EXISTS, so seeding a database that already has them
    // throws.
    database.executeScript(schema);
    for (std::size_t i = 0; i < std::size(badgeColors); ++i)
        DemoPictureRoutes::addPicture(database, badgeId(i) + ".png", "image/png",
                                      DemoPictureRoutes::png(90, 90, {0, 0, 0, 0}, badgeColors[i], 90));
    int number = 0;
    // Here i counts within the province and number over all of them. For number 12, the thirteenth
    // of 京, the type is 12 % 11 = 1, the syllable is entry 12 / 11 = 1 and an even number takes
    // 大学: c1013 is 京岳财经大学 with type code "11" and badge 12 % 4 = 0, "college-badge-1".
    for (const auto& province : provinces) {
        for (int i = 0; i < province.count; ++i, ++number) {
            const int type = number % 11;
            // The syllable changes after every 11 colleges, just when the types start over, which
            // keeps names within a province apart.
            const char* syllable = syllables[(i / 11) % 7];
            std::string name =
                std::string(province.name) + syllable + typeWords[type] + (number % 2 ? "学院" : "大学");
            // The test for 5 comes first, so number 15, divisible by both 5 and 3, gets all three
            // tags; number 12 gets only "211".
            std::string label = number % 5 == 0   ? R"(["985","211","双一流"])"
                                : number % 3 == 0 ? R"(["211"])"
                                                  : R"([])";
            database.execute(
                "INSERT INTO college (id, position, name, region_code, type_code, badge_id, label) VALUES "
                "(?, ?, ?, ?, ?, ?, ?)",
                {collegeId(number + 1), std::int64_t{number}, name, province.code, std::to_string(10 + type),
                 badgeId(std::size_t(number) % std::size(badgeColors)), label});
        }
    }
    follow(database, "10001", studentTargetWithPercent, std::string(studentTargetPercent));
    follow(database, "10001", studentTargetWithoutPercent, nullptr);
    // c1003 and c1005 lie in 京, c1046 in 沪, c1053 in 苏 and c1060 in 鄂. None of the seeded follows
    // may name unfollowedCollege, c1010.
    const char* liHuaTargets[][2] = {
        {"c1003", "91.2"}, {"c1005", "64"}, {"c1046", "35.5"}, {"c1053", "50"}, {"c1060", "12.5"}};
    for (const auto& target : liHuaTargets) follow(database, "10004", target[0], std::string(target[1]));
}
