// Whose an account's database file is. A file that names another account, found in this account's place at
// the sign-in or put there under the open connection, is never read or written as this account's: it is
// kept aside whole, a new file is made and the shell hears of it. A file without the name (an earlier
// version's) is taken and given it. A file that cannot be made at all leaves the session in memory.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>

#include "DatabaseFileReaders.h"
#include "NSNotificationCenter.h"
#include "ZBDataBaseUtility.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNotice.h"
#include "ZBPracticeProblemAnswerModel.h"

namespace {

constexpr const char* wang = "10001";  // the student whose file it is
constexpr const char* li = "10004";    // the other student

class AccountFileOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named here so that they are linked in and bound by the set-up.
        ZBExamModel::cls();
        ZBKnowledgePointModel::cls();
        ZBNotice::cls();
        ZBPracticeProblemAnswerModel::cls();
        NSNotificationCenter::defaultCenter().addObserver(
            this, ZBDataBaseUtility::accountFileSetAsideNotification, [this](const NSNotification& n) {
                told_.push_back(n.userInfo["movedTo"].stringValue());
                toldAnotherAccount_.push_back(n.userInfo["anotherAccount"].boolValue());
            });
    }
    void TearDown() override { NSNotificationCenter::defaultCenter().removeObserver(this); }

    std::string fileOf(const std::string& userId) const {
        return container_.documentsFile(userId + ".sqlite");
    }
    // Signs the account's database in and stores an exam under the id.
    static void storeExam(const std::string& userId, const std::string& examId) {
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(userId, false));
        ASSERT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value(examId)}})->insertOrReplace());
    }
    static std::vector<std::string> examIdsIn(const std::string& path) {
        std::vector<std::string> ids;
        for (const auto& row : rowsOf(path, "select examId from ZBExamModel order by Id"))
            ids.push_back(row.at("examId").stringValue());
        return ids;
    }
    static std::vector<std::string> storedExamIds() {
        std::vector<std::string> ids;
        for (const auto& exam : ZBExamModel::listAllObjects()) ids.push_back(exam->examId().value_or(""));
        return ids;
    }
    static std::string bytes(const std::string& path) {
        auto contents = NSFileManager::defaultManager().contentsAtPath(path);
        return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
    }
    static std::optional<std::string> ownerOf(const std::string& path) {
        return ZBDatabaseManager::peekText(path, "select userId from ZBAccountFileOwner");
    }
    // The files kept aside for the account's file.
    std::vector<std::string> keptAside(const std::string& userId) const {
        std::vector<std::string> kept;
        const std::string prefix = userId + ".sqlite.damaged-";
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            if (name.rfind(prefix, 0) == 0 && name.find("-journal") == std::string::npos)
                kept.push_back(container_.documentsFile(name));
        return kept;
    }
    // Closes the files and removes everything from the container's Documents.
    void emptyDocuments() {
        ZBDatabaseManager::sharedManager().closeAll();
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        told_.clear();
        toldAnotherAccount_.clear();
    }
    // Both students' files, as two sign-ins on this device leave them, closed. Answers the other's bytes.
    std::string twoStudentsFiles() {
        storeExam(li, "li-exam");
        storeExam(wang, "wang-exam");
        ZBDatabaseManager::sharedManager().closeAll();
        return bytes(fileOf(li));
    }
    // A copy of `bytes` put in the place of `path` as a file manager replaces a file: a new file moved
    // over the old name.
    void putInPlace(const std::string& path, const std::string& contents) {
        const std::string staged = container_.documentsFile("staged.tmp");
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(staged, contents));
        ASSERT_EQ(::rename(staged.c_str(), path.c_str()), 0);
    }

    // A copy of `bytes` written over the file at `path` in place, as `cp` does: the same file, rewritten.
    static void copyOver(const std::string& path, const std::string& contents) {
        const std::string staged = path + ".staged";
        ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(staged, contents));
        ASSERT_TRUE(
            std::filesystem::copy_file(staged, path, std::filesystem::copy_options::overwrite_existing));
        ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(staged));
    }

    TemporaryContainer container_;
    std::vector<std::string> told_;
    std::vector<bool> toldAnotherAccount_;  // beside each of told_: whether it was another account's file
};

