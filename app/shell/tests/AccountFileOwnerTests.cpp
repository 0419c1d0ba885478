// Whose an account's database file is. A file that names another account, found in this account's place at
// the sign-in or put there under the open connection, is never read or written as this account's: it is
// kept aside whole, a new file is made and the shell hears of it, and one that cannot be set aside is not
// taken at all. A file that names the student but is not whole goes aside as damaged, and one still being
// copied in is judged once its writer is done. A file without the name (an earlier version's) is taken and
// given it. A file that cannot be made at all leaves the session in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "DatabaseFileReaders.h"
#include "Dispatch.h"
#include "FileWriterProcesses.h"
#include "Log.h"
#include "NSNotificationCenter.h"
#include "UnwritableStore.h"
#include "ZBDataBaseUtility.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNotice.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeService.h"

namespace {

constexpr const char* wang = "10001";  // the student whose file it is
constexpr const char* li = "10004";    // the other student

// A folder in which nothing can be made, renamed or removed while it lives: its write permission taken away
// and, where that does not bind (a process that may ignore permissions, as root), the file system's
// immutable flag set. `holds` tells whether either took.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0500);
        if (refusesNewFiles()) return;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
    }
    ~UnwritableFolder() {
        if (immutable_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(path_.c_str(), 0700);
    }
    bool holds() const { return refusesNewFiles(); }

private:
    bool refusesNewFiles() const {
        const std::string probe = path_ + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    std::string path_;
    bool immutable_ = false;
};

// Damages the account's file through the store's own connection, so that its stamp is the store's own: the
// schema record of the answers' table made unreadable, which SQLite meets at its next statement.
void damageThroughTheOwnConnection() {
    ModelObject::inDatabase(ZBPracticeProblemAnswerModel::cls(), [](SQLiteDatabase& db) {
        long long version = 0;
        if (auto rows = db.executeQuery("pragma schema_version"); rows && rows->next())
            version = rows->valueForColumnIndex(0).longLongValue();
        ASSERT_TRUE(db.executeUpdate("pragma writable_schema = 1"));
        ASSERT_TRUE(db.executeUpdate(
            "update sqlite_master set sql = 'create table (' where name = 'ZBPracticeProblemAnswerModel'"));
        ASSERT_TRUE(db.executeUpdate("pragma schema_version = " + std::to_string(version + 1)));
        db.executeUpdate("pragma writable_schema = 0");
    });
}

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
                toldReason_.push_back(n.userInfo["reason"].stringValue());
            });
    }
    void TearDown() override { NSNotificationCenter::defaultCenter().removeObserver(this); }
    // Lets the app's clock run past the moment a file another program wrote must stand still before it is
    // judged, a look at a time.
    void standStill() {
        for (double passed = 0; passed < SQLiteDatabaseQueue::defaultStillMoment + 1; passed += 0.5)
            clock_.advance(0.5);
    }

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
    // The names a file kept aside for the account's file starts with, by why it was kept.
    static constexpr const char* keptNames[] = {".damaged-", ".another-account-", ".emptied-"};
    // The files kept aside for the account's file (whatever the reason).
    std::vector<std::string> keptAside(const std::string& userId) const {
        std::vector<std::string> kept;
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            for (const char* why : keptNames)
                if (name.rfind(userId + ".sqlite" + why, 0) == 0 &&
                    name.find("-journal") == std::string::npos)
                    kept.push_back(container_.documentsFile(name));
        return kept;
    }
    // A practice answer, written as the practice writes it (kept when refused); the refusal's error.
    static std::optional<ZBNetWorkError> saveAnswer(const std::string& practiceId) {
        auto answer = ZBPracticeProblemAnswerModel::object();
        answer->setPracticeId(practiceId);
        answer->setProblemId("q1");
        auto choice = ZBPracticeProblemAnswerItem::object();
        choice->setType("0");
        choice->setValue("A");
        answer->setAnswers({choice});
        return ZBPracticeService::saveAnswer(answer);
    }
    static std::vector<std::string> answersIn(const std::string& path) {
        std::vector<std::string> practices;
        for (const auto& row :
             rowsOf(path, "select practiceId from ZBPracticeProblemAnswerModel order by Id"))
            practices.push_back(row.at("practiceId").stringValue());
        return practices;
    }
    // The size of a database file's pages, from its header (two bytes at offset 16; 1 stands for 65536).
    static std::size_t pageSizeOf(const std::string& contents) {
        const std::size_t size = static_cast<std::size_t>(static_cast<unsigned char>(contents.at(16))) << 8 |
                                 static_cast<unsigned char>(contents.at(17));
        return size == 1 ? 65536 : size;
    }
    // The page the table's rows start on (its root page, counted from 1).
    static long rootPageOf(const std::string& path, const std::string& table) {
        const auto rows = rowsOf(path, "select rootpage from sqlite_master where name = ?", {Value(table)});
        return rows.empty() ? 0 : static_cast<long>(rows[0].at("rootpage").longLongValue());
    }
    // Closes the files and removes everything from the container's Documents.
    void emptyDocuments() {
        ZBDatabaseManager::sharedManager().closeAll();
        for (const auto& name :
             NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents()))
            NSFileManager::defaultManager().removeItemAtPath(container_.documentsFile(name));
        told_.clear();
        toldAnotherAccount_.clear();
        toldReason_.clear();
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

    // The student signed in with their file open, and the other student's file copied over it in place.
    // Answers the other's bytes.
    std::string theirFileOverTheOpenOne() {
        const std::string theirs = twoStudentsFiles();
        EXPECT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
        EXPECT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
        copyOver(fileOf(wang), theirs);
        return theirs;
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
    ScopedManualClock clock_;
    std::vector<std::string> told_;
    std::vector<bool> toldAnotherAccount_;  // beside each of told_: whether it was another account's file
    std::vector<std::string> toldReason_;   // beside each of told_: why it was set aside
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
    enum class From { other, own, ownEarlierVersion, damaged, emptied, cutToNothing };
    struct Case {
        const char* what;
        From from;                      // what is put in place
        bool inPlace;                   // copied over the open file (else a new file moved over its name)
        bool keptAside;                 // the file put in place goes aside for a new one
        std::vector<std::string> read;  // the exams the store reads then
        const char* keptAs = nullptr;   // how the name of the file kept aside tells why
        const char* reason = nullptr;   // why, as the shell hears it
    };
    const Case cases[] = {
        {"the other student's file, moved over",
         From::other,
         false,
         true,
         {},
         ".another-account-",
         "anotherAccount"},
        {"the other student's file, copied over in place",
         From::other,
         true,
         true,
         {},
         ".another-account-",
         "anotherAccount"},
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
        {"a damaged file, copied over in place", From::damaged, true, true, {}, ".damaged-", "damaged"},
        // `: > file`: opened for writing, emptied, nothing written.
        {"the file emptied in place", From::emptied, true, true, {}, ".emptied-", "emptied"},
        // `truncate -s 0 file`.
        {"the file cut to nothing", From::cutToNothing, true, true, {}, ".emptied-", "emptied"},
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
        } else if (c.from == From::emptied || c.from == From::cutToNothing) {
            replacement.clear();
        }
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
        ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
        // Something of the file read first, as the app does, so SQLite holds pages of it.
        ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});

        if (c.from == From::cutToNothing)
            ASSERT_EQ(::truncate(fileOf(wang).c_str(), 0), 0);
        else if (c.inPlace)
            copyOver(fileOf(wang), replacement);
        else
            putInPlace(fileOf(wang), replacement);
        // Met by the next read; bytes written into the open file are judged once it has stood still.
        storedExamIds();
        standStill();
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
            EXPECT_EQ(toldReason_, std::vector<std::string>{c.reason});
            const std::string keptAs = fileOf(wang) + c.keptAs;
            EXPECT_EQ(aside[0].substr(0, keptAs.size()), keptAs);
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

