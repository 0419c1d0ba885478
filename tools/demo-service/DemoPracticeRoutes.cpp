/*
 * Keeps a bank of practice problems, hands them out as practices, and takes and grades the
 * answers. Starting a practice links the subject's whole bank to it in practice_question; the
 * question and analysis calls read it back through problemsJSON; a submission passes
 * checkedSubmission before storeSubmission writes scores and levels. The seed uses the same
 * createPractice and storeSubmission as the requests, so seeded and live practices have the same
 * form. The state is in the database, where submit_status decides whether a practice still takes
 * answers. The seed creates the tables, so it has to run before the routes are used.
 */
#include "DemoPracticeRoutes.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoPasswords.h"
#include "DemoPictureRoutes.h"
#include "DemoRouter.h"
#include "DemoServer.h"

using json = nlohmann::json;

namespace {

// The tables are created without IF NOT EXISTS, so the script fails on a database that already has
// them. A subject is held in two ways: practice_weak stores its name, the other tables its code,
// and a query across them has to convert. With foreign keys enforced, deleting an account also
// removes its practices, and through them their problems and responses.
const char* const schema = R"SQL(
-- Problems to practise, per subject. question_json is the content without its analysis parts,
-- answer_json the content with them; right_letters the letters of a choice problem (NULL otherwise).
CREATE TABLE practice_bank (
    question_id    TEXT PRIMARY KEY,        -- digits
    subject        INTEGER NOT NULL,        -- subject code
    position       INTEGER NOT NULL,
    knowledge_id   TEXT NOT NULL,
    knowledge_name TEXT NOT NULL,
    difficulty     INTEGER NOT NULL,
    type           TEXT NOT NULL,
    question_json  TEXT NOT NULL,
    answer_json    TEXT NOT NULL,
    right_letters  TEXT
);
-- Self practices ('specific') and tutorings ('mentoring'); account_id NULL for the sample, readable by all.
CREATE TABLE practice (
    id             TEXT PRIMARY KEY,
    account_id     TEXT REFERENCES account(id) ON DELETE CASCADE,
    kind           TEXT NOT NULL CHECK (kind IN ('specific', 'mentoring')),
    subject        INTEGER NOT NULL,
    time           INTEGER NOT NULL,        -- ms since 1970
    content        TEXT NOT NULL,
    weak_count     INTEGER NOT NULL DEFAULT 0,
    submit_status  INTEGER NOT NULL DEFAULT 0,
    correct_status INTEGER NOT NULL DEFAULT 0,
    deadline       INTEGER,
    teacher_id     TEXT,
    teacher_name   TEXT,
    teacher_avatar TEXT
);
CREATE TABLE practice_question (
    practice_id  TEXT NOT NULL REFERENCES practice(id) ON DELETE CASCADE,
    position     INTEGER NOT NULL,
    question_id  TEXT NOT NULL REFERENCES practice_bank(question_id),
    level_before REAL NOT NULL,
    level_after  REAL NOT NULL,
    PRIMARY KEY (practice_id, position)
);
-- The submitted answer of each problem.
CREATE TABLE practice_response (
    practice_id  TEXT NOT NULL REFERENCES practice(id) ON DELETE CASCADE,
    question_id  TEXT NOT NULL,
    answers_json TEXT NOT NULL,
    score        REAL,
    start_time   INTEGER NOT NULL,
    duration     INTEGER NOT NULL,
    PRIMARY KEY (practice_id, question_id)
);
CREATE TABLE practice_weak (
    account_id   TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    subject      TEXT NOT NULL,             -- subject name
    knowledge_id TEXT NOT NULL,
    name         TEXT NOT NULL,
    level        REAL NOT NULL,
    chance       REAL NOT NULL,
    score        REAL NOT NULL,
    position     INTEGER NOT NULL
);
CREATE TABLE practice_package (
    account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    subject    INTEGER NOT NULL,
    position   INTEGER NOT NULL
);
)SQL";

// Code and name are two keys of one subject: requests and most tables use the code, while the
// knowledge points and practice_weak go by name. Problem ids are code × 1000 + 1 and up, so
// `problems` may be at most 1000 before ids run into the next subject's.
struct Subject {
    int code;
    const char* name;
    int problems;
};

// The problems of a subject go round the first three knowledge points of its exam papers.
const Subject subjects[] = {
    {2, "数学", DemoPracticeRoutes::openPracticeProblemCount},
    {3, "英语", 8},
    {4, "物理", 8},
    {5, "化学", 8},
};

// The remainder spreads the problems evenly: eight of them give the three points 3, 3 and 2
// problems. The subject needs at least three points in DemoAnalysisData. seedBank and
// createPractice both go through here, so the bank rows and the text of a practice name the same
// points.
const DemoAnalysisData::KnowledgePoint& knowledgeOf(const Subject& subject, int index) {
    return DemoAnalysisData::knowledgePoints(subject.name)[index % 3];
}

// Wall-clock time, because the value is stored and compared with deadlines, which a steady clock
// could not serve.
std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads a number whether the database hands it over as a real or as an integer. A missing column,
// a NULL or a text gives 0, so a caller that must tell NULL from 0 has to ask isNull first, as
// problemsJSON does for the answers.
double real(const DemoDatabase::Row& row, const std::string& column) {
    auto found = row.find(column);
    if (found == row.end()) return 0;
    if (auto value = std::get_if<double>(&found->second)) return *value;
    if (auto value = std::get_if<std::int64_t>(&found->second)) return static_cast<double>(*value);
    return 0;
}

