// A file set aside is judged once the process writing it is done: a copy under way (emptied first, then
// written in pieces) is not judged empty or damaged half way, and a copy that goes on into the file just kept
// aside gets that file named for what it holds. What is kept is kept once, compared with every file kept
// before (journals included). The SQLite shell holding the file open is no writer to wait for.
#include <gtest/gtest.h>

#include <regex>

#include "DatabaseFileReaders.h"
#include "FileWriterProcesses.h"

namespace {

using Aside = ZBDatabaseManager::Aside;
using Writers = ZBDatabaseManager::Writers;

std::string read(const std::string& path) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

void write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(NSFileManager::defaultManager().writeAtomically(path, bytes));
}

// A database naming its owner, a few pages long, as a student's account file is.
std::string databaseOf(const TemporaryContainer& container, const std::string& owner) {
    const std::string path = container.documentsFile("template-" + owner + ".sqlite");
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    EXPECT_TRUE(queue);
    queue->inDatabase([&](SQLiteDatabase& db) {
        EXPECT_TRUE(db.executeUpdate("create table owner (name text)"));
        EXPECT_TRUE(db.executeUpdate("insert into owner values (?)", {Value(owner)}));
        EXPECT_TRUE(db.executeUpdate("create table notes (text text)"));
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(
                db.executeUpdate("insert into notes values (?)", {Value(std::string(400, 'a' + i % 26))}));
    });
    queue.reset();
    const std::string bytes = read(path);
    NSFileManager::defaultManager().removeItemAtPath(path);
    return bytes;
}

// How the account's store judges a file: empty, no database, another owner's, or its own.
std::optional<Aside> judgeFor(const std::string& file, const std::string& owner) {
    if (NSFileManager::defaultManager().sizeAtPath(file) == 0) return Aside::emptied;
    if (ZBDatabaseManager::isDamagedDatabase(file)) return Aside::damaged;
    const auto named = ZBDatabaseManager::peekText(file, "select name from owner");
    if (named && *named != owner) return Aside::anotherAccount;
    return std::nullopt;
}

// The files kept aside for `path`, whatever the reason, journals left out.
std::vector<std::string> keptFor(const std::string& path) {
    std::vector<std::string> kept;
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const auto& entry : NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder))
        for (const char* why : {".damaged-", ".another-account-", ".emptied-"})
            if (entry.rfind(name + why, 0) == 0 &&
                !std::regex_search(entry, std::regex("-(journal|wal|shm)$")))
                kept.push_back(folder + "/" + entry);
    return kept;
}

bool keptAs(const std::string& kept, const std::string& path, const char* why) {
    return kept.rfind(path + why, 0) == 0;
}