TEST_F(AccountFileOwnerTest, AnotherStudentsFileFoundAtTheSignInIsKeptAsideAndANewOneMade) {
    const std::string theirs = twoStudentsFiles();
    putInPlace(fileOf(wang), theirs);

    const ZBDataBaseUtility::SetUp setUp = ZBDataBaseUtility::setUpAccountDatabase(wang, false);
    ASSERT_TRUE(setUp.bound);
    EXPECT_TRUE(setUp.anotherAccounts) << "told as a damaged file";
    std::string movedTo = setUp.movedAside;
    EXPECT_EQ(keptAside(wang), std::vector<std::string>{movedTo});
    EXPECT_EQ(bytes(movedTo), theirs);  // kept whole, nothing written into it
    EXPECT_TRUE(storedExamIds().empty()) << "the other student's exams read as this student's";

    ASSERT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value("wang-new")}})->insertOrReplace());
    EXPECT_EQ(examIdsIn(fileOf(wang)), std::vector<std::string>{"wang-new"});
    EXPECT_EQ(ownerOf(fileOf(wang)), wang);
    EXPECT_EQ(bytes(movedTo), theirs);

    // The other student's own file is theirs: taken at their sign-in as it is.
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(li, false, &movedTo));
    EXPECT_EQ(movedTo, "");
    EXPECT_EQ(storedExamIds(), std::vector<std::string>{"li-exam"});
}

TEST_F(AccountFileOwnerTest, AFileOfAnEarlierVersionIsTakenWithItsRowsAndGivenTheRecord) {
    storeExam(wang, "wang-exam");
    // An earlier version's file: the same tables, no owner record.
    ASSERT_TRUE(
        ModelObject::excuteUpdateWithSql(ModelObject::staticClassInfo(), "drop table ZBAccountFileOwner"));
    ZBDatabaseManager::sharedManager().closeAll();
    ASSERT_EQ(ownerOf(fileOf(wang)), std::nullopt);

    std::string movedTo;
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false, &movedTo));
    EXPECT_EQ(movedTo, "");
    EXPECT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
    ZBDatabaseManager::sharedManager().closeAll();
    EXPECT_EQ(ownerOf(fileOf(wang)), wang);

    // From now on it names its student: in another's place it is kept aside.
    putInPlace(fileOf(li), bytes(fileOf(wang)));
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(li, false, &movedTo));
    EXPECT_NE(movedTo, "");
    EXPECT_TRUE(storedExamIds().empty());
}

