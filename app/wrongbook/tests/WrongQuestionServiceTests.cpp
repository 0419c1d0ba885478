// The wrong-question service against the demo service: subject refresh with its marks, question
// refresh, semester groups, marking and notes round trips, failures and hostile values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoAnalysisData.h"
#include "Log.h"
#include "UIColor.h"
#include "UIImage.h"
#include "ZBImageService.h"
#include "ZBWQExamInfoModel.h"
#include "ZBWQSubjectsModel.h"
#include "ZBWrongQuestionService.h"

namespace {

using Service = ZBWrongQuestionService;

// Checks what the wrong-question service writes to, and keeps in, the account database when the
// demo service answers, refuses or sends unexpected data. Some tests make whole requests through
// run, which collects the callbacks in an Outcome; others pass a Value straight to a store method,
// whose empty result means success. Either way the effect is read back from the tables or through
// the fetch methods. Subjects, exam infos and questions have a table each, and storing questions
// replaces those of one subject, so tests fill the store before they read it.
class WrongQuestionServiceTest : public AnalysisFixture {
protected:
    // Each call has an Outcome of its own, so a count of 1 speaks of this refresh alone, even when
    // a test refreshes several times.
    Outcome refreshSubjects() {
        Outcome outcome;
        run(outcome, [](Outcome& o) { Service::getSubjectsListSuccess(o.success(), o.failure()); });
        return outcome;
    }
    Outcome refreshQuestions(const std::string& subject) {
        Outcome outcome;
        run(outcome,
            [&](Outcome& o) { Service::getQuestionListWithSubjectName(subject, o.success(), o.failure()); });
        return outcome;
    }
    // A master of 1 marks the question as mastered and 0 takes the mark back. The subject is
    // fixed, so the unreviewed count that moves is that of 数学.
    Outcome mark(const std::string& questionId, int master) {
        Outcome outcome;
        run(outcome, [&](Outcome& o) {
            Service::graspQuestionWithQuestionId(questionId, "数学", master, o.success(), o.failure());
        });
        return outcome;
    }
    // Queries again on every call, so it shows the row as it is now and not as an earlier object
    // remembers it. It gives null when the subject isn't stored.
    static std::shared_ptr<ZBWQSubjectsModel> subject(const std::string& name) {
        auto rows = ZBWQSubjectsModel::excuteQueryWithCriteria("where subjectName = ?", {Value(name)});
        return rows.empty() ? nullptr : rows.front();
    }
    // Takes the first row with this id. Where one id is stored for two exams, it can't tell them
    // apart, and a test has to go by the row's own Id.
    static std::shared_ptr<ZBWQQuestionModel> question(const std::string& id) {
        auto rows = ZBWQQuestionModel::excuteQueryWithCriteria("where questionId = ?", {Value(id)});
        return rows.empty() ? nullptr : rows.front();
    }
};

TEST_F(WrongQuestionServiceTest, SubjectRefreshKeepsMarksWhileTheCountStays) {
    ASSERT_EQ(refreshSubjects().successes, 1);
    ASSERT_EQ(ZBWQSubjectsModel::count(), 5);
    auto math = subject("数学");
    ASSERT_TRUE(math);
    EXPECT_TRUE(math->showFlag());  // a first refresh marks every subject
    EXPECT_EQ(math->wrongNum(), Value(11));
    EXPECT_EQ(math->noReviewCount(), Value(10));
    EXPECT_EQ(ZBWQExamInfoModel::countWithCriteria("where subjectName = ?", {Value("数学")}), 2);

    // The subject was opened and a detail mode chosen; the same counts keep both.
    ASSERT_TRUE(math->updateProperty("showFlag", Value(false)));
    // 0 is a chosen mode and differs from null, which stands for no choice; the checks below
    // depend on that difference.
    ASSERT_TRUE(math->updateProperty("isPractice", Value(0)));
    // The same counts, 11 wrong and 10 unreviewed, are served again, so the stored flag and mode
    // have to be carried over into the refreshed subject.
    ASSERT_EQ(refreshSubjects().successes, 1);
    EXPECT_FALSE(subject("数学")->showFlag());
    EXPECT_EQ(subject("数学")->isPractice(), Value(0));

    // A changed count marks the subject again and forgets the mode.
    const Value changed =
        Value::array({Value{{"subject", "数学"},
                            {"noReview", 3},
                            {"semesterList", Value::array({Value{{"name", "a"}, {"wrongNum", 2}}})}},
                      Value{{"subject", "生物"}, {"semesterList", Value::emptyArray()}}});
    // The new data gives 数学 2 wrong questions instead of 11 and 3 unreviewed instead of 10.
    ASSERT_FALSE(Service::storeSubjects(&changed));
    EXPECT_TRUE(subject("数学")->showFlag());
    EXPECT_TRUE(subject("数学")->isPractice().isNull());
    // An empty semester list adds up to 0 wrong questions, while the unreviewed count, which this
    // subject doesn't send, stays null and isn't turned into 0.
    EXPECT_EQ(subject("生物")->wrongNum(), Value(0));
    EXPECT_TRUE(subject("生物")->noReviewCount().isNull());
    // The stored list is replaced as a whole: of the five subjects only the two in the new data
    // are left.
    EXPECT_EQ(ZBWQSubjectsModel::count(), 2);
}

TEST_F(WrongQuestionServiceTest, CodeOneEmptiesBothSubjectTablesOtherFailuresKeepThem) {
    ASSERT_EQ(refreshSubjects().successes, 1);
    // The HTTP failure comes first, while there are rows to keep; after the code 1 answer the
    // tables are empty and keeping them would prove nothing.
    failHTTP(Service::subjectsPath);
    EXPECT_EQ(refreshSubjects().failures, 1);
    EXPECT_EQ(ZBWQSubjectsModel::count(), 5);
    failEnvelope(Service::subjectsPath, 1);
    // Code 1 is still reported as a failure to the caller, although it changes the store.
    EXPECT_EQ(refreshSubjects().failures, 1);
    EXPECT_EQ(ZBWQSubjectsModel::count(), 0);
    EXPECT_EQ(ZBWQExamInfoModel::count(), 0);
}

TEST_F(WrongQuestionServiceTest, QuestionsGroupBySemesterNewestFirstAndTheBinHoldsTheMastered) {
    // With nothing stored the result is empty, not a list without groups; callers must test it
    // before reading.
    EXPECT_FALSE(Service::fetchQuestionListWithSubject("数学", false));
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    auto groups = Service::fetchQuestionListWithSubject("数学", false);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ(groups->front().front()->semesterName(), DemoAnalysisData::secondSemester);
    EXPECT_EQ(groups->back().front()->semesterName(), DemoAnalysisData::firstSemester);
    // Within a group, the served order: the newest exam first (its name comes with the rest of the row).
    auto first = groups->front().front();
    EXPECT_EQ(first->timestamp(), 1467680400);  // 2016-07-05T09:00:00.000+0800
    EXPECT_TRUE(first->pictureArr());
    EXPECT_EQ(first->subject(), "数学");
    // A list read leaves out the exam name. It stays unset until completeQuestion reads the rest
    // of the row into the same object.
    EXPECT_FALSE(first->examName());
    ASSERT_TRUE(Service::completeQuestion(*first));
    EXPECT_EQ(first->examName(), "2016年高一下学期期末考试");

    auto bin = Service::fetchRecycleQuestionsWithSubject("数学");
    ASSERT_TRUE(bin);
    ASSERT_EQ(bin->size(), 1u);
    EXPECT_TRUE(bin->front()->master());
    // No questions of 物理 were refreshed, so its bin has no result at all.
    EXPECT_FALSE(Service::fetchRecycleQuestionsWithSubject("物理"));

    // An empty list removes the subject's questions.
    const Value empty{{"questions", Value::emptyArray()}};
    ASSERT_FALSE(Service::storeQuestions(&empty, "数学"));
    EXPECT_FALSE(Service::fetchQuestionListWithSubject("数学", false));
}

TEST_F(WrongQuestionServiceTest, SemesterGroupsFollowTheNewestExamThenTheNameAndKeepTheServedOrder) {
    // Served interleaved and not by time; "乙" and "甲" share their newest exam, so the name decides (by
    // its bytes: "乙" first); a question without a semester forms its own group; mastered ones stay out.
    auto question = [](const char* id, Value semester, const char* time, int master) {
        return Value{{"questionId", id},
                     {"semesterName", std::move(semester)},
                     {"examTime", time},
                     {"master", master}};
    };
    // The newest exam decides a group's place, wherever it stands in the group: 甲 gets 2016-07-05
    // from a2, its second question. 乙 has the same time from b1 and goes first, as its UTF-8 bytes
    // begin with E4 and those of 甲 with E7. The group without a semester has only 2015-09-01 and
    // comes last.
    const Value answer{
        {"questions", Value::array({question("a1", "甲", "2016-03-01T09:00:00.000+0800", 0),
                                    question("b1", "乙", "2016-07-05T09:00:00.000+0800", 0),
                                    question("a2", "甲", "2016-07-05T09:00:00.000+0800", 0),
                                    question("c1", "丙", "2017-01-10T09:00:00.000+0800", 1),
                                    question("n1", Value(), "2015-09-01T09:00:00.000+0800", 0),
                                    question("b2", "乙", "2016-01-02T09:00:00.000+0800", 0),
                                    question("a3", "甲", "2015-01-01T09:00:00.000+0800", 0)})}};
    ASSERT_FALSE(Service::storeQuestions(&answer, "数学"));
    // Reduces the groups to their question ids, so one comparison covers the order of the groups
    // and the order inside them.
    auto ids = [](const std::vector<Service::QuestionList>& groups) {
        std::vector<std::vector<std::string>> result;
        for (const auto& group : groups) {
            result.emplace_back();
            for (const auto& q : group) result.back().push_back(q->questionId().value_or("?"));
        }
        return result;
    };
    auto groups = Service::fetchQuestionListWithSubject("数学", false);
    ASSERT_TRUE(groups);
    // Inside 甲 the served order stands: a1 comes before a2 although its exam is older.
    EXPECT_EQ(ids(*groups),
              (std::vector<std::vector<std::string>>{{"b1", "b2"}, {"a1", "a2", "a3"}, {"n1"}}));
    // The missing semester name stays missing and isn't replaced by an empty text.
    EXPECT_FALSE(groups->back().front()->semesterName());
    auto mastered = Service::fetchQuestionListWithSubject("数学", true);
    ASSERT_TRUE(mastered);
    // 丙 has the newest exam of all, yet it appears only here, because its one question is
    // mastered.
    EXPECT_EQ(ids(*mastered), (std::vector<std::vector<std::string>>{{"c1"}}));
}

// A list-read object can outlive the row it came from. The test lists a question, lets a refresh
// replace the rows, and then completes the old object from the new row.
TEST_F(WrongQuestionServiceTest, AListReadQuestionIsCompletedFromTheRowNamingItEvenAfterARefresh) {
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    auto listed = Service::fetchQuestionListWithSubject("数学", false)->front().front();
    ASSERT_TRUE(listed->isListRead());
    // Copied now, because completing the object later gives it the Id of the new row.
    const long long listedId = listed->Id();
    // A refresh writes every row of the subject again, under new ids.
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    const auto whole = question(listed->questionId().value_or(""));
    // Makes sure that the refresh did change the row ids; otherwise a lookup by the old Id would
    // pass as well.
    ASSERT_NE(whole->Id(), listedId);
    ASSERT_TRUE(Service::completeQuestion(*listed));
    EXPECT_FALSE(listed->isListRead());
    EXPECT_EQ(listed->Id(), whole->Id());
    // Comparing the whole JSON shows that every field it carries was read from the new row, not
    // only the Id.
    EXPECT_EQ(Value(listed->toJson()), Value(whole->toJson()));
    // A whole record is left as it is: what the pager changed in it stays.
    listed->setNoteText(std::string("只在这里"));
    // True is also the answer for a record that is already whole. A second read would overwrite
    // the note text set just above.
    EXPECT_TRUE(Service::completeQuestion(*listed));
    EXPECT_EQ(listed->noteText(), "只在这里");

    // Gone from the store: nothing to read, and the record stays a list read.
    auto gone = Service::fetchQuestionListWithSubject("数学", false)->front().front();
    // The list is read before this store removes the rows, so the object exists while its question
    // doesn't.
    const Value empty{{"questions", Value::emptyArray()}};
    ASSERT_FALSE(Service::storeQuestions(&empty, "数学"));
    EXPECT_FALSE(Service::completeQuestion(*gone));
    EXPECT_TRUE(gone->isListRead());
}

// The question id q1 is stored twice within one semester, so the id alone doesn't name a row. Each
// listed question must be filled from the row it was read from.
TEST_F(WrongQuestionServiceTest, OneQuestionIdInTwoExamsOfASemesterCompletesFromEachOwnRow) {
    auto question = [](const char* exam, const char* time) {
        return Value{{"questionId", "q1"}, {"semesterName", "甲"}, {"examName", exam}, {"examTime", time}};
    };
    const Value answer{{"questions", Value::array({question("期中", "2016-03-01T09:00:00.000+0800"),
                                                   question("期末", "2016-07-05T09:00:00.000+0800")})}};
    ASSERT_FALSE(Service::storeQuestions(&answer, "数学"));
    auto groups = Service::fetchQuestionListWithSubject("数学", false);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->front().size(), 2u);
    for (const auto& listed : groups->front()) {
        ASSERT_TRUE(Service::completeQuestion(*listed));
        // The expected name is looked up by the Id that the completed object now has.
        EXPECT_EQ(listed->examName(), ZBWQQuestionModel::objectWithId(listed->Id())->examName());
    }
    // Needed beside the check in the loop: if both objects had been filled from one row, each
    // would still agree with that row.
    EXPECT_NE(groups->front()[0]->examName(), groups->front()[1]->examName());
}

