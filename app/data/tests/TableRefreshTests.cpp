// A table refresh whose step fails without any statement failing (nothing to change, a column the class
// does not store, a step of the caller's own answering false): every step before it is rolled back, the
// database is left with no transaction open, and the next refresh goes through.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "DatabaseFileReaders.h"
#include "ZBModel.h"
#include "ZBTableRefresh.h"

namespace {

class RefreshedItem : public ZBModelClass<RefreshedItem> {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info =
            ClassBuilder<RefreshedItem>("RefreshedItem", &ZBModel::staticClassInfo())
                .text("name", &RefreshedItem::name_)
                .build();
        return info;
    }
    static std::shared_ptr<RefreshedItem> named(const std::string& name) {
        auto item = object();
        item->name_ = name;
        return item;
    }

private:
    std::optional<std::string> name_;
};

const ClassRegistration registration(RefreshedItem::staticClassInfo());

class TableRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = container_.documentsFile("refresh.sqlite");
        ZBDatabaseManager::sharedManager().registerClasses({"RefreshedItem"}, path_);
        queue_ = ZBDatabaseManager::sharedManager().connectionWithDatabasePath(path_);
        ASSERT_TRUE(queue_);
    }
    void TearDown() override { ZBDatabaseManager::sharedManager().disConnectDatabase(path_); }

    std::vector<std::string> names() {
        std::vector<std::string> stored;
        for (const auto& row : rowsOf(path_, "select name from RefreshedItem order by Id"))
            stored.push_back(row.at("name").string());
        return stored;
    }
    // Whether the registry's connection is inside a transaction, by its own account and by SQLite's.
    bool transactionOpen() {
        bool open = true;
        queue_->inDatabase([&](SQLiteDatabase& db) {
            open = db.inTransaction() || sqlite3_get_autocommit(db.handle()) == 0;
        });
        return open;
    }

    TemporaryContainer container_;
    std::string path_;
    std::shared_ptr<SQLiteDatabaseQueue> queue_;
};

TEST_F(TableRefreshTest, AStepFailingWithoutAStoreErrorRollsTheRefreshBack) {
    const ClassInfo& cls = RefreshedItem::staticClassInfo();
    auto stored = RefreshedItem::named("old");
    ASSERT_TRUE(ZBTableRefresh(cls).write(stored).run());
    ASSERT_EQ(names(), std::vector<std::string>{"old"});

    struct Case {
        const char* what;
        std::function<void(ZBTableRefresh&)> failingStep;
    };
    const std::vector<Case> cases = {
        {"update of a record never stored", [](ZBTableRefresh& r) { r.update(RefreshedItem::named("x")); }},
        {"update of a record whose row is gone",
         [](ZBTableRefresh& r) {
             auto gone = RefreshedItem::named("gone");
             gone->setId(999);
             r.update(gone);
         }},
        {"remove by a column the class does not store",
         [&](ZBTableRefresh& r) { r.remove(cls, {"colour"}, {Value("red")}); }},
        {"a step of the caller's own",
         [](ZBTableRefresh& r) { r.step([](SQLiteDatabase&) { return false; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = RefreshedItem::named("new");
        ZBTableRefresh refresh(cls);
        refresh.removeAll(cls).write(fresh);
        c.failingStep(refresh);
        EXPECT_FALSE(refresh.run());
        EXPECT_FALSE(refresh.failureReason().empty());
        EXPECT_EQ(names(), std::vector<std::string>{"old"});
        EXPECT_EQ(fresh->Id(), 0);
        EXPECT_FALSE(transactionOpen());

        // The next refresh is not held up by the failed one.
        auto next = RefreshedItem::named("next");
        EXPECT_TRUE(ZBTableRefresh(cls).write(next).run());
        EXPECT_GT(next->Id(), 0);
        EXPECT_EQ(names(), (std::vector<std::string>{"old", "next"}));
        ASSERT_TRUE(ZBTableRefresh(cls).remove(cls, {"name"}, {Value("next")}).run());
    }
}

// A refresh that also writes rows only when absent (a report with its question statistics) stores all of
// it or nothing: a row the database refuses fails the whole refresh, as any refused write does.
TEST_F(TableRefreshTest, ARowRefusedByWriteIfAbsentFailsTheRefresh) {
    const ClassInfo& cls = RefreshedItem::staticClassInfo();
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // written if absent, before the record
        const char* refused;            // the row name the database turns away
    };
    const std::vector<Case> cases = {
        {"the only row", {"refused"}, "refused"},
        {"the last of several", {"a", "b", "refused"}, "refused"},
        {"the first of several", {"refused", "a", "b"}, "refused"},
    };
    queue_->inDatabase([](SQLiteDatabase& db) {
        ASSERT_TRUE(db.executeUpdate(
            "create trigger refuseRow before insert on RefreshedItem when new.name = 'refused' "
            "begin select raise(abort, 'row refused'); end"));
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<RefreshedItem>> rows;
        for (const auto& name : c.rows) rows.push_back(RefreshedItem::named(name));
        auto report = RefreshedItem::named("report");
        ZBTableRefresh refresh(cls);
        refresh.writeIfAbsent(rows).write(report);
        EXPECT_FALSE(refresh.run()) << "the refresh committed without its refused row";
        EXPECT_NE(refresh.failureReason().find("row refused"), std::string::npos) << refresh.failureReason();
        EXPECT_EQ(names(), std::vector<std::string>{});
        EXPECT_EQ(report->Id(), 0);
        EXPECT_FALSE(transactionOpen());
    }
}

}  // namespace