// Content is a list of such items: "t" names the kind, "v" holds the text or, for a picture, its
// path.
json text(const std::string& value) {
    return {{"t", "text"}, {"v", value}};
}
// Width and height are in points; seedBank reads them back from the stored JSON to draw a picture
// of the fitting size. The path carries no host, because the service's base address is only put in
// front when an answer is built.
json picture(const std::string& type, const std::string& path, int width, int height) {
    return {{"t", type}, {"v", path}, {"w", width}, {"h", height}};
}
// The keys are the letters that a choice answer sends, so the right letters of a problem have to
// come from A to D.
json options(const std::string& topic) {
    return {{"A", json::array({text(topic + "的第一种说法")})},
            {"B", json::array({text(topic + "的第二种说法")})},
            {"C", json::array({text(topic + "的第三种说法")})},
            {"D", json::array({text(topic + "的第四种说法")})}};
}

// One problem of the bank: its content with and without the analysis parts.
struct BankProblem {
    std::string type;
    json content;  // with answers, solutions and explanations
    // One character per right option, such as "AC". Whether it reaches the database depends on the
    // type: seedBank stores NULL for the types graded without letters.
    std::string rightLetters;
};

// The stem pictures of the bank, in the service's picture store ("/pic/" + name).
std::string stemPicture(int subject, int number) {
    return "/pic/practice/" + std::to_string(subject) + "-" + std::to_string(number) + ".png";
}

// The subject and index alone fix the whole problem, so the seed gives the same bank each time.
// The remainder by 8 picks the shape, by 5 the difficulty and by 3 the knowledge point. Index 9 of
// subject 2, for instance, has shape 1 (several right options, "AC"), difficulty 5, the first
// knowledge point and the id 2010.
BankProblem bankProblem(const Subject& subject, int index) {
    const auto& point = knowledgeOf(subject, index);
    const std::string knowledge = point.name;
    const std::string topic = std::string(subject.name) + "·" + knowledge;
    const std::string head = "【" + topic + "】第" + std::to_string(index + 1) + "题：";
    const int number = index + 1;
    BankProblem problem;
    json description = json::array();
    json types, stems, answers, solutions, explanations;
    // One sub-question; the "options" key is left out altogether when there is nothing to choose
    // from.
    auto subStem = [&](const std::string& stem, bool withOptions) {
        json s = {{"stem", json::array({text(stem)})}};
        if (withOptions) s["options"] = options(topic);
        return s;
    };
    // The answer of one sub-question is a list of lists of items, so the letters sit two arrays
    // deep. The free answers below keep the same depth.
    auto letters = [](const std::string& value) { return json::array({json::array({text(value)})}); };
    // The choice problems of one sub-question: type, right letters, stem, and a picture kind (or none).
    struct Choice {
        const char* type;
        const char* letters;
        const char* stem;
        const char* picture;
        int width, height;
    };
    static const Choice choices[] = {{"单选题", "B", "观察下图，下列说法正确的是（ ）", "image", 300, 120},
                                     {"多选题", "AC", "下列说法中正确的有（ ）", nullptr, 0, 0},
                                     {"单项选择题", "D", "根据下表，选出正确的一项。", "table", 320, 80},
                                     {"双项选择题", "BD", "选出两项正确的说法。", nullptr, 0, 0}};
    const int shape = index % 8;
    // Shapes 0, 1, 5 and 6 are built from the table above; -1 leaves the problem to the switch
    // below, which handles 2, 3, 4 and 7.
    const int choiceAt = shape == 0 ? 0 : shape == 1 ? 1 : shape == 5 ? 2 : shape == 6 ? 3 : -1;
    if (choiceAt >= 0) {
        const Choice& choice = choices[choiceAt];
        problem.type = choice.type;
        problem.rightLetters = choice.letters;
        description = json::array({text(head + choice.stem)});
        if (choice.picture)
            description.push_back(
                picture(choice.picture, stemPicture(subject.code, number), choice.width, choice.height));
        // Braces around a single string make an array of one element in nlohmann::json, which the
        // loop over `types` further down relies on.
        types = {choice.type};
        stems = json::array({subStem("", true)});
        answers = json::array({letters(choice.letters)});
    }
    switch (shape) {
        case 2:
            problem.type = "解答题";
            // A braced list turns into a JSON object only when each element is a two-element array
            // that starts with a string. These elements are objects themselves, so the result is
            // an array.
            description = {text(head + "结合下图，写出完整的解答过程。"),
                           picture("image", stemPicture(subject.code, number), 600, 240)};
            types = {"解答题"};
            stems = json::array({subStem("（1）写出已知条件；（2）求出结果。", false)});
            answers = json::array({json::array({json::array({text("见解答")})})});
            break;
        case 3:
            problem.type = "填空题";
            description = json::array({text(head + "填空：结果为______。")});
            types = {"填空题"};
            stems = json::array({subStem("", false)});
            answers = json::array({json::array({json::array({text("2")})})});
            break;
        case 4:
            // This exact type text is what seedBank tests to store NULL as the right letters; the
            // two sub-questions have separate answers, which one string of letters could not
            // express.
            problem.type = "选择题";
            problem.rightLetters = "";  // composite: graded by the student
            description = json::array({text(head + "阅读材料，回答下面两个小题。")});
            types = {"单选题", "多选题"};
            stems = {subStem("（1）下列说法正确的是", true), subStem("（2）下列说法正确的有", true)};
            answers = {letters("A"), letters("BD")};
            break;
        case 7:
            problem.type = "解答题";
            description = {text(head + "如图所示，"),
                           picture("formula", stemPicture(subject.code, number), 400, 100)};
            types = {"填空题", "解答题"};
            stems = {subStem("（1）填出中间结果____；", false), subStem("（2）写出证明过程。", false)};
            answers = {json::array({json::array({text("1")})}), json::array({json::array({text("见解答")})})};
            break;
        default:  // the choice problems above
            break;
    }
    // The lists in "blocks" run in parallel, one entry per sub-question, so this loop follows the
    // number of types. A problem with two types gets two solutions and two explanations. The types
    // must be set before this point.
    for (std::size_t s = 0; s < types.size(); ++s) {
        solutions.push_back(json::array({text("解答：先分析" + knowledge + "的条件，再逐步求解。")}));
        explanations.push_back(json::array({text("解析：本题考查" + knowledge + "。")}));
    }
    // The id is a number here but text in the question_id column; checkedSubmission turns a
    // submitted number back into text to compare the two.
    problem.content = {
        {"description", description},
        {"type", problem.type},
        {"blocks",
         {{"types", types},
          {"stems", stems},
          {"answers", answers},
          {"solutions", solutions},
          {"explanations", explanations}}},
        {"knowledges",
         json::array(
             {{{"id", point.id}, {"name", knowledge}, {"score", point.score}, {"chance", point.chance}}})},
        {"refer_exampapers",
         json::array({{{"id", "RP-" + std::to_string(subject.code)},
                       {"region", "北京"},
                       {"year", "2016"},
                       {"name", std::string("2016年北京市高三") + subject.name + "模拟卷"}}})},
        {"comment", json::array({text("注意审题，" + knowledge + "是高频考点。")})},
        {"difficulty", index % 5 + 1},
        {"quality", 3},
        {"subject", subject.name},
        {"period", "高中"},
        {"id", subject.code * 1000 + number},
        {"refer_times", 12}};
    return problem;
}

