// The seeded analysis data: per paper the question marks and points add up to the paper's figures, the
// difficulties are all there, the deep reports' bands add up to the grade, the weak knowledge points and
// the practices follow from the answers, and the per-account switches.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoPasswords.h"
#include "DemoPracticeRoutes.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"

namespace {

using nlohmann::json;

// Checks the seeded analysis data mostly from the outside: a test signs in, reads JSON over HTTP
// and recomputes the figures of one endpoint from the answers of another. signIn must come before
// any request that needs an account, because send keeps the session cookie of the answer in
// cookie_ and headers() attaches it to the later calls. The cookie is the one state the helpers
// share, so signing in again switches the account for everything that follows. The test of the
// grade bands needs no session, as it reads the database directly.
class DemoAnalysisDataTest : public DemoServiceFixture {
protected:
    // Without an answer the result is an object with code -1, so code checks fail with a readable
    // value and reading "data" gives null, whose size is 0. Parsing runs with exceptions off: a
    // body that is not JSON becomes a discarded value instead of throwing here.
    json get(const std::string& path, const httplib::Params& params = {}) {
        httplib::Client client("127.0.0.1", demo().httpPort());
        auto result = client.Get(path, params, headers());
        return result ? json::parse(result->body, nullptr, false) : json{{"code", -1}};
    }
    // Any method other than POST is sent as DELETE, and then params are not transmitted; a DELETE
    // has to carry its id in the path.
    json send(const std::string& method, const std::string& path, const httplib::Params& params = {}) {
        httplib::Client client("127.0.0.1", demo().httpPort());
        const std::string body = httplib::detail::params_to_query_str(params);
        auto result = method == "POST"
                          ? client.Post(path, headers(), body, "application/x-www-form-urlencoded")
                          : client.Delete(path, headers());
        if (result) {
            // Only the part before the first ';' is kept, since attributes such as Path belong to
            // Set-Cookie and not to the Cookie header sent back. An answer that sets no session
            // cookie leaves the current one in place.
            for (const auto& [name, value] : result->headers)
                if (name == "Set-Cookie" && value.rfind("vlt-test-session-id=", 0) == 0)
                    cookie_ = value.substr(0, value.find(';'));
        }
        return result ? json::parse(result->body, nullptr, false) : json{{"code", -1}};
    }
    // Clearing the cookie first makes the login request go out without the previous account's
    // session. The password travels as its MD5 hex, not as plain text. The ASSERT ends only this
    // helper, so after a failed login the calling test still runs on, without a session unless the
    // answer set one.
    void signIn(const std::string& account) {
        cookie_.clear();
        ASSERT_EQ(send("POST", "/v1/user/user-session",
                       {{"account", account}, {"pass", DemoPasswords::md5Hex("123456")}})["code"],
                  0);
    }
    httplib::Headers headers() const {
        return cookie_.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie_}};
    }
    std::string cookie_;
};

// Share of the possible points the whole grade earned on a question: 400 students with 1500 points
// on a 5-point question give 1500 / (400 * 5) = 0.75. Both gradeNum and score must be above zero.
double difficultyRate(const json& q) {
    return q["gradeScore"].get<double>() / (q["gradeNum"].get<double>() * q["score"].get<double>());
}

