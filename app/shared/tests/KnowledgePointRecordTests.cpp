// Weak knowledge points the store refused, read as the table would keep them: one row per id and subject
// (the table's unique index), so a point of one subject never replaces another subject's point of the
// same id, while a later point of the same id and subject does.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBKnowledgePointModel.h"

namespace {

struct Point {
    std::optional<std::string> id;
    std::string subject;
    long long score;
};

ZBKnowledgePointModel::List pointsOf(const std::vector<Point>& points) {
    ZBKnowledgePointModel::List list;
    for (const Point& p : points) {
        auto point = std::make_shared<ZBKnowledgePointModel>();
        point->setKnowledgeId(p.id);
        point->setSubject(p.subject);
        point->setScore(Value(p.score));
        list.push_back(std::move(point));
    }
    return list;
}

TEST(KnowledgePointRecordTest, UnstoredPointsAreKeptPerIdAndSubject) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::map<std::string, std::size_t> perSubject;
        long long count;
        long long score;
    };
    const Case cases[] = {
        {"two subjects share an id",
         {{"K1", "数学", 3}, {"K1", "物理", 4}},
         {{"数学", 1}, {"物理", 1}},
         2,
         7},
        {"a later point of the same id and subject replaces the earlier",
         {{"K1", "数学", 3}, {"K2", "数学", 2}, {"K1", "数学", 5}},
         {{"数学", 2}, {"物理", 0}},
         2,
         7},
        {"a shared id between two points of one subject",
         {{"K1", "数学", 3}, {"K1", "物理", 4}, {"K1", "数学", 6}, {"K2", "物理", 1}},
         {{"数学", 1}, {"物理", 2}},
         3,
         11},
        {"points without an id are all kept and not counted",
         {{std::nullopt, "数学", 1}, {std::nullopt, "数学", 2}, {"K1", "物理", 4}},
         {{"数学", 2}, {"物理", 1}},
         1,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto points = pointsOf(c.points);
        for (const auto& [subject, expected] : c.perSubject)
            EXPECT_EQ(ZBKnowledgePointModel::pointsOfSubject(points, subject).size(), expected) << subject;
        const auto totals = ZBKnowledgePointModel::totals(points);
        EXPECT_EQ(totals.count, c.count);
        EXPECT_EQ(totals.score.longLongValue(), c.score);
    }
}

}  // namespace