// Works in two passes: first the rows of the bank, then the pictures which the stored descriptions
// name. Drawing from the stored rows means that a new picture item in bankProblem gets its file
// without a second list to maintain.
void seedBank(DemoDatabase& database) {
    for (const Subject& subject : subjects) {
        for (int index = 0; index < subject.problems; ++index) {
            BankProblem problem = bankProblem(subject, index);
            // A copy loses its answers, solutions, explanations and comment, while the full
            // content goes into answer_json. The keys stay with empty arrays, so both forms have
            // the same structure.
            json question = problem.content;
            question["blocks"]["answers"] = json::array();
            question["blocks"]["solutions"] = json::array();
            question["blocks"]["explanations"] = json::array();
            question["comment"] = json::array();
            // Choice problems are those of no other listed type. A new type with free answers has
            // to be added here, or it would be graded by comparing letters.
            const bool choice =
                problem.type != "解答题" && problem.type != "填空题" && problem.type != "选择题";
            database.execute(
                "INSERT INTO practice_bank (question_id, subject, position, knowledge_id, knowledge_name, "
                "difficulty, "
                "type, question_json, answer_json, right_letters) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {std::to_string(subject.code * 1000 + index + 1), std::int64_t{subject.code},
                 std::int64_t{index}, std::string(knowledgeOf(subject, index).id),
                 std::string(knowledgeOf(subject, index).name), std::int64_t{index % 5 + 1}, problem.type,
                 question.dump(), problem.content.dump(),
                 choice ? DemoDatabase::Value{problem.rightLetters} : DemoDatabase::Value{nullptr}});
        }
    }
    // Every picture item of the bank gets its picture, drawn at the screen's two pixels per point and framed:
    // the app tints a stem picture's white to the page's colour, and the frame shows where it ends.
    for (const auto& row : database.query("SELECT question_json FROM practice_bank")) {
        // The question form is enough, because the description is the same in both stored forms.
        const json content = json::parse(DemoDatabase::text(row, "question_json"));
        for (const auto& item : content["description"]) {
            const std::string path = item.value("v", "");
            // Text items have no picture, and only paths under /pic/practice/ belong to the bank's
            // own store.
            if (item.value("t", "") == "text" || path.rfind("/pic/practice/", 0) != 0) continue;
            // Drops "/pic/", since the picture table is keyed by the rest: "/pic/practice/2-1.png"
            // is stored as "practice/2-1.png".
            const std::string name = path.substr(5);
            // The disc is half as wide as the shorter side. An item of 300 × 120 points gets a
            // disc of 60 points on a picture of 600 × 240 pixels.
            DemoPictureRoutes::addPicture(
                database, name, "image/png",
                DemoPictureRoutes::png(item.value("w", 1), item.value("h", 1), {255, 255, 255, 255},
                                       {88, 189, 229, 255},
                                       std::min(item.value("w", 1), item.value("h", 1)) / 2, 2,
                                       DemoPictureRoutes::Color{214, 205, 203, 255}));
        }
    }
}

// Gives a pointer into the constant table, valid for the whole run, or nullptr for a code it does
// not hold. A code from a request must be checked for nullptr; the seed dereferences directly
// because its codes are in the table.
const Subject* subjectOfCode(std::int64_t code) {
    for (const Subject& subject : subjects) {
        if (subject.code == code) return &subject;
    }
    return nullptr;
}