// The unreviewed count of 数学 goes from 10 to 9 with the mark, stays at 9 when the mark is
// repeated, and returns to 10 when it is taken back.
TEST_F(WrongQuestionServiceTest, MarkingSetsTheSentValueAndMovesTheCountOnlyOnAChange) {
    ASSERT_EQ(refreshSubjects().successes, 1);
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    const std::string id = DemoAnalysisData::notedQuestionId;
    // The question has to start unmastered, or the first mark would be no change and the count
    // would stay.
    ASSERT_FALSE(question(id)->master());
    ASSERT_EQ(mark(id, 1).successes, 1);
    EXPECT_TRUE(question(id)->master());
    EXPECT_EQ(subject("数学")->noReviewCount(), Value(9));
    ASSERT_EQ(mark(id, 1).successes, 1);  // sent again: no change
    EXPECT_TRUE(question(id)->master());
    EXPECT_EQ(subject("数学")->noReviewCount(), Value(9));

    // The mark is the account's: a fresh refresh serves it, and the subject counts follow.
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    EXPECT_TRUE(question(id)->master());
    ASSERT_EQ(refreshSubjects().successes, 1);
    EXPECT_EQ(subject("数学")->noReviewCount(), Value(9));

    ASSERT_EQ(mark(id, 0).successes, 1);
    EXPECT_FALSE(question(id)->master());
    EXPECT_EQ(subject("数学")->noReviewCount(), Value(10));

    // Never below 0.
    ASSERT_TRUE(subject("数学")->updateProperty("noReviewCount", Value(0)));
    // Calls the store step directly, without a request. The question is unmastered at this point,
    // so the mark is a real change that would take the count from 0 to -1 without the lower limit.
    ASSERT_FALSE(Service::storeMark(id, "数学", 1));
    EXPECT_EQ(subject("数学")->noReviewCount(), Value(0));
    // A question that is not stored writes nothing and succeeds.
    EXPECT_FALSE(Service::storeMark("nothing", "数学", 1));
}

