// The question analysis service against the demo service: refreshes, scoped replaces, details, the
// statistics summary, failures that keep the stored rows, and hostile values through the reads.
#include <gtest/gtest.h>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoAnalysisData.h"
#include "ZBQASubjectsModel.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBSubjectScoreModel.h"
#include "ZBWrongQuestionService.h"

namespace {

using Service = ZBQuestionAnalysisService;

// Outcome counts the callbacks a call made, so a test asserts on exactly one success or one
// failure. What was stored is then read back through the service's fetch functions rather than
// taken from the answer itself.
class QuestionAnalysisServiceTest : public AnalysisFixture {
protected:
    // This returns void because gtest's ASSERT macros leave the function with a bare return. A
    // failed assertion here ends only the helper: the calling test goes on with whatever the store
    // holds.
    void refreshExams() {
        Outcome outcome;
        run(outcome, [](Outcome& o) { Service::getAnalysisListSuccess(o.success(), o.failure()); });
        ASSERT_EQ(outcome.successes, 1);
    }
    // The outcome goes back to the caller instead of being asserted here, since the failure and
    // rollback tests expect this refresh to fail.
    Outcome refreshQuestions(const std::string& subject, const std::string& examId) {
        Outcome outcome;
        run(outcome, [&](Outcome& o) {
            Service::getQuestionListWithSubject(subject, examId, o.success(), o.failure());
        });
        return outcome;
    }
    // A question without an id appears as an empty string, so it shows up as a mismatch in a list
    // comparison instead of throwing.
    static std::vector<std::string> ids(const Service::QuestionList& questions) {
        std::vector<std::string> result;
        for (const auto& q : questions) result.push_back(q->questionId().value_or(""));
        return result;
    }
};

// The note goes out through the wrong-question service and comes back through this one, so the two
// must agree on the question id. The id is the paper id with the question's number added:
// "P-E2-数学" and "-Q19".
TEST_F(QuestionAnalysisServiceTest, ANoteWrittenOnTheWrongItemShowsInTheQuestionDetail) {
    const std::string id = "P-E2-数学-Q19";
    Outcome posted;
    run(posted, [&](Outcome& o) {
        ZBWrongQuestionService::postNoteWithQuestionId(id, {}, "先画图再列式", o.success(), o.failure());
    });
    ASSERT_EQ(posted.successes, 1);
    // The list has to be refreshed before the detail, because a detail only fills a row that is
    // already stored. Without this step the read below would find nothing.
    ASSERT_EQ(refreshQuestions("数学", "E2").successes, 1);
    Outcome detailed;
    run(detailed, [&](Outcome& o) {
        Service::getQuestionDetailInfoWithPaperId("P-E2-数学", id, o.success(), o.failure());
    });
    ASSERT_EQ(detailed.successes, 1);
    auto question = Service::fetchQuestionDetailInfoFromDBWithPaperId("P-E2-数学", id);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->noteText(), "先画图再列式");
}

TEST_F(QuestionAnalysisServiceTest, ExamListIsStoredLastWrittenFirstWithPapersInServedOrder) {
    // With nothing stored the read gives no value rather than an empty list, so a caller must test
    // the result before using it.
    EXPECT_FALSE(Service::fetchExamInfosFromDB());
    refreshExams();
    auto exams = Service::fetchExamInfosFromDB();
    ASSERT_TRUE(exams);
    ASSERT_EQ(exams->size(), 3u);
    EXPECT_EQ(exams->front()->examId(), "E1");  // served newest first, so the oldest was written last
    EXPECT_EQ(exams->back()->examId(), "E3");
    EXPECT_EQ(exams->back()->time(), "2016-07-05 09:00:00");
    // The size is asserted, not merely expected, because the next line indexes into the papers.
    ASSERT_EQ(exams->back()->subjectsArray().size(), 5u);
    const auto& paper = exams->back()->subjectsArray()[1];
    EXPECT_EQ(paper->subjectName(), "数学");  // from the server's "subject"
    EXPECT_EQ(paper->paperId(), "P-E3-数学");
    EXPECT_EQ(paper->reportType(), 1);  // from "visible"
    EXPECT_EQ(paper->examId(), "E3");
    EXPECT_EQ(paper->realScore(), Value(142));
}