// A new practice of the subject with every bank problem of it; the levels are the account's in the newest
// exam (2 where it does not examine the point); it counts the weak points it covers.
void createPractice(DemoDatabase& database, const std::string& id, const DemoDatabase::Value& accountId,
                    const std::string& kind, const Subject& subject, std::int64_t time,
                    const std::vector<DemoDatabase::Value>& teacher = {},
                    DemoDatabase::Value deadline = nullptr) {
    // The weak points among the problems' knowledge points, in the account's order.
    auto weak = database.query(
        "SELECT DISTINCT w.knowledge_id, w.name FROM practice_weak w "
        "JOIN practice_bank b ON b.knowledge_id = w.knowledge_id "
        "WHERE w.account_id = ? AND b.subject = ? ORDER BY w.position",
        {accountId, std::int64_t{subject.code}});
    // A self practice names the weak points it covers; a tutoring (or a practice without any) all of its
    // points.
    std::string names;
    // The sample has a NULL account, and "=" in SQL does not match NULL, so its weak list is empty
    // and the other branch names all three points. DISTINCT in the query matters because the join
    // yields a point once for each bank problem on it.
    if (kind == "specific" && !weak.empty()) {
        for (const auto& row : weak) names += (names.empty() ? "" : "、") + DemoDatabase::text(row, "name");
    } else {
        for (int k = 0; k < 3; ++k) names += std::string(k ? "、" : "") + knowledgeOf(subject, k).name;
    }
    // The practice row goes in first, because the practice_question rows below refer to it. A self
    // practice passes no teacher, which leaves the three teacher columns NULL.
    database.execute(
        "INSERT INTO practice (id, account_id, kind, subject, time, content, weak_count, deadline, "
        "teacher_id, "
        "teacher_name, teacher_avatar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, accountId, kind, std::int64_t{subject.code}, time, "本次练习针对" + names + "知识点",
         static_cast<std::int64_t>(weak.size()), deadline, teacher.size() > 0 ? teacher[0] : nullptr,
         teacher.size() > 1 ? teacher[1] : nullptr, teacher.size() > 2 ? teacher[2] : nullptr});
    auto bank = database.query(
        "SELECT question_id, knowledge_id FROM practice_bank WHERE subject = ? ORDER BY position",
        {std::int64_t{subject.code}});
    // Null when the value holds no text, as for the sample, which then starts at the default level
    // throughout.
    const auto* account = std::get_if<std::string>(&accountId);
    const auto levels =
        account ? DemoAnalysisData::levels(database, *account) : std::map<std::string, double>{};
    std::int64_t position = 0;
    for (const auto& row : bank) {
        const auto known = levels.find(DemoDatabase::text(row, "knowledge_id"));
        const double level = known != levels.end() ? known->second : 2.0;
        // Both levels start out equal; storeSubmission raises level_after later, so the difference
        // between the two shows the progress made by this practice.
        database.execute(
            "INSERT INTO practice_question (practice_id, position, question_id, level_before, level_after) "
            "VALUES "
            "(?, ?, ?, ?, ?)",
            {id, position++, DemoDatabase::text(row, "question_id"), level, level});
    }
}

// Whether a choice answer's letters are the right ones (the same letters in any order).
bool sameLetters(const std::string& chosen, const std::string& right) {
    // Multisets ignore the order but count repeats: "CA" matches "AC", while "AA" and "AAC" do
    // not. Half of the right letters earns nothing.
    return chosen.size() == right.size() && std::multiset<char>(chosen.begin(), chosen.end()) ==
                                                std::multiset<char>(right.begin(), right.end());
}

// Stores a checked submission, grades it and raises the levels of the points answered at least half right.
void storeSubmission(DemoDatabase& database, const std::string& practiceId, bool studentGrades,
                     const std::map<std::string, json>& byId) {
    // Every problem of the practice is read, and byId must have an entry for each, since at()
    // throws for an id it does not hold. checkedSubmission and seededSubmission both build such a
    // map. The function opens no transaction itself; respond wraps the call in one so that scores,
    // levels and status change together.
    auto rows = database.query(
        "SELECT q.question_id, b.right_letters, b.knowledge_id FROM practice_question q JOIN practice_bank b "
        "ON "
        "b.question_id = q.question_id WHERE q.practice_id = ? ORDER BY q.position",
        {practiceId});
    // Per knowledge point: the sum of the scores and the number of problems.
    std::map<std::string, std::pair<double, int>> byKnowledge;
    int right = 0;
    for (const auto& row : rows) {
        const std::string questionId = DemoDatabase::text(row, "question_id");
        const json& submission = byId.at(questionId);
        const json answers = submission.value("answers", json::array());
        double score = 0;
        // Right letters in the bank take precedence over the other ways of grading, so a choice
        // problem is marked by the service even in a tutoring, and a score sent along with it is
        // ignored.
        if (!DemoDatabase::isNull(row, "right_letters")) {
            std::string chosen;
            for (const auto& answer : answers)
                if (answer.value("type", "") == "choice") chosen += answer.value("value", "");
            score = sameLetters(chosen, DemoDatabase::text(row, "right_letters")) ? 1 : 0;
        } else if (studentGrades) {
            const json& given = submission["score"];
            const double value = given.is_number() ? given.get<double>() : 0;
            // The student can claim a whole or a half point; another number counts as 0.
            score = value == 1 || value == 0.5 ? value : 0;
        } else {
            score = -1;  // the teacher grades it
        }
        if (score == 1) ++right;
        auto& sum = byKnowledge[DemoDatabase::text(row, "knowledge_id")];
        // A score of -1 adds nothing to the sum, but its problem is still counted. Problems
        // waiting for the teacher thus hold a level back rather than lowering the sum.
        sum.first += score > 0 ? score : 0;
        sum.second += 1;
        database.execute(
            "INSERT OR REPLACE INTO practice_response (practice_id, question_id, answers_json, score, "
            "start_time, "
            "duration) VALUES (?, ?, ?, ?, ?, ?)",
            {practiceId, questionId, answers.dump(), score, submission.value("startTime", std::int64_t{0}),
             submission.value("duration", std::int64_t{0})});
    }
    for (const auto& [knowledgeId, sum] : byKnowledge) {
        // Doubling the sum compares it with half the count without a division. Scores of 1, 0.5
        // and 0 on three problems give 3 against 3, so the level rises; 0, 0.5 and 0.5 give 2
        // against 3, and it stays.
        if (sum.first * 2 < sum.second) continue;
        // The new level is computed from level_before, so running this again would not add up. The
        // SQL min caps it: 2 becomes 4, and 9 becomes 10. Only the rows of this practice change.
        database.execute(
            "UPDATE practice_question SET level_after = min(level_before + 2, 10) WHERE practice_id = ? AND "
            "question_id IN "
            "(SELECT question_id FROM practice_bank WHERE knowledge_id = ?)",
            {practiceId, knowledgeId});
    }
    // From here on respond refuses further answers, and start no longer counts the practice as
    // open.
    database.execute("UPDATE practice SET submit_status = 1 WHERE id = ?", {practiceId});
    (void)right;
}