TEST_F(DemoAnalysisDataTest, PapersAddUpAndSpanEveryDifficulty) {
    signIn("13800000001");
    json exams = get("/v1/analysis/list")["data"];
    ASSERT_EQ(exams.size(), 3u);
    int canRaiseNone = 0;
    for (const auto& exam : exams) {
        for (const auto& paper : exam["subjects"]) {
            SCOPED_TRACE(paper["paperId"].get<std::string>());
            json stat = get("/v1/analysis/question-stat", {{"paperId", paper["paperId"]}})["data"];
            const json& questions = stat["questionStats"];
            ASSERT_GE(questions.size(), 12u);
            ASSERT_LE(questions.size(), 20u);
            double full = 0, real = 0;
            std::set<int> difficulties;
            for (const auto& q : questions) {
                full += q["score"].get<double>();
                real += q["realScore"].get<double>();
                EXPECT_EQ(q["classNum"], 45);
                EXPECT_EQ(q["gradeNum"], 400);
                const double r = difficultyRate(q);
                // Both limits belong to the middle class: 0.45 and 0.75 give 1, 0.44 gives 2 and
                // 0.76 gives 0. The set ends with three members only if the paper has at least one
                // question of each class.
                difficulties.insert(r < 0.45 ? 2 : (r > 0.75 ? 0 : 1));
            }
            EXPECT_DOUBLE_EQ(full, 150);
            // Compared with a tolerance because it is a sum of points that need not be whole
            // numbers.
            EXPECT_NEAR(real, paper["realScore"].get<double>(), 1e-9);
            EXPECT_EQ(difficulties.size(), 3u);
            EXPECT_GE(stat["questionDetails"].size(), 3u);
            // The details are a second breakdown of the same paper, so their full marks have to
            // reach the same 150 as the questions.
            double detailFull = 0;
            for (const auto& d : stat["questionDetails"]) detailFull += d["score"].get<double>();
            EXPECT_DOUBLE_EQ(detailFull, 150);
        }
        json report = get("/v1/analysis/deep-report", {{"examId", exam["examId"]}});
        ASSERT_EQ(report["code"], 0);
        int students = 0;
        // Each entry of "grade" is the number of students in one score band; together they must be
        // the 400 that every question states as gradeNum.
        for (int count : report["data"]["grade"]) students += count;
        EXPECT_EQ(students, 400);
        // The comparison adds 1 for a report whose canRaise is -1. After the loop exactly one of
        // the three exams may have it.
        canRaiseNone += report["data"]["canRaise"] == -1;
        EXPECT_EQ(report["data"]["sameLevel"].size(), exam["subjects"].size());
    }
    EXPECT_EQ(canRaiseNone, 1);
    EXPECT_EQ(get("/v1/analysis/deep-report", {{"examId", "L8"}})["code"], 1);  // another student's exam
}

TEST_F(DemoAnalysisDataTest, OwnBandIsNeverEmpty) {
    // Read from the tables so that the reports of all accounts are covered, not just those of one
    // session. The join matches the account as well as the exam, which pairs a report with its own
    // student's total.
    auto& database = demo().database();
    for (const auto& row : database.query("SELECT r.report_json, e.total FROM analysis_deep_report r JOIN "
                                          "analysis_exam e ON e.exam_id = r.exam_id "
                                          "AND e.account_id = r.account_id")) {
        const json report = json::parse(DemoDatabase::text(row, "report_json"));
        // Bands are 20 points wide and counted from 0. The total is cut to a whole number before
        // the integer division: 587.5 becomes 587 and falls into band 29.
        const int band = static_cast<int>(std::trunc(std::stod(DemoDatabase::text(row, "total")))) / 20;
        // Has to stop the test, because the next line indexes a const array, which does no bounds
        // check.
        ASSERT_LT(band, static_cast<int>(report["grade"].size()));
        EXPECT_GT(report["grade"][band].get<int>(), 0);
    }
}

// What the answers of the newest exam say about one knowledge point of a subject.
struct PointTally {
    // Full marks and earned points over all questions on the point. The zero defaults matter, as
    // the tally creates an entry on first use and adds to it at once.
    double marks = 0, got = 0;
    int wrong = 0;
};

