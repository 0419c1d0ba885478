// The college service against the demo service: target fetch and storing, the college list query,
// follow and unfollow, and the stored exams handed to the goal header.
#include <gtest/gtest.h>

#include "CollegeTestSupport.h"
#include "DemoCollegeRoutes.h"
#include "UnwritableStore.h"
#include "ZBMineCollegeService.h"

namespace {

using CollegeList = ZBMineCollegeService::CollegeList;

// A college without an id is listed as an empty string, so a missing id shows up in the comparison
// instead of shortening the list.
std::vector<std::string> idsOf(const CollegeList& colleges) {
    std::vector<std::string> ids;
    for (const auto& college : colleges) ids.push_back(college->collegeId().value_or(""));
    return ids;
}

// The helpers turn a callback operation into a plain call: start the request, wait until one of
// the two blocks has set the flag, return what arrived. The blocks write to the helper's locals
// through references, which is why the wait comes before the return.
class CollegeServiceTest : public CollegeFixture {
protected:
    // done tells that either block ran. colleges is set by the success block alone, so tests read
    // an unset colleges as a failed request; error is filled by fetchTargets() but not by
    // fetchPage().
    struct Answer {
        bool done = false;
        std::optional<CollegeList> colleges;
        std::optional<ZBNetWorkError> error;
    };
    Answer fetchTargets() {
        Answer answer;
        ZBMineCollegeService::getTargetCollegeSuccess(
            [&](const CollegeList& colleges) { answer.done = true, answer.colleges = colleges; },
            [&](const ZBNetWorkError& error) { answer.done = true, answer.error = error; });
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
    Answer fetchPage(std::optional<std::string> region, std::optional<std::string> type, std::int64_t page) {
        Answer answer;
        ZBMineCollegeService::getCollegeWithRegion(
            region, type, page,
            [&](const CollegeList& colleges) { answer.done = true, answer.colleges = colleges; },
            [&](const ZBNetWorkError&) { answer.done = true; });
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
    // operation gets the two blocks and passes them to the service, so one waiting routine serves
    // follow and unfollow. ok becomes true through the success block only; a failure sets done
    // alone.
    bool call(
        const std::function<void(std::function<void()>, ZBMineCollegeService::FailureBlock)>& operation) {
        bool done = false, ok = false;
        operation([&] { done = ok = true; }, [&](const ZBNetWorkError&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return ok;
    }
};

TEST_F(CollegeServiceTest, TargetFetchStoresTheListWithDefaultsAndReplacesTheOldRows) {
    ASSERT_TRUE(signInToDemo());
    // A stale row of an earlier fetch goes.
    auto stale = ZBMineCollegeTargetCollege::object();
    stale->setCollegeId("stale");
    ZBMineCollegeTargetCollege::saveModelObjectsInArray({stale});

    auto answer = fetchTargets();
    ASSERT_TRUE(answer.colleges);
    const std::vector<std::string> expected = {DemoCollegeRoutes::studentTargetWithPercent,
                                               DemoCollegeRoutes::studentTargetWithoutPercent};
    EXPECT_EQ(idsOf(*answer.colleges), expected);
    EXPECT_EQ(answer.colleges->at(0)->percent(), DemoCollegeRoutes::studentTargetPercent);
    // The answer for this college lacks a percent, so "0" is the default that the target fetch
    // puts in.
    EXPECT_EQ(answer.colleges->at(1)->percent(), "0");

    // Reading the rows back checks order, target mark and default as saved, not just as handed to
    // the block. A leftover stale row would make the id lists differ here.
    auto stored = ZBMineCollegeService::fetchTargetCollegeFromDB();
    EXPECT_EQ(idsOf(stored), expected);
    for (const auto& college : stored) EXPECT_TRUE(college->isTarget());
    EXPECT_EQ(stored.at(1)->percent(), "0");
    ASSERT_TRUE(stored.at(0)->label().isArray());

    auto requests = requestLog(ZBMineCollegeService::targetPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "region=001011");
}

TEST_F(CollegeServiceTest, AnAccountWithoutRegionAsksForTheDefaultOne) {
    ASSERT_TRUE(signInToDemo());
    // The region is emptied after the sign-in, because the account has to exist first. An empty
    // code counts as none, and the request then carries 001011.
    AuthorizationCenter::defaultCenter().account()->setRegionCode("");
    ASSERT_TRUE(fetchTargets().colleges);
    auto requests = requestLog(ZBMineCollegeService::targetPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "region=001011");
}

TEST_F(CollegeServiceTest, AFailedFetchKeepsTheStoredRows) {
    ASSERT_TRUE(signInToDemo());
    ASSERT_TRUE(fetchTargets().colleges);
    // Three kinds of failing answer are set on the same path in turn. The two rows of the first
    // fetch must survive each of them, so the service may not delete old rows before it has a
    // usable answer.
    for (auto fault : {httpStatusFault(500), malformedFault(), envelopeFault(1)}) {
        demo().setFault(ZBMineCollegeService::targetPath, fault);
        EXPECT_FALSE(fetchTargets().colleges);
        EXPECT_EQ(ZBMineCollegeService::fetchTargetCollegeFromDB().size(), 2u);
    }
    // An answer the store refuses (a read-only container) fails as storage and keeps every row.
    demo().clearFaults();
    // The rows are read before the store is made unwritable and again after release(), so both
    // readings happen outside the read-only span.
    const auto before =
        UnwritableStore::rowsOf(ZBMineCollegeTargetCollege::cls(), {ZBMineCollegeTargetCollege::tableName()});
    UnwritableStore store(ZBMineCollegeTargetCollege::cls());
    auto refused = fetchTargets();
    EXPECT_FALSE(refused.colleges);
    store.expectToldAsStorage(refused.error);
    store.release();
    EXPECT_EQ(
        UnwritableStore::rowsOf(ZBMineCollegeTargetCollege::cls(), {ZBMineCollegeTargetCollege::tableName()}),
        before);
}

TEST_F(CollegeServiceTest, TargetFollowedAndUnfollowedShowsInTheNextFetch) {
    ASSERT_TRUE(signInToDemo());
    const std::string college = DemoCollegeRoutes::unfollowedCollege;
    EXPECT_TRUE(call([&](auto success, auto failure) {
        ZBMineCollegeService::followCollegeWithCollegeId(college, success, failure);
    }));
    auto followed = fetchTargets();
    ASSERT_TRUE(followed.colleges);
    // The demo service lists a newly followed college last, so the final id is the one just
    // followed.
    EXPECT_EQ(idsOf(*followed.colleges).back(), college);

    EXPECT_TRUE(call([&](auto success, auto failure) {
        ZBMineCollegeService::unFollowCollegeWithCollegeId(college, success, failure);
    }));
    EXPECT_EQ(fetchTargets().colleges->size(), 2u);

    // The follow and the fetches share one path, and the follow was sent first, so entry 0 is the
    // POST.
    auto posts = requestLog(ZBMineCollegeService::targetPath);
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts[0].method, "POST");
    // The unfollow carries the id in its path, so the query and the body both have to be empty.
    auto deletes = requestLog(std::string(ZBMineCollegeService::targetPath) + "/" + college);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].method, "DELETE");
    EXPECT_EQ(deletes[0].query, "");
    EXPECT_EQ(deletes[0].body, "");
}

TEST_F(CollegeServiceTest, AnIdThatNeedsEncodingIsOnePathSegmentAndAnUnknownCollegeIsRefused) {
    struct Case {
        const char* id;
        const char* path;
    } cases[] = {{"1234", "/mapi/v1/college/target/1234"},
                 {"12/../34 5", "/mapi/v1/college/target/12%2F..%2F34%205"},
                 {"a?b#c", "/mapi/v1/college/target/a%3Fb%23c"}};
    // This part needs no request: 12/../34 5 becomes 12%2F..%2F34%205, which is still a single
    // segment after target.
    for (const auto& c : cases) EXPECT_EQ(ZBMineCollegeService::unfollowPath(c.id), c.path);

    ASSERT_TRUE(signInToDemo());
    // The service reads the id back whole.
    EXPECT_TRUE(call([&](auto success, auto failure) {
        ZBMineCollegeService::unFollowCollegeWithCollegeId("12/../34 5", success, failure);
    }));
    // The log is searched by the decoded path, so the plain id is used here although the request
    // went out encoded.
    auto deletes = requestLog(std::string(ZBMineCollegeService::targetPath) + "/12/../34 5");
    EXPECT_EQ(deletes.size(), 1u);
    EXPECT_FALSE(call([&](auto success, auto failure) {
        ZBMineCollegeService::followCollegeWithCollegeId("no-such-college", success, failure);
    }));
}

TEST(CollegeListParameters, OnlyTheGivenFiltersAreSent) {
    struct Case {
        std::optional<std::string> region, type;
        std::vector<std::string> keys;
    } cases[] = {
        {"001011", "12", {"count", "page", "region", "type"}},
        {"001011", std::nullopt, {"count", "page", "region"}},
        {std::nullopt, "12", {"count", "page", "type"}},
        {std::nullopt, std::nullopt, {"count", "page"}},
    };
    // The comparison includes the order, so the expected keys are written alphabetically, as the
    // dictionary yields them. A filter without a value must be absent altogether, not sent empty.
    for (const auto& c : cases) {
        Value parameters = ZBMineCollegeService::collegeListParameters(c.region, c.type, 3);
        std::vector<std::string> keys;
        for (const auto& [key, value] : parameters.dictionary()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(parameters["page"].intValue(), 3);
        EXPECT_EQ(parameters["count"].intValue(), 20);
    }
}

TEST_F(CollegeServiceTest, CollegeListPagesByFilterAndMarksTargets) {
    ASSERT_TRUE(signInToDemo());
    auto first = fetchPage("001011", std::nullopt, 1);
    ASSERT_TRUE(first.colleges);
    ASSERT_EQ(first.colleges->size(), 20u);
    EXPECT_TRUE(first.colleges->at(0)->isTarget());  // the demo student follows the first two
    EXPECT_FALSE(first.colleges->at(2)->isTarget());
    EXPECT_EQ(first.colleges->at(2)->percent(), std::nullopt);  // no default outside the target list

    // With 20 colleges to a page, page 3 starts after the first 40 and holds the rest. Page 4 lies
    // past the end and is still a success, with an empty list.
    auto last = fetchPage("001011", std::nullopt, 3);
    ASSERT_TRUE(last.colleges);
    EXPECT_EQ(last.colleges->size(), std::size_t(DemoCollegeRoutes::beijingCollegeCount - 40));
    auto beyond = fetchPage("001011", std::nullopt, 4);
    ASSERT_TRUE(beyond.colleges);
    EXPECT_TRUE(beyond.colleges->empty());

    auto typed = fetchPage(std::nullopt, "12", 1);
    ASSERT_TRUE(typed.colleges);
    EXPECT_FALSE(typed.colleges->empty());
    // Four pages have been asked for by now, so entry 3 is the one by type, sent without a region.
    auto requests = requestLog(ZBMineCollegeService::collegePath);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].query.find("region"), std::string::npos);
    EXPECT_NE(requests[3].query.find("type=12"), std::string::npos);