// The practice of the id of the kind that the account may read; none otherwise.
std::optional<DemoDatabase::Row> readablePractice(DemoServer& server, const DemoRequest& request) {
    // The route lets only "specifics" and "mentorings" through, so anything but the first is a
    // tutoring. The kind is part of the query: a practice asked for under the wrong kind is not
    // found, just like one of another account.
    const std::string kind = request.matches.at(1) == "specifics" ? "specific" : "mentoring";
    return server.database().queryOne(
        "SELECT * FROM practice WHERE id = ? AND kind = ? AND (account_id IS NULL OR account_id = ?)",
        {request.matches.at(2), kind, request.accountId});
}

// Counts whole points only; half points and the -1 of a problem waiting for the teacher are left
// out. Without a submission there are no rows, and the count is 0.
std::int64_t rightCount(DemoDatabase& database, const std::string& practiceId) {
    auto row = database.queryOne(
        "SELECT count(*) AS n FROM practice_response WHERE practice_id = ? AND score = 1", {practiceId});
    return row ? DemoDatabase::integer(*row, "n") : 0;
}

// The summary that the lists and start share. The row has to come from a SELECT * on practice,
// because nearly all of its columns are read here, while the two counts are queried separately.
json practiceJSON(DemoDatabase& database, const DemoDatabase::Row& row) {
    const std::string id = DemoDatabase::text(row, "id");
    auto total = database.queryOne("SELECT count(*) AS n FROM practice_question WHERE practice_id = ?", {id});
    json practice = {{"practiceId", id},
                     {"time", DemoDatabase::integer(row, "time")},
                     {"subject", DemoDatabase::integer(row, "subject")},
                     {"content", DemoDatabase::text(row, "content")},
                     {"submitStatus", DemoDatabase::integer(row, "submit_status")},
                     {"correctStatus", DemoDatabase::integer(row, "correct_status")},
                     {"totalCount", total ? DemoDatabase::integer(*total, "n") : 0},
                     {"rightCount", rightCount(database, id)}};
    // The two kinds carry different fields: the number of weak points for a self practice, the
    // teacher and the deadline for a tutoring.
    if (DemoDatabase::text(row, "kind") == "specific") {
        practice["weakKnowledgeNumber"] = DemoDatabase::integer(row, "weak_count");
    } else {
        practice["teacherId"] = DemoDatabase::text(row, "teacher_id");
        practice["teacherName"] = DemoDatabase::text(row, "teacher_name");
        practice["teacherAvatar"] = DemoDatabase::text(row, "teacher_avatar");
        practice["deadline"] = DemoDatabase::integer(row, "deadline");
    }
    return practice;
}

// The problems (or analyses) of a practice, in order.
json problemsJSON(DemoServer& server, const std::string& practiceId, bool analyses, bool withObjs) {
    // The LEFT JOIN keeps problems without a response in the list. An inner join would return
    // nothing for a practice that has not been submitted.
    auto rows = server.database().query(
        "SELECT q.question_id, q.level_before, q.level_after, b.knowledge_id, b.knowledge_name, "
        "b.difficulty, b.type, "
        "b.question_json, b.answer_json, r.answers_json, r.score FROM practice_question q JOIN practice_bank "
        "b ON "
        "b.question_id = q.question_id LEFT JOIN practice_response r ON r.practice_id = q.practice_id AND "
        "r.question_id = q.question_id WHERE q.practice_id = ? ORDER BY q.position",
        {practiceId});
    json list = json::array();
    for (const auto& row : rows) {
        json problem = {{"knowledgeId", DemoDatabase::text(row, "knowledge_id")},
                        {"knowledgeName", DemoDatabase::text(row, "knowledge_name")},
                        {"questionId", DemoDatabase::text(row, "question_id")},
                        {"difficulty", DemoDatabase::integer(row, "difficulty")},
                        {"levelBefore", real(row, "level_before")},
                        {"levelAfter", real(row, "level_after")},
                        {"type", DemoDatabase::text(row, "type")}};
        // The question form goes out without answers; only the analysis form carries the
        // solutions, the score and the student's own answers.
        if (!analyses) {
            problem["questionObj"] = json::parse(DemoDatabase::text(row, "question_json"));
        } else {
            if (withObjs) problem["questionAnswerObj"] = json::parse(DemoDatabase::text(row, "answer_json"));
            // A response row marks the problem as answered, even when its answer list is empty.
            // Without one the score is JSON null rather than 0, so an unanswered problem differs
            // from a wrong one.
            const bool answered = !DemoDatabase::isNull(row, "answers_json");
            problem["score"] = answered ? json(real(row, "score")) : json(nullptr);
            problem["answers"] =
                answered ? json::parse(DemoDatabase::text(row, "answers_json")) : json::array();
        }
        list.push_back(std::move(problem));
    }
    // Stored contents hold only paths, so the current base address is added to the finished list,
    // right before it goes out.
    DemoAnalysisData::absolutePictures(list, server.baseURL());
    return list;
}