// What is kept aside is kept once: the same content set aside again is not kept a second time (the kept
// file stands for it, and is told), and every other content is kept beside it.
TEST_F(AccountFileOwnerTest, EachContentIsKeptAsideOnce) {
    const std::string theirs = twoStudentsFiles();
    const std::string damaged(theirs.size(), 'x');
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    struct Step {
        const char* what;
        const std::string& contents;  // copied over the open file in place
        std::size_t kept;             // how many files are kept aside then
    };
    const std::string emptied;
    const Step steps[] = {
        {"the other student's file", theirs, 1},
        {"the same again", theirs, 1},
        {"a damaged file", damaged, 2},
        {"the same damaged file again", damaged, 2},
        {"the file emptied", emptied, 3},
        {"emptied again", emptied, 3},
        {"the other student's file once more", theirs, 3},
    };
    std::map<std::string, std::string> keptFor;  // contents → the file keeping them
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        copyOver(fileOf(wang), step.contents);
        EXPECT_TRUE(storedExamIds().empty());
        standStill();
        const auto aside = keptAside(wang);
        EXPECT_EQ(aside.size(), step.kept);
        ASSERT_FALSE(told_.empty());
        if (!keptFor.count(step.contents)) keptFor[step.contents] = told_.back();
        EXPECT_EQ(told_.back(), keptFor[step.contents]);
        EXPECT_EQ(bytes(told_.back()), step.contents);
    }
    EXPECT_EQ(told_.size(), std::size(steps));
}