    demo().setFault(ZBMineCollegeService::collegePath, httpStatusFault(500));
    EXPECT_FALSE(fetchPage(std::nullopt, std::nullopt, 1).colleges);
}

TEST(CollegeAnswerData, MalformedElementsAreSkippedAndANonArrayIsRefused) {
    // Only the dictionaries with an id survive. The text, the number and the dictionary with just
    // a name are dropped without failing the whole answer, and c2 is kept although it has no name.
    Value data = Value::array({Value{{"collegeId", "c1"}, {"name", "甲"}}, Value("text"), Value(7),
                               Value{{"name", "没有编号"}}, Value{{"collegeId", "c2"}}});
    auto colleges = ZBMineCollegeService::collegesFromData(data);
    ASSERT_TRUE(colleges);
    EXPECT_EQ(idsOf(*colleges), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(colleges->at(0)->name(), "甲");

    // A null answer counts as no colleges. Text, a number or a single college outside an array
    // gives no result at all, which the caller can tell from an empty list.
    auto none = ZBMineCollegeService::collegesFromData(Value());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    for (const Value& wrong : {Value("x"), Value(1), Value{{"collegeId", "c1"}}})
        EXPECT_FALSE(ZBMineCollegeService::collegesFromData(wrong));
}

TEST_F(CollegeServiceTest, StoredExamsComeOldestFirst) {
    ASSERT_TRUE(signInToDemo());
    ZBExamModel::removeAll();
    bool failed = false;
    // With no exams stored, the failure block runs instead of the success block with an empty
    // list. The flag is read right after the call, without waiting, so the service has to answer
    // before it returns.
    ZBMineCollegeService::getScoreGoalSuccess([](const auto&) { FAIL(); }, [&] { failed = true; });
    EXPECT_TRUE(failed);

    // The score service writes its exams newest first.
    ZBMineCollegeService::ExamList newestFirst;
    for (const char* id : {"newest", "middle", "oldest"}) {
        auto exam = ZBExamModel::object();
        exam->setExamId(std::string(id));
        newestFirst.push_back(exam);
    }
    // The exams have nothing but an id set, so the order that comes out can only follow from the
    // order of writing, reversed.
    ZBExamModel::saveModelObjectsInArray(newestFirst);
    std::vector<std::string> order;
    ZBMineCollegeService::getScoreGoalSuccess(
        [&](const auto& exams) {
            for (const auto& exam : exams) order.push_back(exam->examId().value_or(""));
        },
        [] { FAIL(); });
    EXPECT_EQ(order, (std::vector<std::string>{"oldest", "middle", "newest"}));
}

}  // namespace