// Three scopes are stored that overlap in pairs: two share the subject, two share the exam. A
// delete or a read that matched on only one of the two would lose or mix rows here.
TEST_F(QuestionAnalysisServiceTest, QuestionListReplacesOnlyItsSubjectAndExam) {
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    ASSERT_EQ(refreshQuestions("语文", "E3").successes, 1);
    ASSERT_EQ(refreshQuestions("数学", "E2").successes, 1);
    auto math = Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", true);
    ASSERT_TRUE(math);
    // Fifteen is the count of one paper alone. Rows of 数学 in E2 or of 语文 in E3 slipping into the
    // read would raise it.
    ASSERT_EQ(math->size(), 15u);
    // Served order, "Q10" after "Q9".
    EXPECT_EQ(ids(*math)[9], "P-E3-数学-Q10");
    EXPECT_EQ(math->front()->subject(), "数学");
    EXPECT_EQ(math->front()->examId(), "E3");
    EXPECT_TRUE(math->front()->pictureArr());
    EXPECT_FALSE(math->front()->myAnswerArr());  // only the detail brings the answer sheet
    // The last argument chooses between the whole paper (true) and only the questions answered
    // wrong (false). Both reads keep the served order, so Q7 comes before Q15.
    auto wrong = Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", false);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(ids(*wrong), (std::vector<std::string>{"P-E3-数学-Q7", "P-E3-数学-Q15"}));

    // A second list of 数学/E3 rewrites its rows and leaves the others.
    const long beforeOther = ZBQAQuestionModel::countWithCriteria("where subject = ?", {Value("语文")});
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    // Still fifteen after the second refresh: a larger count would mean that old rows had survived
    // beside the new ones.
    EXPECT_EQ(Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", true)->size(), 15u);
    EXPECT_EQ(ZBQAQuestionModel::countWithCriteria("where subject = ?", {Value("语文")}), beforeOther);
    EXPECT_TRUE(Service::fetchQuestionListFromDBWithSubjectName("数学", "E2", true));
    EXPECT_FALSE(Service::fetchQuestionListFromDBWithSubjectName("生物", "E3", true));

    // No exam list was refreshed in this test, so the two figures have to come from what the
    // question refreshes brought: the points reached, then the full marks. A subject that was not
    // stored gives an empty array, so check the size before indexing.
    const ValueArray summary = Service::fetchScoreSummaryWithSubjectName("数学", "E3");
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0], Value(142));
    EXPECT_EQ(summary[1], Value(150));
    EXPECT_TRUE(Service::fetchScoreSummaryWithSubjectName("生物", "E3").empty());
}

// The other order tests look at single positions. This one compares complete sequences, so two
// neighbours swapped in the middle would show as well.
TEST_F(QuestionAnalysisServiceTest, ExamsPapersAndQuestionsReadBackInTheirWholeOrder) {
    refreshExams();
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    auto exams = Service::fetchExamInfosFromDB();
    ASSERT_TRUE(exams);
    std::vector<std::string> examIds;
    for (const auto& exam : *exams) examIds.push_back(exam->examId().value_or(""));
    EXPECT_EQ(examIds, (std::vector<std::string>{"E1", "E2", "E3"}));
    for (const auto& exam : *exams) {
        SCOPED_TRACE(exam->examId().value_or(""));
        std::vector<std::string> papers;
        for (const auto& paper : exam->subjectsArray()) papers.push_back(paper->subjectName().value_or(""));
        EXPECT_EQ(papers, (std::vector<std::string>{"语文", "数学", "英语", "物理", "化学"}));
    }
    auto math = Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", true);
    ASSERT_TRUE(math);
    std::vector<std::string> served;
    // The expected ids are built by counting. Sorting them as text would put Q10 right after Q1,
    // and that is the order this comparison has to rule out.
    for (int i = 1; i <= 15; ++i) served.push_back("P-E3-数学-Q" + std::to_string(i));
    EXPECT_EQ(ids(*math), served);
}