// Rebuilds the weak point list from the single answers and compares it as a whole, so order, ids
// and levels all have to match, not just the set of points.
TEST_F(DemoAnalysisDataTest, WeakPointsAreThePointsLostInTheNewestExam) {
    for (const char* login : {"13800000001", "13800000004"}) {
        SCOPED_TRACE(login);
        signIn(login);
        json newest = get("/v1/analysis/list")["data"][0];
        // Tally the newest exam's answers per subject and knowledge point, and collect every point the
        // student lost points on, subjects in paper order and each subject's points in their order.
        json expected = json::array();
        for (const auto& paper : newest["subjects"]) {
            const std::string subject = paper["subject"];
            std::map<std::string, PointTally> tally;
            json items =
                get("/mapi/v1/analysis/items", {{"subject", subject}, {"examId", newest["examId"]}})["data"];
            // With no items the subject would add nothing to the expected list and its checks
            // would be skipped unnoticed.
            ASSERT_FALSE(items.empty());
            const auto& points = DemoAnalysisData::knowledgePoints(subject);
            for (const auto& q : items) {
                const std::string name = q["knowledge"];
                // Every question examines a point of its own subject.
                ASSERT_TRUE(
                    std::any_of(points.begin(), points.end(), [&](const auto& p) { return name == p.name; }))
                    << subject << " " << name;
                auto& t = tally[name];
                t.marks += q["score"].get<double>();
                t.got += q["realScore"].get<double>();
                t.wrong += q["isWrong"].get<bool>();
                // Partial credit counts as wrong: 3 of 5 points makes isWrong true, only full
                // points make it false.
                EXPECT_EQ(q["isWrong"].get<bool>(), q["realScore"] < q["score"]);
            }
            json knowledges = json::array();
            // Walks the subject's own table and not the tally, because the map is sorted by name
            // while the answer keeps the table's order.
            for (const auto& point : points) {
                auto found = tally.find(point.name);
                // Skips points the exam did not examine and points without a lost mark. What
                // remains has at least one question, so the division below has marks to divide by.
                if (found == tally.end() || found->second.wrong == 0) continue;
                // The level is the earned share in tenths, rounded down: 7 of 12 points give 5.83
                // and so level 5. It is a double here, but JSON numbers compare by value, so a
                // whole number in the answer still matches.
                knowledges.push_back({{"id", point.id},
                                      {"name", point.name},
                                      {"level", std::floor(10 * found->second.got / found->second.marks)},
                                      {"chance", point.chance},
                                      {"score", point.score}});
            }
            if (!knowledges.empty()) expected.push_back({{"subject", subject}, {"knowledges", knowledges}});
        }
        json weak = get("/v1/practices/weak-knowledges")["data"];
        EXPECT_EQ(weak, expected);
        // Keeps the loops below from passing over an empty list.
        ASSERT_FALSE(weak.empty());
        // Whole points each, so the improve tab's total is the sum of the plan's per-subject figures.
        for (const auto& group : weak)
            for (const auto& point : group["knowledges"])
                EXPECT_EQ(point["score"].get<double>(), std::trunc(point["score"].get<double>()));
    }
}

TEST_F(DemoAnalysisDataTest, PracticesCountAndStartFromTheWeakPoints) {
    signIn("13800000001");
    json weak = get("/v1/practices/weak-knowledges")["data"];
    std::map<std::string, double> levels;  // knowledge id → level
    std::set<std::string> weakSubjects;
    for (const auto& group : weak) {
        weakSubjects.insert(group["subject"].get<std::string>());
        for (const auto& point : group["knowledges"]) levels[point["id"]] = point["level"];
    }
    // A subject without weak points has nothing to practise; one with them starts a practice whose
    // problems carry the student's levels (a point examined in the newest exam and not lost there at the
    // top, 10) and which counts the weak points it covers.
    const json newest = get("/v1/analysis/list")["data"][0];
    // Whether the practice also holds a point the newest exam did not lose (英语's does; 物理's and 化学's
    // three points were all lost).
    struct Case {
        const char* code;
        std::string name;
        bool holdsAPointNotLost;
    };
    for (const auto& [code, name, holdsAPointNotLost] :
         std::vector<Case>{{"3", "英语", true}, {"4", "物理", false}, {"5", "化学", false}}) {
        SCOPED_TRACE(name);
        json started = send("POST", "/v1/practices/specifics", {{"subject", code}, {"deviceType", "2"}});
        // The refusal has its own code and there are no questions to look at, so the rest is
        // skipped. The check after the loop makes sure that at least 英语 goes through the full
        // path.
        if (!weakSubjects.contains(name)) {
            EXPECT_EQ(started["code"], DemoPracticeRoutes::nothingToPractiseCode);
            continue;
        }
        ASSERT_EQ(started["code"], 0);
        std::set<std::string> examined;
        const json items =
            get("/mapi/v1/analysis/items", {{"subject", name}, {"examId", newest["examId"]}})["data"];
        for (const auto& q : items) examined.insert(q["knowledge"].get<std::string>());
        std::set<std::string> covered, practised;
        for (const auto& problem : started["data"]["questions"]) {
            const std::string id = problem["knowledgeId"];
            auto level = levels.find(id);
            // Three cases: a weak point brings the level from the weak point list, a point
            // examined without loss brings 10, and a point the newest exam did not examine starts
            // at 2. The list is looked up by id, the exam's items by name, since the items are
            // matched on their knowledge name.
            const double expected = level != levels.end() ? level->second
                                    : examined.contains(problem["knowledgeName"].get<std::string>()) ? 10.0
                                                                                                     : 2.0;
            EXPECT_EQ(problem["levelBefore"].get<double>(), expected) << id;
            // Sets, because several problems may practise the same point and the count below is of
            // distinct points.
            if (level != levels.end()) covered.insert(id);
            practised.insert(id);
        }
        EXPECT_FALSE(covered.empty());
        EXPECT_LE(covered.size(), practised.size());
        // covered is a subset of practised, so a smaller size means that the practice holds at
        // least one point that is not weak.
        EXPECT_EQ(covered.size() < practised.size(), holdsAPointNotLost);
        EXPECT_EQ(started["data"]["weakKnowledgeNumber"], covered.size());
        // Its content names them.
        std::string named = "本次练习针对";
        for (const auto& group : weak) {
            if (group["subject"] != name) continue;
            for (const auto& point : group["knowledges"]) {
                if (!covered.contains(point["id"].get<std::string>())) continue;
                // The separator is added only once a name follows the opening words, so two points
                // read "A、B" without a leading mark. The names come in the order of the weak point
                // list, not of the problems.
                named += (named.size() > std::string("本次练习针对").size() ? "、" : "") +
                         point["name"].get<std::string>();
            }
        }
        EXPECT_EQ(started["data"]["content"], named + "知识点");
    }
    EXPECT_TRUE(weakSubjects.contains("英语"));
}

