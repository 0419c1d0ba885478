// Writes that meet a file that changed under them: a database file replaced under the open connection (by
// another copy of the app) takes the write in the new file; one removed with nothing in its place says so;
// a write the file refused is kept and done at the next write, or as the file closes, and the record it
// carries is what reads see meanwhile.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>

#include "DatabaseFileReaders.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UnwritableStore.h"
#include "ZBModel.h"
#include "ZBTableRefresh.h"

namespace {

class KeptItem : public ZBModelClass<KeptItem> {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info = ClassBuilder<KeptItem>("KeptItem", &ZBModel::staticClassInfo())
                                          .text("name", &KeptItem::name_)
                                          .build();
        return info;
    }
    static std::shared_ptr<KeptItem> named(const std::string& name) {
        auto item = object();
        item->name_ = name;
        return item;
    }
    const std::optional<std::string>& name() const { return name_; }

private:
    std::optional<std::string> name_;
};

const ClassRegistration registration(KeptItem::staticClassInfo());

class FileUnderWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = container_.documentsFile("account.sqlite");
        ZBDatabaseManager::sharedManager().registerClasses({"KeptItem"}, path_);
        ASSERT_TRUE(ZBDatabaseManager::sharedManager().connectionWithDatabasePath(path_));
    }
    void TearDown() override { ZBDatabaseManager::sharedManager().disConnectDatabase(path_); }

    std::vector<std::string> names() const {
        std::vector<std::string> stored;
        for (const auto& row : rowsOf(path_, "select name from KeptItem order by Id"))
            stored.push_back(row.at("name").string());
        return stored;
    }
    static bool write(const std::string& name) {
        return ZBTableRefresh(KeptItem::cls()).write(KeptItem::named(name)).run();
    }
    // A write of a copy of the name, kept when refused.
    static std::optional<ZBNetWorkError> writeOrKeep(const std::string& key, const std::string& name) {
        auto item = KeptItem::named(name);
        return ZBTableRefresh::writeOrKeep(KeptItem::cls(), key,
                                           [item](SQLiteDatabase& db) { return item->insertOrReplace(db); });
    }
    // A database with the table, made at `target` as another copy of the app makes it.
    static void makeDatabase(const std::string& target) {
        auto other = SQLiteDatabaseQueue::databaseQueueWithPath(target);
        ASSERT_TRUE(other);
        other->inDatabase([](SQLiteDatabase& db) {
            ASSERT_TRUE(db.executeUpdate(ModelObject::tableSql(KeptItem::cls())));
        });
    }

    TemporaryContainer container_;
    std::string path_;
};