TEST_F(WrongQuestionServiceTest, NotesRoundTripThroughWrongItems) {
    const std::string id = "P-E2-数学-Q19";
    Outcome posted;
    run(posted, [&](Outcome& o) {
        Service::postNoteWithQuestionId(id, {}, "先画图再列式", o.success(), o.failure());
    });
    ASSERT_EQ(posted.successes, 1);
    std::string body;
    // The loop keeps the last match, so the body belongs to the newest note request.
    for (const auto& request : demo().requests())
        if (request.method == "POST" && request.path == Service::notePath) body = request.body;
    EXPECT_NE(body.find("pictures=&"), std::string::npos) << body;  // no pictures: an empty text

    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    ASSERT_TRUE(question(id));
    EXPECT_EQ(question(id)->noteText(), "先画图再列式");
    // No pictures come back as an empty list, which differs from the empty result for a text that
    // is no list.
    EXPECT_EQ(question(id)->notePicsArr(), std::vector<std::string>{});

    Outcome deleted;
    run(deleted, [&](Outcome& o) { Service::deleteNoteWithQuestionId(id, o.success(), o.failure()); });
    ASSERT_EQ(deleted.successes, 1);
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    // After the deletion the refreshed note is an empty text, not a missing value.
    EXPECT_EQ(question(id)->noteText(), "");
    // Someone else's question is refused.
    Outcome refused;
    run(refused,
        [](Outcome& o) { Service::deleteNoteWithQuestionId("P-L8-数学-Q1", o.success(), o.failure()); });
    EXPECT_EQ(refused.failures, 1);
}