// The same answer serves a missing practice, one of another account and the sample when someone
// tries to submit it, so the reply does not tell these cases apart.
DemoResponse notFound() {
    return DemoResponse::envelope(DemoPracticeRoutes::notFoundCode, "练习不存在");
}

DemoResponse weakKnowledges(DemoServer& server, DemoRequest& request) {
    auto rows = server.database().query("SELECT * FROM practice_weak WHERE account_id = ? ORDER BY position",
                                        {request.accountId});
    json data = json::array();
    for (const auto& row : rows) {
        const std::string subject = DemoDatabase::text(row, "subject");
        // A new group starts whenever the subject differs from that of the previous row, so the
        // rows of one subject have to be adjacent in position order. If a subject came up again
        // later, it would get a second group.
        if (data.empty() || data.back()["subject"] != subject)
            data.push_back({{"subject", subject}, {"knowledges", json::array()}});
        data.back()["knowledges"].push_back({{"id", DemoDatabase::text(row, "knowledge_id")},
                                             {"name", DemoDatabase::text(row, "name")},
                                             {"level", real(row, "level")},
                                             {"chance", real(row, "chance")},
                                             {"score", real(row, "score")}});
    }
    return DemoResponse::success(data.dump());
}

DemoResponse packages(DemoServer& server, DemoRequest& request) {
    auto rows = server.database().query(
        "SELECT subject FROM practice_package WHERE account_id = ? ORDER BY position", {request.accountId});
    // Starts as an explicit array, so an account without packages gets [] and not null.
    json data = json::array();
    for (const auto& row : rows) data.push_back({{"subject", DemoDatabase::integer(row, "subject")}});
    return DemoResponse::success(data.dump());
}

DemoResponse list(DemoServer& server, DemoRequest& request, const std::string& kind) {
    // A refusal from DemoAnalysisData is passed on before a practice is read; start, problems and
    // respond begin in the same way.
    if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
    // The comparison with the account leaves out the sample, whose account_id is NULL; it can be
    // read by its id but does not appear in a list.
    auto rows =
        server.database().query("SELECT * FROM practice WHERE account_id = ? AND kind = ? ORDER BY time DESC",
                                {request.accountId, kind});
    json data = json::array();
    for (const auto& row : rows) data.push_back(practiceJSON(server.database(), row));
    DemoAnalysisData::absolutePictures(data, server.baseURL());  // the teachers' avatars
    return DemoResponse::success(data.dump());
}

DemoResponse start(DemoServer& server, DemoRequest& request) {
    if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
    const std::string code = request.paramOr("subject");
    // The length and digit tests come first, so stoll can neither throw nor overflow. "2" and "02"
    // both find subject 2, while an empty text, "x2" or "123" gives nullptr.
    const Subject* subject =
        code.size() <= 2 && !code.empty() && code.find_first_not_of("0123456789") == std::string::npos
            ? subjectOfCode(std::stoll(code))
            : nullptr;
    auto& database = server.database();
    // Weak points are stored by subject name, hence the name here and the code in the queries
    // below. An unknown subject and one without weak points get the same reply.
    if (!subject || !database.queryOne("SELECT 1 FROM practice_weak WHERE account_id = ? AND subject = ?",
                                       {request.accountId, std::string(subject->name)}))
        return DemoResponse::envelope(DemoPracticeRoutes::nothingToPractiseCode,
                                      "该科目暂无需要练习的知识点");
    // The lambda's return only ends the transaction's work, so a refusal is carried out of it in
    // this variable.
    std::optional<DemoResponse> refusal;
    std::string id;
    // The check for an open practice and the creation belong in one transaction: taken apart, two
    // requests could both find nothing open and each create a practice. Only self practices count
    // here, so an open tutoring does not stand in the way.
    database.transaction([&] {
        if (database.queryOne(
                "SELECT 1 FROM practice WHERE account_id = ? AND kind = 'specific' AND subject = ? AND "
                "submit_status = 0",
                {request.accountId, std::int64_t{subject->code}})) {
            refusal = DemoResponse::envelope(DemoPracticeRoutes::openPracticeCode,
                                             "该科目还有未完成的练习，请先完成");
            return;
        }
        // Twelve random bytes make an id of 24 hex digits.
        id = DemoPasswords::randomHex(12);
        createPractice(database, id, request.accountId, "specific", *subject, nowMilliseconds());
    });
    if (refusal) return *refusal;
    // Read back from the database, so the reply shows the stored defaults, such as both status
    // values of 0.
    auto row = database.queryOne("SELECT * FROM practice WHERE id = ?", {id});
    json data = practiceJSON(database, *row);
    data["questions"] = problemsJSON(server, id, false, false);
    return DemoResponse::success(data.dump());
}