// The file is replaced, or written over in place, while the student's database is open; the next store
// operation meets it.
TEST_F(AccountFileOwnerTest, AFileChangedUnderTheOpenConnectionIsTakenOnlyWhenItIsNotAnotherStudents) {
    enum class From { other, own, ownEarlierVersion, damaged };
    struct Case {
        const char* what;
        From from;                      // what is put in place
        bool inPlace;                   // copied over the open file (else a new file moved over its name)
        bool keptAside;                 // the file put in place goes aside for a new one
        std::vector<std::string> read;  // the exams the store reads then
    };
    const Case cases[] = {
        {"the other student's file, moved over", From::other, false, true, {}},
        {"the other student's file, copied over in place", From::other, true, true, {}},
        {"a copy of the student's own file, moved over", From::own, false, false, {"wang-exam"}},
        {"a copy of the student's own file, copied over in place", From::own, true, false, {"wang-exam"}},
        {"the student's own file of an earlier version",
         From::ownEarlierVersion,
         false,
         false,
         {"wang-exam"}},
        {"the student's own file of an earlier version, copied over in place",
         From::ownEarlierVersion,
         true,
         false,
         {"wang-exam"}},
        {"a damaged file, copied over in place", From::damaged, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyDocuments();
        const std::string theirs = twoStudentsFiles();
        std::string replacement = bytes(fileOf(c.from == From::other ? li : wang));
        if (c.from == From::ownEarlierVersion) {
            const std::string old = container_.documentsFile("old.sqlite");
            ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(old, replacement));
            rowsOf(old, "drop table ZBAccountFileOwner");
            replacement = bytes(old);
            ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(old));
        } else if (c.from == From::damaged) {
            replacement = std::string(replacement.size(), 'x');
        }
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
        ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
        // Something of the file read first, as the app does, so SQLite holds pages of it.
        ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});

        if (c.inPlace)
            copyOver(fileOf(wang), replacement);
        else
            putInPlace(fileOf(wang), replacement);
        // A practice answer, written as the practice writes it.
        auto answer = ZBPracticeProblemAnswerModel::object();
        answer->setPracticeId("p1");
        answer->setProblemId("q1");
        answer->setAnswersValuesString("A");
        EXPECT_TRUE(answer->insertOrReplace());
        EXPECT_EQ(storedExamIds(), c.read);
        EXPECT_EQ(rowsOf(fileOf(wang), "select problemId from ZBPracticeProblemAnswerModel").size(), 1u);
        EXPECT_EQ(ownerOf(fileOf(wang)), wang);

        const auto aside = keptAside(wang);
        if (c.keptAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(bytes(aside[0]), replacement);  // the answer did not land in it
            EXPECT_EQ(told_, std::vector<std::string>{aside[0]});
            EXPECT_EQ(toldAnotherAccount_, std::vector<bool>{c.from == From::other});
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(told_.empty());
        }
        // The other student's own file is untouched.
        EXPECT_EQ(bytes(fileOf(li)), theirs);
    }
}

TEST_F(AccountFileOwnerTest, AFileThatCannotBeMadeLeavesTheSessionInMemory) {
    // A folder where the file should be: nothing can be made there, whoever runs the app.
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(fileOf(wang)));

    const ZBDataBaseUtility::SetUp setUp = ZBDataBaseUtility::setUpAccountDatabase(wang, false);
    EXPECT_TRUE(setUp.bound);
    EXPECT_TRUE(setUp.inMemory);
    EXPECT_EQ(setUp.movedAside, "");
    EXPECT_TRUE(ZBDataBaseUtility::isSetUpForAccount(wang, false));
    EXPECT_TRUE(ZBDataBaseUtility::isInMemory());
    // Every record class has its table: what the service answers is kept for the session.
    for (const std::string& name : ZBDataBaseUtility::registeredClassNames()) {
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (cls && cls->isKindOf(ModelObject::staticClassInfo())) {
            EXPECT_TRUE(ModelObject::isTableExists(*cls)) << name;
        }
    }
    ASSERT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value("session")}})->insertOrReplace());
    EXPECT_EQ(storedExamIds(), std::vector<std::string>{"session"});
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()),
              std::vector<std::string>{std::string(wang) + ".sqlite"});

    // Another student signs in: their own file, and nothing of the session in it.
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(li, false));
    EXPECT_FALSE(ZBDataBaseUtility::isInMemory());
    EXPECT_FALSE(ZBDataBaseUtility::isSetUpForAccount(wang, false));
    EXPECT_TRUE(storedExamIds().empty());

    // Once the place is free, the next sign-in makes the file; the session's rows were not kept.
    ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(fileOf(wang)));
    const ZBDataBaseUtility::SetUp again = ZBDataBaseUtility::setUpAccountDatabase(wang, false);
    EXPECT_TRUE(again.bound);
    EXPECT_FALSE(again.inMemory);
    EXPECT_TRUE(storedExamIds().empty());
    ASSERT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value("kept")}})->insertOrReplace());
    EXPECT_EQ(examIdsIn(fileOf(wang)), std::vector<std::string>{"kept"});
}

}  // namespace