TEST_F(DemoAnalysisDataTest, WrongBookMarksAndNotesBelongToTheAccount) {
    signIn("13800000001");
    json subjects = get("/mapi/v1/wrong-info")["data"];
    ASSERT_EQ(subjects.size(), 5u);
    const json& math =
        *std::find_if(subjects.begin(), subjects.end(), [](const json& s) { return s["subject"] == "数学"; });
    EXPECT_EQ(math["semesterList"].size(), 2u);
    json items = get("/v1/wrong-items", {{"subject", "数学"}, {"index", "-1"}})["data"]["questions"];
    int mastered = 0, wrong = 0;
    for (const auto& q : items) mastered += q["master"].get<bool>(), wrong += 1;
    EXPECT_EQ(mastered, 1);
    // noReview counts the wrong questions not yet marked as mastered, here recomputed from the
    // items themselves.
    EXPECT_EQ(math["noReview"], wrong - mastered);
    // The book has choice answers of one and of two letters, and written questions with a sheet and
    // top-student answers.
    std::set<std::size_t> letterCounts;
    bool writtenWithSheets = false;
    for (const auto& q : items) {
        if (q["type"] == 2) {
            // The size is in bytes, which equals the number of letters for plain A to D answers.
            letterCounts.insert(q["answer"].get<std::string>().size());
            // The student's own choice is one letter even where the right answer has two.
            EXPECT_EQ(q["myAnswer"].get<std::string>().size(), 1u);
        }
        if (q["type"] == 1)
            writtenWithSheets = writtenWithSheets || (!q["myAnswerArr"].empty() && !q["xbAnswerArr"].empty());
    }
    EXPECT_EQ(letterCounts, (std::set<std::size_t>{1, 2}));
    EXPECT_TRUE(writtenWithSheets);

    // The mark and the note go to the same question. It must not be the one already mastered, or
    // the count would not drop by one below.
    const std::string id = DemoAnalysisData::notedQuestionId;
    EXPECT_EQ(send("POST", "/v1/wrong-items/mark",
                   {{"questionId", id}, {"subject", "数学"}, {"master", "1"}})["code"],
              0);
    EXPECT_EQ(
        send("POST", "/mapi/v1/wrong-info/note",
             {{"questionId", id}, {"pictures", "http://x/1.png,http://x/2.png"}, {"text", "改"}})["code"],
        0);
    json detail = get("/v1/analysis/question", {{"paperId", "P-E3-数学"}, {"questionId", id}})["data"];
    EXPECT_EQ(detail["noteText"], "改");
    // Pictures are sent as one comma-separated string and come back as an array in the same order.
    EXPECT_EQ(detail["notePics"], json::array({"http://x/1.png", "http://x/2.png"}));
    // rfind with position 0 tests for a prefix: the picture address is absolute and lies under
    // this service's own base URL.
    EXPECT_EQ(detail["picture"].get<std::string>().rfind(demo().baseURL() + "/pic/", 0), 0u);
    // math refers to the list fetched before the marking, so it still holds the old count. 数学 is
    // expected at index 1 of the fresh list.
    EXPECT_EQ(get("/mapi/v1/wrong-info")["data"][1]["noReview"], math["noReview"].get<int>() - 1);
    // Another account does not see them; a question that is not one's own is refused.
    EXPECT_EQ(send("POST", "/v1/wrong-items/mark",
                   {{"questionId", "P-L8-数学-Q1"}, {"subject", "数学"}, {"master", "1"}})["code"],
              10007);
    EXPECT_EQ(send("DELETE", "/mapi/v1/wrong-info/note/" + id)["code"], 0);
    EXPECT_EQ(
        get("/v1/analysis/question", {{"paperId", "P-E3-数学"}, {"questionId", id}})["data"]["noteText"], "");
}