TEST_F(QuestionAnalysisServiceTest, DetailFillsTheStoredRowWithAnswersMarksAndNote) {
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    const std::string paper = "P-E3-数学";
    // The list has already stored this row, yet the detail read gives nothing. The two reads
    // therefore differ on purpose: a row counts for this one only once its detail has arrived.
    EXPECT_FALSE(Service::fetchQuestionDetailInfoFromDBWithPaperId(paper, DemoAnalysisData::notedQuestionId));
    // The lambda returns the row as read from the store, so the checks below cover what was
    // written and not just what was answered. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    auto detail = [&](const std::string& questionId, const std::string& paperId = "P-E3-数学") {
        Outcome outcome;
        run(outcome, [&](Outcome& o) {
            Service::getQuestionDetailInfoWithPaperId(paperId, questionId, o.success(), o.failure());
        });
        EXPECT_EQ(outcome.successes, 1);
        return Service::fetchQuestionDetailInfoFromDBWithPaperId(paperId, questionId);
    };
    auto noted = detail(DemoAnalysisData::notedQuestionId);
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->type(), 1);
    EXPECT_EQ(noted->noteText(), "最后一步的符号看错了，下次先检查条件再代入。");
    ASSERT_TRUE(noted->notePicsArr());
    EXPECT_EQ(noted->notePicsArr()->front(), demo().baseURL() + "/pic/note/1.png");
    ASSERT_TRUE(noted->myAnswerArr());
    EXPECT_FALSE(noted->myAnswerArr()->empty());
    ASSERT_TRUE(noted->xbAnswerArr());
    EXPECT_EQ(noted->xbAnswerArr()->size(), 2u);
    ASSERT_TRUE(noted->remark2Arr());
    EXPECT_EQ(noted->remark2Arr()->size(), 2u);
    ASSERT_TRUE(noted->remarkArr());
    EXPECT_EQ(noted->remarkArr()->size(), 1u);
    EXPECT_FALSE(noted->xbAnswer());  // no top-student answer texts for a written question

    auto older = detail(DemoAnalysisData::olderMarksQuestionId);
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->remark2Arr());  // the older format only
    EXPECT_TRUE(older->remarkArr());

    // Q7 is one of the two questions the list test finds answered wrong. So the student's own
    // answer must differ from the right one, while the top student's answer equals it.
    auto choice = detail(paper + "-Q7");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->type(), 2);
    EXPECT_EQ(choice->xbAnswer(), choice->answer());
    EXPECT_NE(choice->myAnswer(), choice->answer());

    // A question that is not stored (its paper was not listed) changes nothing and still succeeds.
    EXPECT_FALSE(detail("P-E3-语文-Q1", "P-E3-语文"));
    EXPECT_EQ(ZBQAQuestionModel::countWithCriteria("where paperId = ?", {Value("P-E3-语文")}), 0);
}

TEST_F(QuestionAnalysisServiceTest, StatisticsSumTheLostPointsByDifficultyWithTheSummary) {
    Value summary;
    Outcome outcome;
    // This call hands its result to the success callback instead of only reporting success. The
    // lambda therefore keeps the summary and then calls the outcome's own callback; without that
    // second call no success would be counted.
    run(outcome, [&](Outcome& o) {
        Service::getQuestionStatWithPaperId(
            "P-E3-数学",
            [&summary, &o](const Value& s) {
                summary = s;
                o.success()();
            },
            o.failure());
    });
    ASSERT_EQ(outcome.successes, 1);
    // The three sums must cover each lost point exactly once. A question left out of the
    // difficulty bands, or counted in two of them, would move the total away from 8.
    const double lost = summary["simpleLostScore"].doubleValue() + summary["middleLostScore"].doubleValue() +
                        summary["hardLostScore"].doubleValue();
    EXPECT_EQ(lost, 8);  // 150 − 142
    EXPECT_EQ(summary["questionDetails"].size(), 3u);
    // Without a stored subject row for the paper the judge is empty.
    EXPECT_EQ(summary["judge"], Value(""));
}