// A file SQLite finds damaged under the open connection, though its stamp is the store's own: the write it
// refuses makes the store look at the file at once, so the file goes aside as damaged, a new one is made and
// the write lands there; a write kept earlier is not given up as the file closes either.
TEST_F(AccountFileOwnerTest, AWriteADamagedFileRefusesLandsInANewFile) {
    struct Case {
        const char* what;
        bool keptBefore;  // the answer was refused (and kept) before the damage; the file closes then
    };
    for (const Case c :
         {Case{"an answer saved after the damage", false}, Case{"a kept answer as the file closes", true}}) {
        SCOPED_TRACE(c.what);
        emptyDocuments();
        storeExam(wang, "wang-exam");
        if (c.keptBefore) {
            UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
            ASSERT_TRUE(saveAnswer("answered"));
        }
        ASSERT_NO_FATAL_FAILURE(damageThroughTheOwnConnection());
        if (c.keptBefore) {
            ZBDatabaseManager::sharedManager().closeAll();
        } else {
            // Kept while the file is judged, and written into the new one.
            saveAnswer("answered");
            standStill();
        }
        EXPECT_EQ(answersIn(fileOf(wang)), std::vector<std::string>{"answered"});
        const auto aside = keptAside(wang);
        ASSERT_EQ(aside.size(), 1u);
        const std::string keptAs = fileOf(wang) + ".damaged-";
        EXPECT_EQ(aside[0].substr(0, keptAs.size()), keptAs);
        EXPECT_EQ(told_, aside);
        EXPECT_EQ(toldAnotherAccount_, std::vector<bool>{false});
    }
}

// The other student's file copied over the open one where it cannot be set aside (its folder cannot be
// written): nothing of it is read as the student's, nothing written into it, and the answer saved is refused
// and told.
TEST_F(AccountFileOwnerTest, AnotherStudentsFileThatCannotBeSetAsideIsNeitherReadNorWritten) {
    std::string theirs;
    ASSERT_NO_FATAL_FAILURE(theirs = theirFileOverTheOpenOne());
    {
        UnwritableFolder folder(container_.documents());
        if (!folder.holds()) GTEST_SKIP() << "no way here to keep a folder from being written";
        const auto refused = saveAnswer("answered");
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->isStorageFailure());
        EXPECT_TRUE(storedExamIds().empty()) << "the other student's exams read as the student's";
        EXPECT_EQ(bytes(fileOf(wang)), theirs);
        EXPECT_TRUE(told_.empty());
    }
    EXPECT_EQ(bytes(fileOf(li)), theirs);
}

// The same file left standing still while its folder cannot be written: judged then, it cannot be set aside,
// so it is not taken either. Nothing of it is read through the store, the answer refused meanwhile is not
// written into it, and it keeps the other student's bytes.
TEST_F(AccountFileOwnerTest, AnotherStudentsFileJudgedWhereItCannotBeSetAsideIsNotTaken) {
    std::string theirs;
    ASSERT_NO_FATAL_FAILURE(theirs = theirFileOverTheOpenOne());
    {
        UnwritableFolder folder(container_.documents());
        if (!folder.holds()) GTEST_SKIP() << "no way here to keep a folder from being written";
        EXPECT_TRUE(saveAnswer("answered"));
        standStill();
        EXPECT_TRUE(storedExamIds().empty()) << "the other student's exams read as the student's";
        EXPECT_TRUE(answersIn(fileOf(wang)).empty());
        EXPECT_EQ(bytes(fileOf(wang)), theirs);
        EXPECT_TRUE(keptAside(wang).empty());
        EXPECT_TRUE(told_.empty());
    }
    EXPECT_EQ(bytes(fileOf(li)), theirs);
}