// The processes at the file as the wait sees them: copies are writers, readers and database connections not.
TEST(OtherWriters, ACopyUnderWayWritesTheFileAReaderOrADatabaseConnectionDoesNot) {
    TemporaryContainer container;
    const std::string path = container.documentsFile("10001.sqlite");
    write(path, databaseOf(container, "10001"));
    struct Case {
        const char* what;
        int flags;
        off_t offset;
        bool writes;
    } cases[] = {
        {"opened write-only, as `cp` and `dd` open it", O_WRONLY, 0, true},
        {"appended to", O_WRONLY | O_APPEND, 0, true},
        {"read", O_RDONLY, 0, false},
        {"opened read-write at its start, as a database connection holds it", O_RDWR, 0, false},
        {"read-write, written in sequence past its start", O_RDWR, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = OtherProcess::holding(path, c.flags, c.offset);
        ASSERT_TRUE(holder);
        ASSERT_TRUE(holder->waitUntilOpened());
        const auto writers = ZBDatabaseManager::otherWritersOf(path);
        EXPECT_EQ(writers, c.writes ? std::vector<long>{holder->pid()} : std::vector<long>{});
        EXPECT_TRUE(holder->finish());
        EXPECT_TRUE(ZBDatabaseManager::otherWritersOf(path).empty());
    }

    // The SQLite shell, having written the file, still holds it: no copy, nothing to wait for.
    auto shell = OtherProcess::command({"sqlite3", path});
    ASSERT_TRUE(shell);
    ASSERT_TRUE(shell->say("insert into owner values ('shell'); select 'written';\n"));
    ASSERT_TRUE(shell->readUntil("written"));
    EXPECT_EQ(rowsOf(path, "select name from owner where name = 'shell'").size(), 1u);
    EXPECT_TRUE(ZBDatabaseManager::otherWritersOf(path).empty());
    EXPECT_EQ(ZBDatabaseManager::waitForOtherWriters(path), Writers::none);
    EXPECT_TRUE(shell->finish());

    // This process's own handles are its own business.
    const int own = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(ZBDatabaseManager::otherWritersOf(path).empty());
    ::close(own);
}

// A copy of another student's file into this one's place, written slowly in pieces: at the sign-in it is
// found empty or half written, and judged only once the copy is done.
TEST(OtherWriters, AFileACopyIsWritingIsJudgedOnceTheCopyIsDone) {
    TemporaryContainer container;
    const std::string theirs = databaseOf(container, "10004");
    const std::string path = container.documentsFile("10001.sqlite");
    write(path, databaseOf(container, "10001"));
    ZBDatabaseManager manager;
    auto copy = OtherProcess::copyInPieces(path, theirs, 6, 0.05);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->waitUntilOpened());

    const auto opened = manager.connectionReplacingDamagedFile(
        path, [](const std::string& file) { return judgeFor(file, "10001") == Aside::anotherAccount; });
    EXPECT_TRUE(copy->finish());
    ASSERT_TRUE(opened.queue);
    EXPECT_TRUE(keptAs(opened.movedTo, path, ".another-account-")) << opened.movedTo;
    EXPECT_FALSE(opened.damaged);
    EXPECT_EQ(read(opened.movedTo), theirs);
    EXPECT_EQ(keptFor(path), std::vector<std::string>{opened.movedTo});
}

// What a copy under way does to the judgement, with the wait driven by the test: the copy ends while the app
// waits for it, or it begins after the app looked and goes on into the file just kept aside.
TEST(OtherWriters, AKeptFileIsNamedForWhatItsWriterLeftInIt) {
    TemporaryContainer container;
    const std::string theirs = databaseOf(container, "10004");
    const std::string path = container.documentsFile("10001.sqlite");
    enum class Copy { endsWhileTheAppWaits, goesOnIntoTheKeptFile };
    struct Case {
        const char* what;
        Copy copy;
        bool keptBefore;  // the same bytes were kept aside before
    } cases[] = {
        {"a copy that ends while the app waits", Copy::endsWhileTheAppWaits, false},
        {"the same copy again", Copy::endsWhileTheAppWaits, true},
        {"a copy going on into the kept file", Copy::goesOnIntoTheKeptFile, false},
        {"the same copy going on into the kept file again", Copy::goesOnIntoTheKeptFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& kept : keptFor(path)) NSFileManager::defaultManager().removeItemAtPath(kept);
        std::string earlier;
        if (c.keptBefore) {
            write(path, theirs);
            earlier = ZBDatabaseManager::moveAside(path, Aside::anotherAccount);
        }
        write(path, "");  // opened and emptied by the copy, nothing written yet
        ZBDatabaseManager manager;
        std::vector<std::string> waitedFor;
        manager.setWritersWait([&](const std::string& file) {
            waitedFor.push_back(file);
            const bool writesHere = (c.copy == Copy::endsWhileTheAppWaits) == (file == path);
            if (!writesHere) return Writers::none;
            std::FILE* out = std::fopen(file.c_str(), "wb");
            std::fwrite(theirs.data(), 1, theirs.size(), out);
            std::fclose(out);
            return Writers::done;
        });
        const auto judged =
            manager.setAsideIfJudged(path, [](const std::string& file) { return judgeFor(file, "10001"); });
        ASSERT_TRUE(judged.why);
        EXPECT_EQ(*judged.why, Aside::anotherAccount);
        ASSERT_EQ(keptFor(path).size(), 1u);
        EXPECT_EQ(keptFor(path)[0], judged.keptAs);
        EXPECT_TRUE(keptAs(judged.keptAs, path, ".another-account-")) << judged.keptAs;
        EXPECT_EQ(read(judged.keptAs), theirs);
        if (c.keptBefore) {
            EXPECT_EQ(judged.keptAs, earlier);
        }
        EXPECT_EQ(waitedFor.front(), path);
        EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));
    }
}