// The judge is computed from its arguments alone, so this needs neither the demo service nor the
// fixture. The share is looked at first: 0.85 is praised although the hard sum of 9 is the
// largest, and 0.2 is called weak although the simple sum is. Between those tiers, as at 0.25 or
// 0.8499, the largest sum decides.
TEST(QuestionAnalysisStatJudge, ShareTiersThenTheLargestSum) {
    const std::string hint =
        "你可以使用Veltrasco试题解析或错题本看到每道题的难度和同学的得分率哦，快去试试吧。";
    struct Case {
        double share;
        float simple, middle, hard;
        std::string first;
    } cases[] = {
        {0.85, 1, 1, 9, "你的数学成绩非常优秀"},
        {0.2, 9, 1, 1, "你本科成绩比较弱"},
        {0.25, 9, 1, 1, "你的简单题失分最多"},
        {0.5, 1, 9, 1, "你的中等题失分最多"},
        {0.8499, 1, 1, 9, "你的难题失分最多"},
        {0.5, 4, 4, 1, ""},  // no strictly largest sum
        {0.5, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The row lives only in memory. Its subject appears in the praising sentence, and its
        // share picks the tier.
        ZBSubjectScoreModel row;
        row.setSubject("数学");
        row.setGradeDefeatPercent(c.share);
        const std::string judge = Service::statJudge(c.simple, c.middle, c.hard, &row);
        // Searching backwards from position 0 makes this a starts-with test. For the cases with an
        // empty beginning it holds trivially, and the next line does the real check.
        EXPECT_EQ(judge.rfind(c.first, 0), 0u) << judge;
        // With an expected beginning, only the last bytes, as many as the hint has, are compared.
        // Without one the substring starts at 0, so the judge must be the hint and nothing else.
        EXPECT_EQ(judge.substr(c.first.empty() ? 0 : judge.size() - hint.size()), hint);
    }
    // Without a row there is no hint either: the judge is completely empty.
    EXPECT_EQ(Service::statJudge(1, 2, 3, nullptr), "");
}

TEST_F(QuestionAnalysisServiceTest, FailedOrMalformedAnswersKeepTheStoredRows) {
    refreshExams();
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    // The counts are taken after good refreshes, so a refusal that first cleared the tables would
    // be noticed.
    const long exams = ZBQAExamInfoModel::count(), questions = ZBQAQuestionModel::count();

    failHTTP(Service::listPath);
    Outcome failed;
    run(failed, [](Outcome& o) { Service::getAnalysisListSuccess(o.success(), o.failure()); });
    EXPECT_EQ(failed.failures, 1);
    failMalformed(Service::itemsPath);
    EXPECT_EQ(refreshQuestions("数学", "E3").failures, 1);
    EXPECT_EQ(ZBQAExamInfoModel::count(), exams);
    EXPECT_EQ(ZBQAQuestionModel::count(), questions);

    // Data of the wrong kind, or elements that are not objects: nothing stored, the server-error text.
    const Value wrongKinds[] = {Value("text"), Value{{"questions", 1}}, Value::array({1, 2}),
                                Value::array({Value{{"examId", "X"}}, Value()})};
    // The store functions return an error, or nothing when they succeed. In the last of these
    // values the first element is a proper object and the second is null: one bad element refuses
    // the whole list, so "X" must not be stored.
    for (const Value& data : wrongKinds) {
        auto error = Service::storeExamList(&data);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription(), ZBNetWorkError::serverBusyText);
        EXPECT_TRUE(Service::storeQuestionList(&data, "数学", "E3"));
        // A detail is itself an object, so the dictionary among these values is of the right kind
        // for it. The short circuit skips the call for that one.
        EXPECT_TRUE(data.isDictionary() || Service::storeQuestionDetail(&data, "P-E3-数学", "P-E3-数学-Q1"));
    }
    // The wrong kind can also sit one level down: the exam is an object, but its papers are a
    // text.
    const Value badPapers = Value::array({Value{{"examId", "X"}, {"subjects", "none"}}});
    EXPECT_TRUE(Service::storeExamList(&badPapers));
    EXPECT_EQ(ZBQAExamInfoModel::count(), exams);
    EXPECT_EQ(ZBQAQuestionModel::count(), questions);
    // A missing `data` changes nothing and succeeds.
    EXPECT_FALSE(Service::storeExamList(nullptr));
    EXPECT_FALSE(Service::storeQuestionList(nullptr, "数学", "E3"));
    EXPECT_EQ(ZBQAQuestionModel::count(), questions);
}