// The student's own file with a page of another copy in it, copied over the open one: the first page of the
// exams is the other student's, whose exam runs on into pages at the end of their file that this one does not
// hold. Its header and owner row read as the student's, but it is not whole: it goes aside as damaged, a new
// file is made, and nothing of it is read.
TEST_F(AccountFileOwnerTest, TheStudentsFileWithAPageOfAnotherCopyIsKeptAsideAsDamaged) {
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(li, false));
    ASSERT_TRUE(ZBExamModel::initWithDictionary(
                    {{"examId", Value("li-exam")}, {"name", Value(std::string(20000, 'l'))}})
                    ->insertOrReplace());
    storeExam(wang, "wang-exam");
    ZBDatabaseManager::sharedManager().closeAll();
    const std::string theirs = bytes(fileOf(li));
    std::string mixed = bytes(fileOf(wang));
    const long page = rootPageOf(fileOf(wang), "ZBExamModel");
    ASSERT_GT(page, 1);
    ASSERT_EQ(rootPageOf(fileOf(li), "ZBExamModel"), page);
    const std::size_t size = pageSizeOf(mixed);
    const std::size_t at = static_cast<std::size_t>(page - 1) * size;
    ASSERT_GT(theirs.size(), mixed.size());
    mixed.replace(at, size, theirs, at, size);
    // What the mixed file is, read by SQLite itself: the student's by its owner row, and not whole.
    const std::string probe = container_.documentsFile("probe.sqlite");
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(probe, mixed));
    const auto owners = rowsOf(probe, "select userId from ZBAccountFileOwner");
    ASSERT_EQ(owners.size(), 1u);
    ASSERT_EQ(owners[0].at("userId").stringValue(), wang);
    const auto check = rowsOf(probe, "pragma quick_check");
    ASSERT_FALSE(check.empty());
    ASSERT_NE(check[0].at("quick_check").stringValue(), "ok");
    ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(probe));

    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
    copyOver(fileOf(wang), mixed);
    storedExamIds();
    standStill();
    EXPECT_FALSE(saveAnswer("answered"));

    const auto aside = keptAside(wang);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].rfind(fileOf(wang) + ".damaged-", 0), 0u) << aside[0];
    EXPECT_EQ(bytes(aside[0]), mixed);
    EXPECT_EQ(told_, aside);
    EXPECT_EQ(toldReason_, std::vector<std::string>{"damaged"});
    EXPECT_TRUE(storedExamIds().empty());
    EXPECT_EQ(answersIn(fileOf(wang)), std::vector<std::string>{"answered"});
    EXPECT_EQ(ownerOf(fileOf(wang)), wang);
    EXPECT_EQ(bytes(fileOf(li)), theirs);
}

// At the sign-in, another student's file still being copied into the student's place, its writer resting:
// all of it but the end of its last page, which holds the owner's row. That first part reads as a database
// naming no owner, shorter than its header says. The judgement waits for the writer and judges what it
// leaves: the other student's whole file, kept aside as theirs, and a new one made.
TEST_F(AccountFileOwnerTest, AFileStillBeingCopiedInAtTheSignInIsJudgedOnceItsWriterIsDone) {
    const std::string theirs = twoStudentsFiles();
    const std::string file = fileOf(wang);
    const std::size_t size = pageSizeOf(theirs);
    ASSERT_EQ(static_cast<std::size_t>(rootPageOf(fileOf(li), "ZBAccountFileOwner")) * size, theirs.size())
        << "the owner's row is not on the last page of the other student's file";
    const std::size_t firstPart = theirs.size() - size / 4;
    putInPlace(file, theirs.substr(0, firstPart));
    for (const auto& row : rowsOf(file, "select userId from ZBAccountFileOwner"))
        ASSERT_NE(row.at("userId").stringValue(), li) << "the first part already names the other student";

    // The writer, resting until the app waits for it, then writing the rest.
    std::vector<std::string> waitedFor;
    ZBDatabaseManager::sharedManager().setWritersWait([&](const std::string& path) {
        waitedFor.push_back(path);
        if (path != file || bytes(path).size() != firstPart) return ZBDatabaseManager::Writers::none;
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, theirs.data() + firstPart, theirs.size() - firstPart),
                  static_cast<ssize_t>(theirs.size() - firstPart));
        ::close(fd);
        return ZBDatabaseManager::Writers::done;
    });
    const ZBDataBaseUtility::SetUp setUp = ZBDataBaseUtility::setUpAccountDatabase(wang, false);
    ZBDatabaseManager::sharedManager().setWritersWait(nullptr);

    ASSERT_FALSE(waitedFor.empty()) << "judged without waiting for the writer";
    EXPECT_EQ(waitedFor[0], file);
    ASSERT_TRUE(setUp.bound);
    EXPECT_TRUE(setUp.anotherAccounts);
    EXPECT_EQ(keptAside(wang), std::vector<std::string>{setUp.movedAside});
    EXPECT_EQ(bytes(setUp.movedAside), theirs);
    EXPECT_TRUE(storedExamIds().empty()) << "the other student's exams read as the student's";
    EXPECT_EQ(ownerOf(file), wang);
}