// Kept once: a file whose contents (bytes and journals) a file kept before for the name has, for whatever
// reason that one was kept, is not kept again; any difference keeps both.
TEST(OtherWriters, AFileIsComparedWithEveryFileKeptBeforeJournalsIncluded) {
    TemporaryContainer container;
    const std::string database = databaseOf(container, "10004");
    std::string sameSize = database;
    sameSize.back() ^= 1;
    using Journals = std::vector<std::pair<std::string, std::string>>;
    struct Side {
        std::string bytes;
        Journals journals;
        Aside why;
    };
    struct Case {
        const char* what;
        Side before, now;
        bool keptOnce;
    } cases[] = {
        {"the same bytes",
         {database, {}, Aside::anotherAccount},
         {database, {}, Aside::anotherAccount},
         true},
        {"the same bytes, kept before for another reason",
         {database, {}, Aside::emptied},
         {database, {}, Aside::anotherAccount},
         true},
        {"the same bytes and the same journal",
         {database, {{"-journal", "pages"}}, Aside::damaged},
         {database, {{"-journal", "pages"}}, Aside::damaged},
         true},
        {"the same bytes and the same log",
         {database, {{"-wal", "frames"}, {"-shm", "index"}}, Aside::damaged},
         {database, {{"-wal", "frames"}, {"-shm", "index"}}, Aside::damaged},
         true},
        {"a journal beside the new one only",
         {database, {}, Aside::damaged},
         {database, {{"-journal", "pages"}}, Aside::damaged},
         false},
        // Opening the earlier one plays its journal back: it no longer holds what the new one holds.
        {"a journal beside the earlier one only",
         {database, {{"-journal", "pages"}}, Aside::damaged},
         {database, {}, Aside::damaged},
         false},
        {"journals that differ",
         {database, {{"-journal", "pages"}}, Aside::damaged},
         {database, {{"-journal", "other pages"}}, Aside::damaged},
         false},
        {"bytes of the same size that differ",
         {database, {}, Aside::damaged},
         {sameSize, {}, Aside::damaged},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = container.documentsFile("account-" + std::to_string(++n) + ".sqlite");
        std::vector<std::string> kept;
        for (const Side* side : {&c.before, &c.now}) {
            write(path, side->bytes);
            for (const auto& [sidecar, bytes] : side->journals) write(path + sidecar, bytes);
            kept.push_back(ZBDatabaseManager::moveAside(path, side->why));
            ASSERT_FALSE(kept.back().empty());
        }
        EXPECT_EQ(keptFor(path).size(), c.keptOnce ? 1u : 2u);
        EXPECT_EQ(kept[1] == kept[0], c.keptOnce);
        // Nothing of the one kept stands beside the new file.
        for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
            EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path + sidecar)) << sidecar;
            const bool keptJournal = NSFileManager::defaultManager().fileExistsAtPath(kept[1] + sidecar);
            const bool hadJournal =
                std::any_of(c.now.journals.begin(), c.now.journals.end(),
                            [&](const auto& journal) { return journal.first == sidecar; });
            EXPECT_EQ(keptJournal, hadJournal) << sidecar;
        }
        EXPECT_EQ(read(kept[1]), c.now.bytes);
    }
}

}  // namespace