TEST_F(DemoAnalysisDataTest, NotesAreTakenOnAnyQuestionOfTheOwnExams) {
    signIn("13800000001");
    const json newest = get("/v1/analysis/list")["data"][0];
    const json items =
        get("/mapi/v1/analysis/items", {{"subject", "数学"}, {"examId", newest["examId"]}})["data"];
    auto right =
        std::find_if(items.begin(), items.end(), [](const json& q) { return !q["isWrong"].get<bool>(); });
    // Needed before the iterator is dereferenced; the newest 数学 paper must contain a question with
    // full points.
    ASSERT_NE(right, items.end());
    const std::string id = (*right)["questionId"], paperId = (*right)["paperId"];
    // An empty picture list is accepted, so a note may consist of text alone.
    EXPECT_EQ(send("POST", "/mapi/v1/wrong-info/note",
                   {{"questionId", id}, {"pictures", ""}, {"text", "全对"}})["code"],
              0);
    EXPECT_EQ(get("/v1/analysis/question", {{"paperId", paperId}, {"questionId", id}})["data"]["noteText"],
              "全对");
    // A question answered right stays out of the wrong book and cannot be marked there.
    EXPECT_EQ(send("POST", "/v1/wrong-items/mark",
                   {{"questionId", id}, {"subject", "数学"}, {"master", "1"}})["code"],
              10007);
    EXPECT_EQ(send("DELETE", "/mapi/v1/wrong-info/note/" + id)["code"], 0);
    EXPECT_EQ(get("/v1/analysis/question", {{"paperId", paperId}, {"questionId", id}})["data"]["noteText"],
              "");
    // Another student's question and an unknown one are still refused, for saving and for deleting.
    for (const std::string other : {"P-L8-数学-Q1", "nowhere"}) {
        EXPECT_EQ(send("POST", "/mapi/v1/wrong-info/note",
                       {{"questionId", other}, {"pictures", ""}, {"text", "x"}})["code"],
                  10007)
            << other;
        EXPECT_EQ(send("DELETE", "/mapi/v1/wrong-info/note/" + other)["code"], 10007) << other;
    }
}

TEST_F(DemoAnalysisDataTest, BindingCodesAndTheSchoolSwitch) {
    signIn("13800000002");
    // An account can sign in and still be refused data: this one gets code 11 from both endpoints,
    // the next one code 10 from the school settings.
    EXPECT_EQ(get("/mapi/v1/wrong-info")["code"], 11);
    EXPECT_EQ(get("/v1/analysis/list")["code"], 11);
    signIn("qm-2014020303");
    EXPECT_EQ(get("/v1/config/school")["code"], 10);

    signIn("13800000001");
    EXPECT_EQ(get("/v1/config/school")["data"]["classRank"], true);
    // A bare client without the session cookie: the switch takes the account from userId in the
    // body.
    httplib::Client client("127.0.0.1", demo().httpPort());
    auto result = client.Post("/__demo/school-config",
                              R"({"userId":"10001","classRank":false,"gradeAvg":false})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(json::parse(result->body)["code"], 0);
    // Read again through the signed-in session, which shows that the switch applies without a new
    // login. The two flags left out of the request come back true.
    json flags = get("/v1/config/school")["data"];
    EXPECT_EQ(flags,
              (json{{"classAvg", true}, {"classRank", false}, {"gradeAvg", false}, {"gradeRank", true}}));
    result = client.Post("/__demo/school-config", R"({"schoolId":"nowhere"})", "application/json");
    EXPECT_EQ(json::parse(result->body)["code"], 1);
}

}  // namespace