// The new file made in place of one set aside under the open connection is made in one transaction, and is
// the app's own from then on: nothing says another writer changed it, and it is not looked at again.
TEST_F(AccountFileOwnerTest, TheNewFileMadeUnderTheOpenConnectionIsMadeAtOnceAndIsTheAppsOwn) {
    const std::string theirs = twoStudentsFiles();
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
    std::mutex mutex;
    std::vector<std::string> lines;
    Log::setCapture([&](LogLevel level, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (level >= LogLevel::Warning) lines.push_back(line);
    });
    copyOver(fileOf(wang), theirs);
    EXPECT_TRUE(storedExamIds().empty());
    standStill();
    // The header's file change counter (4 bytes from offset 24, big-endian) counts the transactions that
    // wrote the file.
    const std::string made = bytes(fileOf(wang));
    ASSERT_GE(made.size(), 28u);
    unsigned long counter = 0;
    for (int i = 24; i < 28; ++i) counter = counter << 8 | static_cast<unsigned char>(made[i]);
    EXPECT_EQ(counter, 1u);
    EXPECT_FALSE(saveAnswer("answered"));
    EXPECT_TRUE(storedExamIds().empty());
    Log::setCapture(nullptr);

    ASSERT_EQ(told_.size(), 1u);
    const auto setAside = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("kept as") != std::string::npos;
    });
    ASSERT_NE(setAside, lines.end());
    for (auto line = setAside; line != lines.end(); ++line) {
        EXPECT_EQ(line->find("another writer"), std::string::npos) << *line;
        EXPECT_EQ(line->find("replaced"), std::string::npos) << *line;
    }
}

// Another student's file copied over the open one by another process while the app goes on reading: `cp`,
// `dd` in small blocks, and a copy written slowly in pieces, each twice. The app meets the file emptied or
// half written, and judges it only once the copy is done: one file is kept, as the other student's, and never
// one named emptied or damaged that the copy then fills; the writes after land in the student's own file.
TEST_F(AccountFileOwnerTest, AnotherStudentsFileCopiedInByAnotherProcessIsKeptOnceAsTheirs) {
    const std::string theirs = twoStudentsFiles();
    const std::string source = container_.documentsFile("theirs.copy");
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(source, theirs));
    const std::string file = fileOf(wang);
    struct Copy {
        const char* what;
        std::function<std::unique_ptr<OtherProcess>()> start;
    };
    const Copy copies[] = {
        {"cp",
         [&] {
             return OtherProcess::command({"cp", source, file});
         }},
        {"dd in small blocks",
         [&] {
             return OtherProcess::command({"dd", "if=" + source, "of=" + file, "bs=512", "status=none"});
         }},
        {"a copy written slowly in pieces",
         [&] { return OtherProcess::copyInPieces(file, theirs, 8, 0.03); }},
    };
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    int saved = 0;
    for (const Copy& copy : copies) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(copy.what) + ", round " + std::to_string(round));
            auto process = copy.start();
            ASSERT_TRUE(process);
            process->release();
            do {
                storedExamIds();
            } while (process->running());
            EXPECT_TRUE(process->finish());
            EXPECT_TRUE(storedExamIds().empty()) << "the other student's exams read as the student's";
            const std::string practice = "after-copy-" + std::to_string(++saved);
            // Kept while the file is judged, once the copy has stood still, and written into the new one.
            saveAnswer(practice);
            standStill();
            EXPECT_EQ(answersIn(file), std::vector<std::string>{practice});
            EXPECT_EQ(ownerOf(file), wang);

            const auto aside = keptAside(wang);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(aside[0].rfind(file + ".another-account-", 0), 0u) << aside[0];
            EXPECT_EQ(bytes(aside[0]), theirs);
            ASSERT_FALSE(told_.empty());
            EXPECT_EQ(told_.back(), aside[0]);
            EXPECT_EQ(toldReason_.back(), "anotherAccount");
        }
    }
    EXPECT_EQ(bytes(fileOf(li)), theirs);
}