TEST_F(WrongQuestionServiceTest, ANoteWithAPhotoUploadsItAndStoresItsAddress) {
    const std::string id = "P-E2-数学-Q19";
    const std::string photo = "assets-library://asset/asset.JPG?id=1&ext=JPG";
    // The test's library holds one picture under its address and notes the addresses asked for, so
    // the test can see what was looked up.
    auto library = std::make_shared<PhotoLibrary>();
    library->photos[photo] = UIImage::imageWithColor(UIColor::colorWithRGB(200, 10, 10), CGSize{20, 20});
    ZBImageService::setPlatform(library);
    Outcome posted;
    run(posted,
        [&](Outcome& o) { Service::postNoteWithQuestionId(id, {photo}, "看图", o.success(), o.failure()); });
    // Set back before the first assertion: a failing ASSERT leaves the test at once, and the
    // shared platform would stay in place for later tests.
    ZBImageService::setPlatform(nullptr);
    ASSERT_EQ(posted.successes, 1);
    // The photo is looked up exactly once, under the address given in the note.
    EXPECT_EQ(library->looked, std::vector<std::string>{photo});
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    ASSERT_TRUE(question(id));
    EXPECT_EQ(question(id)->noteText(), "看图");
    // The stored note names the uploaded picture on the demo's own host, not the library address.
    const auto pictures = question(id)->notePicsArr();
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->size(), 1u);
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // address begins with the demo's base URL.
    EXPECT_EQ(pictures->front().rfind(demo().baseURL(), 0), 0u) << pictures->front();

    // A photo that is gone posts nothing and keeps the stored note.
    Outcome missing;
    // The same library again, but it holds no photo with id 9, so the upload has no picture to
    // send.
    ZBImageService::setPlatform(library);
    run(missing, [&](Outcome& o) {
        Service::postNoteWithQuestionId(id, {"assets-library://asset/asset.JPG?id=9&ext=JPG"}, "另一条",
                                        o.success(), o.failure());
    });
    ZBImageService::setPlatform(nullptr);
    EXPECT_EQ(missing.failures, 1);
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    EXPECT_EQ(question(id)->noteText(), "看图");
    // Compared with the list read after the first note: both the text and the uploaded address
    // must have survived the failed one.
    EXPECT_EQ(question(id)->notePicsArr(), pictures);
}