DemoResponse problems(DemoServer& server, DemoRequest& request, bool analyses) {
    if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
    auto practice = readablePractice(server, request);
    if (!practice) return notFound();
    // Only an explicit "0" leaves out the bank contents, and only for analyses; the question form
    // includes them in any case.
    const bool withObjs = request.paramOr("withObjs", "1") != "0";
    return DemoResponse::success(
        problemsJSON(server, DemoDatabase::text(*practice, "id"), analyses, withObjs).dump());
}

// The submission's objects by problem id, when it names exactly the practice's problems; none otherwise.
std::optional<std::map<std::string, json>> checkedSubmission(DemoDatabase& database,
                                                             const std::string& practiceId,
                                                             const std::string& text) {
    // With exceptions switched off, text that is not JSON yields a discarded value, which is not
    // an array and so ends in the same refusal as a wrong structure.
    json submissions = json::parse(text, nullptr, false);
    if (!submissions.is_array()) return std::nullopt;
    std::set<std::string> expected;
    for (const auto& row :
         database.query("SELECT question_id FROM practice_question WHERE practice_id = ?", {practiceId}))
        expected.insert(DemoDatabase::text(row, "question_id"));
    std::map<std::string, json> byId;
    for (const auto& submission : submissions) {
        if (!submission.is_object() || !submission["id"].is_number_integer()) return std::nullopt;
        const std::string id = std::to_string(submission["id"].get<std::int64_t>());
        const json& answers = submission.value("answers", json::array());
        // Unknown ids and repeated ids are refused here. That is why comparing the sizes at the
        // end is enough to show that no problem is missing: with eight expected ids, eight
        // different known ones must be all of them.
        if (!expected.contains(id) || byId.contains(id) || !answers.is_array()) return std::nullopt;
        for (const auto& answer : answers) {
            if (!answer.is_object() || !answer["type"].is_string() || !answer["value"].is_string())
                return std::nullopt;
        }
        // Keeps the whole object, since storeSubmission also reads the score, the start time and
        // the duration from it.
        byId[id] = submission;
    }
    // A practice is submitted as a whole. A problem may have an empty answer list, but its object
    // has to be there.
    if (byId.size() != expected.size()) return std::nullopt;
    return byId;
}

DemoResponse respond(DemoServer& server, DemoRequest& request) {
    if (auto refusal = DemoAnalysisData::bindingRefusal(server, request)) return *refusal;
    auto practice = readablePractice(server, request);
    // The sample is read by everyone and answered by no one.
    if (!practice || DemoDatabase::isNull(*practice, "account_id")) return notFound();
    const std::string id = DemoDatabase::text(*practice, "id");
    const bool tutoring = DemoDatabase::text(*practice, "kind") == "mentoring";
    // Only tutorings have a deadline to meet. The comparison is strict, so a submission in the
    // very millisecond of the deadline still counts.
    if (tutoring && DemoDatabase::integer(*practice, "deadline") < nowMilliseconds())
        return DemoResponse::envelope(DemoPracticeRoutes::deadlineCode, "已经过了截止时间，不能再提交了");
    auto& database = server.database();
    // The structure is checked before the transaction, so a malformed submission is refused
    // without starting one.
    auto submission = checkedSubmission(database, id, request.paramOr("submissions"));
    if (!submission) return DemoResponse::envelope(DemoPracticeRoutes::badSubmissionCode, "提交的答案不完整");
    std::optional<DemoResponse> refusal;
    database.transaction([&] {
        // The status is read again inside the transaction, because the row fetched above may be
        // out of date by now. Of two submissions of the same practice, the second finds the status
        // 1 and is refused instead of overwriting the first.
        auto current = database.queryOne("SELECT submit_status FROM practice WHERE id = ?", {id});
        if (!current || DemoDatabase::integer(*current, "submit_status") != 0) {
            refusal = DemoResponse::envelope(DemoPracticeRoutes::submittedCode, "这份练习已经提交过了");
            return;
        }
        // Students grade their own free answers in a self practice; in a tutoring those problems
        // get -1 and wait for the teacher.
        storeSubmission(database, id, !tutoring, *submission);
    });
    if (refusal) return *refusal;
    return DemoResponse::success();
}

// A submission of every problem of a seeded practice: choices right on every other problem, free answers
// with the given grade.
std::map<std::string, json> seededSubmission(DemoDatabase& database, const std::string& practiceId,
                                             double freeScore) {
    std::map<std::string, json> byId;
    auto rows = database.query(
        "SELECT q.question_id, q.position, b.right_letters FROM practice_question q JOIN practice_bank b ON "
        "b.question_id = q.question_id WHERE q.practice_id = ? ORDER BY q.position",
        {practiceId});
    // Positions equal bank indexes, so the shapes are known. Eight problems with a free grade of
    // 0.5 score 1, 0, 0.5, 0.5, 0.5, 0, 1, 0.5: two right, and only the first knowledge point
    // reaches half. With a free grade of 1, six are right and all three points reach it.
    for (const auto& row : rows) {
        const std::int64_t position = DemoDatabase::integer(row, "position");
        json answers = json::array();
        if (!DemoDatabase::isNull(row, "right_letters")) {
            // No problem of the bank has "A" alone as its right letters, so this answer is wrong
            // at each odd position. Even positions repeat the right letters, one answer object per
            // letter.
            const std::string letters =
                position % 2 ? std::string("A") : DemoDatabase::text(row, "right_letters");
            for (char letter : letters)
                answers.push_back({{"type", "choice"}, {"value", std::string(1, letter)}});
        } else {
            answers.push_back({{"type", "text"}, {"value", "我的解答：先列条件，再计算。"}});
            answers.push_back(
                {{"type", "image"}, {"value", "/pic/practice/answer-" + std::to_string(position) + ".png"}});
        }
        // Problems start a minute apart and last 45 seconds plus one for each position. The score
        // is set on choice problems as well, where storeSubmission ignores it in favour of the
        // letters.
        byId[DemoDatabase::text(row, "question_id")] = {
            {"id", std::stoll(DemoDatabase::text(row, "question_id"))},
            {"startTime", 1487559600000 + position * 60000},
            {"duration", 45000 + position * 1000},
            {"score", freeScore},
            {"answers", answers}};
    }
    return byId;
}

}  // namespace