// The open file written in place by another program: first a block that leaves it no database (judged then,
// it is damage), and, once the app has looked, the copy goes on into the file just kept aside, which it ends
// as the other student's whole file. The kept file is judged again for what it then holds: named and told as
// another account's, never as damage.
TEST_F(AccountFileOwnerTest, ACopyThatGoesOnIntoTheKeptFileIsNamedAndToldForWhatItEndsAs) {
    const std::string theirs = twoStudentsFiles();
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    ASSERT_EQ(storedExamIds(), std::vector<std::string>{"wang-exam"});
    const std::string file = fileOf(wang);
    {
        const int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        ASSERT_EQ(::pwrite(fd, block.data(), block.size(), 0), 4096);
        ::close(fd);
    }
    std::vector<std::string> waitedFor;
    ZBDatabaseManager::sharedManager().setWritersWait([&](const std::string& path) {
        waitedFor.push_back(path);
        if (path == file) return ZBDatabaseManager::Writers::none;
        // The copy, begun after the look, writes on into the file kept aside.
        EXPECT_TRUE(NSFileManager::defaultManager().writeAtomically(path + ".rest", theirs));
        EXPECT_EQ(::rename((path + ".rest").c_str(), path.c_str()), 0);
        return ZBDatabaseManager::Writers::done;
    });
    EXPECT_TRUE(storedExamIds().empty());
    EXPECT_TRUE(saveAnswer("answered"));
    standStill();
    ZBDatabaseManager::sharedManager().setWritersWait(nullptr);

    const auto aside = keptAside(wang);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].rfind(file + ".another-account-", 0), 0u) << aside[0];
    EXPECT_EQ(bytes(aside[0]), theirs);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], aside[0]);
    EXPECT_EQ(toldReason_, std::vector<std::string>{"anotherAccount"});
    EXPECT_EQ(toldAnotherAccount_, std::vector<bool>{true});
    EXPECT_EQ(answersIn(file), std::vector<std::string>{"answered"});
    EXPECT_EQ(ownerOf(file), wang);
}

// A program writing at positions through a read-write descriptor left at the file's start (which cannot be
// told from an idle SQLite connection) writes the first 4 KB of another student's file over the open one,
// pauses, then writes the whole of it: the app judges the file after the first block (the other file's pages
// are larger, so it is no database then) and keeps it aside; the rest lands in the kept file. The kept file
// is judged again once it stands still: it is named for what it ends as, another account's, byte for byte,
// and done a second time the same content is not kept twice.
TEST_F(AccountFileOwnerTest, AKeptFileWrittenOnAtItsStartIsNamedForWhatItEndsAsAndKeptOnce) {
    twoStudentsFiles();
    ASSERT_EQ(std::system(("sqlite3 '" + fileOf(li) + "' 'pragma page_size=8192; vacuum;'").c_str()), 0)
        << "the sqlite3 shell is needed";
    const std::string theirs = bytes(fileOf(li));
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(wang, false));
    const std::string file = fileOf(wang);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto writer = OtherProcess::writingAtPositions(file, theirs, 0, 4096);
        ASSERT_TRUE(writer && writer->waitUntilOpened());
        ASSERT_TRUE(writer->waitUntilWrittenOnce());
        // Heard by the queue's look with nothing else happening, and judged once it stood still.
        standStill();
        ASSERT_EQ(keptAside(wang).size(), static_cast<std::size_t>(round))
            << "the file written over was not judged";
        ASSERT_TRUE(writer->finish());
        standStill();

        const auto aside = keptAside(wang);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].rfind(file + ".another-account-", 0), 0u) << aside[0];
        EXPECT_EQ(bytes(aside[0]), theirs);
        EXPECT_EQ(ownerOf(file), wang);
    }
    EXPECT_EQ(bytes(fileOf(li)), theirs);
}