// Characters that would split or end the path are encoded, so the slash in a/b becomes %2F and the
// id stays one segment. A percent sign becomes %25, so that it isn't read as the start of an
// escape. The two dots are encoded too, since as they are they mean the parent segment.
TEST(WrongQuestionNotePath, TheIdIsOnePercentEncodedSegment) {
    struct Case {
        std::string id, path;
    } cases[] = {
        {"P-E3-Q1", "/mapi/v1/wrong-info/note/P-E3-Q1"}, {"a/b", "/mapi/v1/wrong-info/note/a%2Fb"},
        {"..", "/mapi/v1/wrong-info/note/%2E%2E"},       {"x?y#z", "/mapi/v1/wrong-info/note/x%3Fy%23z"},
        {"100%", "/mapi/v1/wrong-info/note/100%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(Service::notePathForQuestionId(c.id), c.path);
}

TEST_F(WrongQuestionServiceTest, WrongKindsAndFailedWritesKeepTheStoredQuestions) {
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    const long stored = ZBWQQuestionModel::count();
    // Three wrong shapes: a list where a dictionary belongs, a text where the question list
    // belongs, and a list whose element is a number. Each is an error for questions and for
    // subjects alike.
    const Value wrongKinds[] = {Value::array({1}), Value{{"questions", "none"}},
                                Value{{"questions", Value::array({2})}}};
    for (const Value& data : wrongKinds) {
        EXPECT_TRUE(Service::storeQuestions(&data, "数学"));
        EXPECT_TRUE(Service::storeSubjects(&data));
    }
    EXPECT_EQ(ZBWQQuestionModel::count(), stored);
    const Value missing{{"other", 1}};
    // A missing key is no error and leaves the rows alone, unlike an empty list under the key,
    // which removes the subject's questions.
    EXPECT_FALSE(Service::storeQuestions(&missing, "数学"));
    EXPECT_EQ(ZBWQQuestionModel::count(), stored);

    // The trigger refuses only rows whose id begins with P-E1-, so a refresh can fail partway
    // through its inserts. ABORT takes back just the failing statement; the unchanged count
    // therefore needs the store to undo its earlier deletes and inserts as well.
    ASSERT_TRUE(ZBWQQuestionModel::excuteUpdateWithSql(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON ZBWQQuestionModel WHEN NEW.questionId LIKE 'P-E1-%' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(refreshQuestions("数学").failures, 1);
    EXPECT_EQ(ZBWQQuestionModel::count(), stored);
    failMalformed(Service::questionsPath);
    EXPECT_EQ(refreshQuestions("语文").failures, 1);
}

// A store that cannot be written, as in a read-only container or on a full disk: each write fails as a
// storage failure rather than the server's, the log names the database's own reason, and not one stored
// row changes.
TEST_F(WrongQuestionServiceTest, AStoreThatCannotBeWrittenFailsAsStorageAndKeepsEveryRow) {
    ASSERT_EQ(refreshSubjects().successes, 1);
    ASSERT_EQ(refreshQuestions("数学").successes, 1);
    const std::string id = DemoAnalysisData::notedQuestionId;
    // The mark has to be a real change, because a repeated one may leave nothing to write and so
    // nothing to refuse.
    ASSERT_FALSE(question(id)->master());
    // Takes every column of the three tables in Id order. A refresh writes rows under new ids, so
    // even equal data written again would show up as a difference.
    auto storedBook = [] {
        std::vector<ValueDictionary> rows;
        for (const char* table : {"ZBWQSubjectsModel", "ZBWQExamInfoModel", "ZBWQQuestionModel"}) {
            // One model class can read all three tables, because the SQL is passed through as it
            // is and the tables share the database.
            auto some =
                ZBWQSubjectsModel::excuteQueryWithSql(std::string("select * from ") + table + " order by Id");
            rows.insert(rows.end(), some.begin(), some.end());
        }
        return rows;
    };
    const auto before = storedBook();
    ASSERT_FALSE(before.empty());

    // More than the file holds now, so that a file that may not grow cannot take it.
    ValueArray semesters, questions;
    // Sixty semester names of over 2000 characters make more than 120,000, and sixty of 4000 for
    // the questions make 240,000.
    for (int i = 0; i < 60; ++i) {
        semesters.push_back(Value{{"name", std::string(2000, 's') + std::to_string(i)}, {"wrongNum", 1}});
        questions.push_back(
            Value{{"questionId", "big-" + std::to_string(i)}, {"semesterName", std::string(4000, 'q')}});
    }
    const Value bigSubjects = Value::array({Value{{"subject", "数学"}, {"semesterList", Value(semesters)}}});
    const Value bigQuestions{{"questions", Value(questions)}};

    auto pragma = [](const std::string& sql) {
        // A failing ASSERT inside the lambda leaves only the lambda. The failure is recorded, but
        // the test goes on.
        ZBWQSubjectsModel::inDatabase([&](SQLiteDatabase& db) { ASSERT_TRUE(db.executeUpdate(sql)) << sql; });
    };
    // query_only refuses every change as a read-only file does; a page limit at the file's size, with no
    // free page left in it, refuses growth as a full disk does.
    auto readOnly = [&] { pragma("pragma query_only = 1"); };
    auto full = [&] {
        // The vacuum must come before the pages are counted: it gives free pages back, so the
        // count covers pages in use and the limit leaves no room to reuse.
        pragma("vacuum");
        long pages = 0;
        ZBWQSubjectsModel::inDatabase([&](SQLiteDatabase& db) {
            auto result = db.executeQuery("pragma page_count");
            if (result && result->next())
                pages = static_cast<long>(result->valueForColumnIndex(0).longLongValue());
        });
        // Guards the limit set next; a count of 0 would mean that the page count wasn't read.
        ASSERT_GT(pages, 0);
        pragma("pragma max_page_count = " + std::to_string(pages));
    };
    // Lifts both limits, whichever was set. They belong to the open connection and would otherwise
    // last into the next case.
    auto writable = [&] {
        pragma("pragma query_only = 0");
        pragma("pragma max_page_count = 1073741823");
    };
    using Write = std::function<std::optional<ZBNetWorkError>()>;
    // Requests and direct stores are brought to one form, a call that returns the error if there
    // was one, so the loop can treat them alike.
    const Write subjectRefresh = [&] { return refreshSubjects().error; };
    const Write questionRefresh = [&] { return refreshQuestions("数学").error; };
    const Write marking = [&] { return mark(id, 1).error; };
    const Write bigSubjectStore = [&] { return Service::storeSubjects(&bigSubjects); };
    const Write bigQuestionStore = [&] { return Service::storeQuestions(&bigQuestions, "数学"); };
    struct Case {
        const char* name;
        std::function<void()> refuse;
        // Only a reference: the named functions above must live as long as the cases, and they do,
        // being locals of the same test.
        const Write& write;
        const char* reason;
    };
    // The read-only cases can use ordinary data, as any change is refused. The full cases need the
    // large values, because rewriting data of the same size could fit into pages freed by the
    // deletes.
    const Case cases[] = {
        {"read-only, subject refresh", readOnly, subjectRefresh, "attempt to write a readonly database"},
        {"read-only, question refresh", readOnly, questionRefresh, "attempt to write a readonly database"},
        {"read-only, mark", readOnly, marking, "attempt to write a readonly database"},
        {"full, subjects", full, bigSubjectStore, "database or disk is full"},
        {"full, questions", full, bigQuestionStore, "database or disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log lines may arrive from a thread other than the test's, so the list is locked while it
        // grows.
        std::mutex mutex;
        std::vector<std::string> errors;
        Log::setCapture([&](LogLevel level, const std::string& line) {
            std::lock_guard lock(mutex);
            if (level >= LogLevel::Error) errors.push_back(line);
        });
        c.refuse();
        const auto error = c.write();
        // The store is made writable and the capture removed before the first assertion. A failing
        // ASSERT would otherwise leave the limits set and the capture pointing at locals that are
        // gone.
        writable();
        Log::setCapture(nullptr);

        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isStorageFailure());
        EXPECT_EQ(error->localizedDescription(), ZBNetWorkError::storageFailureText);
        EXPECT_NE(error->error().localizedFailureReason().find(c.reason), std::string::npos)
            << error->error().localizedFailureReason();
        // Exactly one error line names the database's reason: none would hide the cause, and two
        // would report one failure twice.
        EXPECT_EQ(
            std::count_if(errors.begin(), errors.end(),
                          [&](const std::string& line) { return line.find(c.reason) != std::string::npos; }),
            1);
        EXPECT_EQ(storedBook(), before);
    }
    // Writable again, the same writes go through.
    EXPECT_EQ(mark(id, 1).successes, 1);
    EXPECT_TRUE(question(id)->master());
}

TEST_F(WrongQuestionServiceTest, HostileNamesAreMatchedLiterally) {
    // Each name has characters with a meaning elsewhere: quotes end an SQL text, the percent sign
    // is a wildcard in LIKE, the question mark is a placeholder, and slashes and dots shape paths.
    const std::string hostile[] = {"x' or '1'='1", "100%", "a?b", "../..", "a/b", "\"q\""};
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        const Value data{
            {"questions",
             Value::array({Value{
                 {"questionId", name}, {"semesterName", name}, {"examName", name}, {"master", true}}})}};
        ASSERT_FALSE(Service::storeQuestions(&data, name));
        // The same question is also stored under a neighbouring subject. If names were matched as
        // patterns, \"100%\" would take in \"100%2\" too, and the checks on the neighbour would
        // fail.
        ASSERT_FALSE(Service::storeQuestions(&data, name + "2"));
        auto groups = Service::fetchQuestionListWithSubject(name, true);
        ASSERT_TRUE(groups);
        EXPECT_EQ(groups->front().front()->semesterName(), name);
        ASSERT_TRUE(Service::fetchRecycleQuestionsWithSubject(name));
        // Taking the mark back empties the bin of this subject only; the neighbour's copy has the
        // same question id and must stay in its own bin.
        ASSERT_FALSE(Service::storeMark(name, name, 0));
        EXPECT_FALSE(Service::fetchRecycleQuestionsWithSubject(name));
        EXPECT_TRUE(Service::fetchRecycleQuestionsWithSubject(name + "2"));
        const Value none{{"questions", Value::emptyArray()}};
        // The empty list removes this subject's questions, and the neighbour's mastered question
        // has to remain.
        ASSERT_FALSE(Service::storeQuestions(&none, name));
        EXPECT_FALSE(Service::fetchQuestionListWithSubject(name, false));
        EXPECT_TRUE(Service::fetchQuestionListWithSubject(name + "2", true));
    }
}

TEST(WrongQuestionRecord, ExamTimeAndJSONViews) {
    // 09:00 at +0800 is 01:00 GMT, which gives 1467680400. A time without the T, the milliseconds
    // and the zone isn't read and gives 0, as a missing one does.
    EXPECT_EQ(ZBWQQuestionModel::timestampOfExamTime("2016-07-05T09:00:00.000+0800"), 1467680400);
    EXPECT_EQ(ZBWQQuestionModel::timestampOfExamTime("2016-07-05 09:00:00"), 0);
    EXPECT_EQ(ZBWQQuestionModel::timestampOfExamTime(std::nullopt), 0);
    // Missing, empty, broken and non-list texts all give no list, whereas \"[]\" gives a list with
    // nothing in it. Elements that aren't texts are dropped, so the 2 between u1 and u2
    // disappears.
    struct Case {
        std::optional<std::string> text;
        std::optional<std::vector<std::string>> list;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"[", std::nullopt},
        {"\"u\"", std::nullopt},
        {"{\"a\":1}", std::nullopt},
        {"[]", std::vector<std::string>{}},
        {R"(["u1",2,"u2"])", std::vector<std::string>{"u1", "u2"}},
    };
    for (const auto& c : cases) {
        ZBWQQuestionModel q;
        q.setPictureArrString(c.text);
        q.setNotePicsArrString(c.text);
        EXPECT_EQ(q.pictureArr(), c.list) << c.text.value_or("NULL");
        EXPECT_EQ(q.notePicsArr(), c.list);
    }
    ZBWQQuestionModel q;
    q.setXbAnswerArrString(R"([["a"],"b",["c","d"]])");
    // The outer list drops what isn't a list itself: \"b\" is left out and the third entry moves
    // up to second place, so positions don't match the stored text.
    EXPECT_EQ(q.xbAnswerArr(), (std::vector<std::vector<std::string>>{{"a"}, {"c", "d"}}));
}

}  // namespace