void DemoPracticeRoutes::add(DemoServer& server) {
    // The handlers keep only a reference to the server, so it has to outlive the router's use of
    // them.
    auto& router = server.router();
    router.add("GET", "/v1/practices/weak-knowledges",
               [&server](DemoRequest& request) { return weakKnowledges(server, request); });
    router.add("GET", "/v1/practices/package-status",
               [&server](DemoRequest& request) { return packages(server, request); });
    router.add("GET", "/v1/practices/specifics/list",
               [&server](DemoRequest& request) { return list(server, request, "specific"); });
    router.add("GET", "/v1/practices/mentorings/list",
               [&server](DemoRequest& request) { return list(server, request, "mentoring"); });
    router.add("POST", "/v1/practices/specifics",
               [&server](DemoRequest& request) { return start(server, request); });
    // readablePractice relies on the order of the groups: the first is the kind, the second the
    // practice id. The questions, analyses and response routes must keep it.
    router.add("GET", "/v1/practices/(specifics|mentorings)/([^/]+)/questions",
               [&server](DemoRequest& request) { return problems(server, request, false); });
    router.add("GET", "/v1/practices/(specifics|mentorings)/([^/]+)/analyses",
               [&server](DemoRequest& request) { return problems(server, request, true); });
    router.add(
        "POST", "/v1/practices/(specifics|mentorings)/([^/]+)/response",
        [&server](DemoRequest& request) { return respond(server, request); }, DemoRouter::Access::Session,
        1024u * 1024u);
}

// The order matters: createPractice reads the bank and the weak points, so both have to be filled
// before the first practice. The analysis_exam table must exist already, and so must the accounts
// that the new rows refer to, if foreign keys are enforced.
void DemoPracticeRoutes::seed(DemoDatabase& database) {
    database.executeScript(schema);
    seedBank(database);
    const std::string student = "10001";
    // The weak knowledge points of every student with exams, as their answers show them.
    for (const auto& row :
         database.query("SELECT DISTINCT account_id FROM analysis_exam ORDER BY account_id")) {
        const std::string account = DemoDatabase::text(row, "account_id");
        // The position starts anew for each account and keeps the order in which weakPoints
        // returns the points; weakKnowledges builds its subject groups from that order.
        std::int64_t position = 0;
        for (const auto& weak : DemoAnalysisData::weakPoints(database, account)) {
            database.execute(
                "INSERT INTO practice_weak (account_id, subject, knowledge_id, name, level, chance, score, "
                "position) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {account, weak.subject, std::string(weak.point.id), std::string(weak.point.name), weak.level,
                 weak.point.chance, weak.point.score, position++});
        }
    }
    std::int64_t position = 0;
    for (int code : {2, 3, 4, 5})
        database.execute("INSERT INTO practice_package (account_id, subject, position) VALUES (?, ?, ?)",
                         {student, std::int64_t{code}, position++});

    const Subject& math = *subjectOfCode(2);
    const Subject& physics = *subjectOfCode(4);
    const Subject& chemistry = *subjectOfCode(5);
    // Stays without a submission, so the student has an open self practice in this subject and
    // start refuses another one until it is answered.
    createPractice(database, openPracticeId, student, "specific", math, openPracticeTime);
    createPractice(database, gradedPracticeId, student, "specific", physics, gradedPracticeTime);
    // A free grade of 0.5 gives this practice a mix of right, half right and wrong problems.
    storeSubmission(database, gradedPracticeId, true, seededSubmission(database, gradedPracticeId, 0.5));
    database.execute("UPDATE practice SET correct_status = 1 WHERE id = ?", {std::string(gradedPracticeId)});
    // The order is fixed by createPractice: id, name, avatar. The avatar is a path, which gets the
    // base address when a list is answered.
    const std::vector<DemoDatabase::Value> teacher{std::string("T-1001"), std::string("赵老师"),
                                                   std::string("/pic/avatar/teacher-1001.png")};
    createPractice(database, newTutorId, student, "mentoring", math, newTutorTime, teacher, newTutorDeadline);
    createPractice(database, correctedTutorId, student, "mentoring", chemistry, correctedTutorTime, teacher,
                   std::int64_t{1485964800000});
    // Passing true takes the free grades from the seeded submission, although this is a tutoring.
    // With false, as respond passes for tutorings, these problems would be stored as -1, which
    // does not fit a corrected one.
    storeSubmission(database, correctedTutorId, true, seededSubmission(database, correctedTutorId, 1));
    database.execute("UPDATE practice SET correct_status = 1 WHERE id = ?", {std::string(correctedTutorId)});
    // The null account makes this the sample: readable by every account, found in no list, and
    // refused by respond. Its levels all start at 2, as there is no account whose exams could be
    // consulted.
    createPractice(database, samplePracticeId, nullptr, "specific", math, 1464700000000);
    storeSubmission(database, samplePracticeId, true, seededSubmission(database, samplePracticeId, 0.5));
}