TEST_F(FileUnderWriteTest, AWriteAfterTheFileWasReplacedLandsInTheNewFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& aside)> replace;
    };
    const std::vector<Case> cases = {
        {"removed, then made anew",
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             makeDatabase(path);
         }},
        {"another file moved over it",
         [](const std::string& path, const std::string& aside) {
             makeDatabase(aside);
             ASSERT_EQ(::rename(aside.c_str(), path.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelObject::removeAll(KeptItem::cls());
        ASSERT_TRUE(write("before"));
        ASSERT_EQ(names(), std::vector<std::string>{"before"});

        c.replace(path_, container_.documentsFile("aside.sqlite"));
        ASSERT_TRUE(names().empty());

        ZBTableRefresh refresh(KeptItem::cls());
        EXPECT_TRUE(refresh.write(KeptItem::named("after")).run()) << refresh.failureReason();
        EXPECT_EQ(names(), std::vector<std::string>{"after"});
        // Reads follow too: the connection is the new file's.
        EXPECT_EQ(ModelObject::listAllObjects(KeptItem::cls()).size(), 1u);
    }
}

TEST_F(FileUnderWriteTest, AWriteAfterTheFileWasRemovedSaysSoAndMakesNoFile) {
    ASSERT_TRUE(write("before"));
    ASSERT_EQ(::unlink(path_.c_str()), 0);

    ZBTableRefresh refresh(KeptItem::cls());
    EXPECT_FALSE(refresh.write(KeptItem::named("after")).run());
    const ZBNetWorkError error = refresh.storageError();
    EXPECT_TRUE(error.isStorageFailure());
    EXPECT_EQ(error.localizedDescription(), ZBNetWorkError::storageFileRemovedText);
    EXPECT_NE(error.localizedDescription(), ZBNetWorkError::storageFailureText);
    EXPECT_NE(refresh.failureReason().find("removed"), std::string::npos) << refresh.failureReason();
    // An empty file without the tables would only hide what happened.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path_));

    // Once a new database stands there (the account set up again), writes go to it.
    makeDatabase(path_);
    EXPECT_TRUE(write("again"));
    EXPECT_EQ(names(), std::vector<std::string>{"again"});
}

TEST_F(FileUnderWriteTest, ARefusedWriteIsKeptAndDoneAtTheNextChance) {
    struct Case {
        const char* what;
        // The next chance, once the file takes writes again.
        std::function<void(const std::string& path)> next;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"a later write", [](const std::string&) { ASSERT_TRUE(write("later")); }, {"second", "later"}},
        {"the app's end",
         [](const std::string&) {
             NSNotificationCenter::defaultCenter().post(UIApplicationWillTerminateNotification);
         },
         {"second"}},
        {"the file closing",
         [](const std::string& path) { ZBDatabaseManager::sharedManager().disConnectDatabase(path); },
         {"second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZBDatabaseManager::sharedManager().registerClasses({"KeptItem"}, path_);
        ModelObject::removeAll(KeptItem::cls());
        auto queue = ZBDatabaseManager::sharedManager().connectionWithDatabasePath(path_);
        ASSERT_TRUE(queue);
        {
            UnwritableStore store(KeptItem::cls());
            store.expectToldAsStorage(writeOrKeep("the answer", "first"));
            // A second refusal of the same thing replaces what was kept: only the last state is written.
            EXPECT_TRUE(writeOrKeep("the answer", "second"));
            EXPECT_EQ(queue->pendingCount(), 1u);
            // Another write while the file still refuses keeps it.
            EXPECT_FALSE(write("refused"));
            EXPECT_EQ(queue->pendingCount(), 1u);
        }
        ASSERT_TRUE(names().empty());
        queue.reset();
        c.next(path_);
        EXPECT_EQ(names(), c.stored);
        if (auto open = ZBDatabaseManager::sharedManager().connectionWithClassName("KeptItem")) {
            EXPECT_EQ(open->pendingCount(), 0u);
        }
    }
}

TEST_F(FileUnderWriteTest, AWriteThatGoesThroughDropsWhatWasKeptOfTheSameThing) {
    auto queue = ZBDatabaseManager::sharedManager().connectionWithDatabasePath(path_);
    ASSERT_TRUE(queue);
    {
        UnwritableStore store(KeptItem::cls());
        ASSERT_TRUE(writeOrKeep("the answer", "old"));
    }
    // As if the kept write were still refused while the new one goes through: the old state must not
    // follow the new one later.
    queue->keepPending("the answer", [](SQLiteDatabase&) { return false; });
    EXPECT_FALSE(writeOrKeep("the answer", "new"));
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_TRUE(write("later"));
    EXPECT_EQ(names(), (std::vector<std::string>{"new", "later"}));
}

// A kept write that carries its record answers it to reads until it is written: the latest per key, in the
// order kept; one without a record is done all the same and shows nothing.
TEST_F(FileUnderWriteTest, AKeptRecordIsSeenUntilItIsWritten) {
    auto keep = [](const std::string& key, const std::string& name) {
        auto item = KeptItem::named(name);
        return ZBTableRefresh::writeOrKeep(
            KeptItem::cls(), key, [item](SQLiteDatabase& db) { return item->insertOrReplace(db); },
            std::make_shared<const KeptItem>(*item));
    };
    auto kept = [] {
        std::vector<std::string> shown;
        for (const auto& record : ZBTableRefresh::keptRecords<KeptItem>())
            shown.push_back(record->name().value_or(""));
        return shown;
    };
    {
        UnwritableStore store(KeptItem::cls());
        EXPECT_TRUE(keep("first answer", "A"));
        EXPECT_TRUE(keep("second answer", "B"));
        EXPECT_TRUE(keep("first answer", "A,C"));
        EXPECT_TRUE(writeOrKeep("third answer", "D"));
        EXPECT_EQ(kept(), (std::vector<std::string>{"A,C", "B"}));
        EXPECT_TRUE(names().empty());
    }
    EXPECT_TRUE(write("later"));
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"A,C", "B", "D", "later"}));
}

}  // namespace