// The SQLite shell in a transaction on the student's file as the app signs in, holding it past the sign-in's
// wait (a write transaction, or a read kept open), then letting go: the file is not one that cannot be made.
// The session waits for it (told once that the data is in use), keeps the answer given meanwhile, and once
// the shell lets go takes the file as it is (a lawful writer changed it; it is the student's own): the
// answers given before and after, and the rows the shell committed, are all in it, and nothing is set aside.
// Let go within the wait, the file is taken at the sign-in and nothing is told.
TEST_F(AccountFileOwnerTest, AFileTheShellHoldsAtTheSignInIsTakenOnceItLetsGoWithEveryAnswer) {
    ASSERT_EQ(std::system("sqlite3 -version >/dev/null 2>&1"), 0) << "the sqlite3 shell is needed";
    struct Hold {
        const char* what;
        const char* begin;    // what the shell does before it holds the file
        const char* letGo;    // how it lets go
        bool pastTheWait;     // held longer than the sign-in waits
        const char* written;  // the exam the shell committed while it held the file, if any
    };
    const Hold holds[] = {
        {"a write transaction", "begin immediate; insert into ZBExamModel (examId) values ('shell-held');",
         "commit;", true, "shell-held"},
        {"a read kept open", "begin; select count(*) from ZBExamModel;", "commit;", true, nullptr},
        {"a write let go within the wait", "begin immediate;", "rollback;", false, nullptr},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        emptyDocuments();
        storeExam(wang, "wang-exam");
        ZBDatabaseManager::sharedManager().closeAll();
        const std::string file = fileOf(wang);
        auto shell = OtherProcess::command({"sqlite3", file});
        ASSERT_TRUE(shell);
        ASSERT_TRUE(shell->say("insert into ZBExamModel (examId) values ('shell-before');\n" +
                               std::string(hold.begin) + " select 'holding';\n"));
        ASSERT_TRUE(shell->readUntil("holding"));
        std::thread letGoSoon;
        if (!hold.pastTheWait)
            letGoSoon = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                shell->say(std::string(hold.letGo) + "\n");
            });

        const ZBDataBaseUtility::SetUp setUp = ZBDataBaseUtility::setUpAccountDatabase(wang, false);
        if (letGoSoon.joinable()) letGoSoon.join();
        ASSERT_TRUE(setUp.bound);
        EXPECT_FALSE(setUp.inMemory) << "a held file taken for one that cannot be made";
        EXPECT_EQ(setUp.heldByAnother, hold.pastTheWait);
        const auto before = saveAnswer("before-it-lets-go");
        EXPECT_TRUE(!before || before->localizedDescription().empty())
            << "a kept answer told as a storage failure: " << before->localizedDescription();

        if (hold.pastTheWait) {
            ASSERT_TRUE(shell->say(std::string(hold.letGo) + "\n"));
        }
        ASSERT_TRUE(shell->finish());
        auto queue = ModelObject::queueFor(ZBExamModel::cls());
        ASSERT_TRUE(queue);
        // The queue looks on the app's clock; the shell's end is real.
        for (int look = 0; look < 400 && queue->isJudgingAFile(); ++look) {
            clock_.advance(0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(queue->isJudgingAFile()) << "the file was never taken";
        EXPECT_FALSE(saveAnswer("after-it-let-go"));

        EXPECT_TRUE(keptAside(wang).empty());
        EXPECT_TRUE(told_.empty());
        std::vector<std::string> exams = {"wang-exam", "shell-before"};
        if (hold.written) exams.push_back(hold.written);
        EXPECT_EQ(storedExamIds(), exams);
        ZBDatabaseManager::sharedManager().closeAll();
        EXPECT_EQ(answersIn(file), (std::vector<std::string>{"before-it-lets-go", "after-it-let-go"}));
        EXPECT_EQ(examIdsIn(file), exams);
        EXPECT_EQ(ownerOf(file), wang);
    }
}

}  // namespace