TEST_F(QuestionAnalysisServiceTest, AWriteFailingMidRefreshRollsBackTheWholeRefresh) {
    ASSERT_EQ(refreshQuestions("数学", "E3").successes, 1);
    const auto before = ids(*Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", true));
    // The pattern has to match the end of the id, so of this paper's fifteen questions only Q9 is
    // refused. That lets the refresh fail partway, with other rows around it that are acceptable.
    ASSERT_TRUE(ZBQAQuestionModel::excuteUpdateWithSql(
        "CREATE TRIGGER refuse_q9 BEFORE INSERT ON ZBQAQuestionModel WHEN NEW.questionId LIKE '%-Q9' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(refreshQuestions("数学", "E3").failures, 1);
    // The same ids in the same order mean that the delete and the inserts of a refresh stand or
    // fall together.
    EXPECT_EQ(ids(*Service::fetchQuestionListFromDBWithSubjectName("数学", "E3", true)), before);
}

TEST_F(QuestionAnalysisServiceTest, HostileValuesAreStoredAndMatchedLiterally) {
    // Each text means something elsewhere: a quote ends an SQL literal, a percent sign is a LIKE
    // wildcard, a question mark is a parameter, slashes and dots form paths, and double quotes
    // delimit JSON strings. Here they must be plain characters on the way in and on the way out.
    const std::string hostile[] = {"x' or '1'='1", "100%", "a?b", "../..", "a/b", "\"quoted\""};
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value);
        const Value data = Value::array({Value{{"paperId", value},
                                               {"questionId", value},
                                               {"name", value},
                                               {"isWrong", true},
                                               {"pictureArr", Value::array({value})}}});
        ASSERT_FALSE(Service::storeQuestionList(&data, value, value));
        // The second row has the same paper, question and exam and differs only in its subject. It
        // is there to show that the later delete stops at its own scope.
        ASSERT_FALSE(Service::storeQuestionList(&data, value + "2", value));
        auto stored = Service::fetchQuestionListFromDBWithSubjectName(value, value, false);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ(stored->front()->questionId(), value);
        EXPECT_EQ(stored->front()->pictureArr(), std::vector<std::string>{value});
        const Value detail{{"myAnswer", "A"}, {"type", 2}};
        ASSERT_FALSE(Service::storeQuestionDetail(&detail, value, value));
        // Both rows of the paper and question take the detail's first match only.
        EXPECT_TRUE(Service::fetchQuestionDetailInfoFromDBWithPaperId(value, value));
        // One extra quote must make the paper id a different one: no match, and no SQL error
        // turned into a match.
        EXPECT_FALSE(Service::fetchQuestionDetailInfoFromDBWithPaperId(value + "'", value));
        // The scoped delete of a refresh removes exactly its own rows.
        const Value none = Value::emptyArray();
        // An empty list is an answer and clears its scope, unlike missing data, which leaves the
        // rows alone.
        ASSERT_FALSE(Service::storeQuestionList(&none, value, value));
        EXPECT_FALSE(Service::fetchQuestionListFromDBWithSubjectName(value, value, true));
        EXPECT_TRUE(Service::fetchQuestionListFromDBWithSubjectName(value + "2", value, true));
    }
}

TEST_F(QuestionAnalysisServiceTest, AccountsWithoutStudentOrPhoneGetTheirBindingCodes) {
    // Each login lacks a different binding, and the code tells the screens which one to ask for:
    // 11 for the student, 10 for the phone number.
    struct Case {
        std::string login;
        long code;
    } cases[] = {{"13800000002", 11}, {"qm-2014020303", 10}};
    for (const auto& c : cases) {
        signIn(c.login);
        Outcome outcome;
        run(outcome, [](Outcome& o) { Service::getAnalysisListSuccess(o.success(), o.failure()); });
        // This must stop the test when no failure came, because the next line uses the error.
        ASSERT_EQ(outcome.failures, 1) << c.login;
        EXPECT_EQ(outcome.error->code(), c.code);
        EXPECT_EQ(ZBQAExamInfoModel::count(), 0);
    }
}

}  // namespace
