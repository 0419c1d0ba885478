// A note is stored on the row of the question it was written on: the same question id met in another exam
// of the subject and semester (a wrong question) or on another paper or exam (an analysed question) is
// another row, and keeps its own note when this one's is written or deleted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppTest.h"
#include "DemoAccounts.h"
#include "ZBDataBaseUtility.h"
#include "ZBQAQuestionModel.h"
#include "ZBQuestionNotes.h"
#include "ZBWQQuestionModel.h"

namespace {

const std::string otherNote = "另一场考试的笔记";
const std::string otherPictures = R"(["file:///photos/other.png"])";

class QuestionNotesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        signInLocally(DemoAccounts::student.userId);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(DemoAccounts::student.userId, false));
    }

    // The row stored with a note of its own, as read back from the file.
    template <class Record>
    static std::shared_ptr<Record> storedWithNote(std::shared_ptr<Record> record, const std::string& text,
                                                  const std::string& pictures) {
        record->setNoteText(text);
        record->setNotePicsArrString(pictures);
        EXPECT_TRUE(record->insert());
        return Record::objectWithId(record->Id());
    }

    // A note written on `noted`, then deleted: every time `other` (a row of the same question id) holds its
    // own note as it was, and no row is added.
    template <class Record>
    static void noteStaysOnItsRow(const std::shared_ptr<Record>& noted,
                                  const std::shared_ptr<Record>& other) {
        ASSERT_TRUE(noted && other);
        ASSERT_EQ(noted->questionId(), other->questionId());
        const long rows = Record::count();

        noted->setNoteText("先画图再列式");
        noted->setNotePicsArrString(R"(["file:///photos/mine.png"])");
        EXPECT_FALSE(ZBQuestionNotes::storeNote(*noted));
        auto written = Record::objectWithId(noted->Id());
        auto kept = Record::objectWithId(other->Id());
        ASSERT_TRUE(written && kept);
        EXPECT_EQ(written->noteText(), "先画图再列式");
        EXPECT_EQ(written->notePicsArrString(), R"(["file:///photos/mine.png"])");
        EXPECT_EQ(kept->noteText(), otherNote);
        EXPECT_EQ(kept->notePicsArrString(), otherPictures);

        noted->setNoteText("");
        noted->setNotePicsArrString("");
        EXPECT_FALSE(ZBQuestionNotes::storeNote(*noted));
        written = Record::objectWithId(noted->Id());
        kept = Record::objectWithId(other->Id());
        ASSERT_TRUE(written && kept);
        EXPECT_EQ(written->noteText().value_or(""), "");
        EXPECT_EQ(kept->noteText(), otherNote);
        EXPECT_EQ(kept->notePicsArrString(), otherPictures);
        EXPECT_EQ(Record::count(), rows);
    }
};

// Two wrong-question rows of one question id, subject and semester, told apart by their exam's name (none
// for a question whose exam the service did not name).
struct WrongQuestionCase {
    const char* name;
    std::optional<std::string> notedExam, otherExam;
};

std::shared_ptr<ZBWQQuestionModel> wrongQuestion(const std::optional<std::string>& exam) {
    auto record = ZBWQQuestionModel::object();
    record->setSubject("数学");
    record->setSemesterName("高一上学期");
    record->setQuestionId("q-17");
    record->setExamName(exam);
    return record;
}

TEST_F(QuestionNotesTest, AWrongQuestionsNoteLeavesTheSameQuestionOfAnotherExamAsItWas) {
    const std::vector<WrongQuestionCase> cases = {
        {"two named exams", "期中考试", "期末考试"},
        {"the unnamed exam's row noted", std::nullopt, "期末考试"},
        {"the named exam's row noted", "期中考试", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ZBWQQuestionModel::removeAll());
        auto noted = storedWithNote(wrongQuestion(c.notedExam), "旧的笔记", "");
        auto other = storedWithNote(wrongQuestion(c.otherExam), otherNote, otherPictures);
        noteStaysOnItsRow(noted, other);
    }
}

// Two analysed-question rows of one question id and subject: on two papers of one exam, or in two exams.
struct AnalysedQuestionCase {
    const char* name;
    const char *notedExam, *notedPaper, *otherExam, *otherPaper;
};

std::shared_ptr<ZBQAQuestionModel> analysedQuestion(const char* exam, const char* paper) {
    auto record = ZBQAQuestionModel::object();
    record->setSubject("数学");
    record->setExamId(std::string(exam));
    record->setPaperId(std::string(paper));
    record->setQuestionId("q-17");
    return record;
}

TEST_F(QuestionNotesTest, AnAnalysedQuestionsNoteLeavesTheSameQuestionOfAnotherPaperAsItWas) {
    const std::vector<AnalysedQuestionCase> cases = {
        {"two papers of one exam", "exam-1", "paper-a", "exam-1", "paper-b"},
        {"two exams", "exam-1", "paper-a", "exam-2", "paper-a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ZBQAQuestionModel::removeAll());
        auto noted = storedWithNote(analysedQuestion(c.notedExam, c.notedPaper), "旧的笔记", "");
        auto other = storedWithNote(analysedQuestion(c.otherExam, c.otherPaper), otherNote, otherPictures);
        noteStaysOnItsRow(noted, other);
    }
}

}  // namespace
