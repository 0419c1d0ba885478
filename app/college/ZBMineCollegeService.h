#pragma once
// ZBMineCollegeService: the college-entrance forecast's data. It fetches the student's target colleges
// (kept as the account database's ZBMineCollegeTargetCollege rows, replaced whole by each successful
// fetch and read back when offline), pages through the college list by region and type, follows and
// unfollows a college, and hands out the stored exams from which the goal header takes its score.
//
// Threading: main thread. Request blocks run on the main queue; the stored reads and writes block the
// caller on the account database's queue, so the synchronous calls have answered when they return.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBExamModel.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBNetWorkError.h"

class ZBMineCollegeService {
public:
    using CollegeList = std::vector<std::shared_ptr<ZBMineCollegeTargetCollege>>;
    using ExamList = std::vector<std::shared_ptr<ZBExamModel>>;
    using CollegesBlock = std::function<void(const CollegeList&)>;
    using FailureBlock = std::function<void(const ZBNetWorkError&)>;
    // A failure that also hands over the answered colleges when the store refused them (empty otherwise).
    using AnsweredFailureBlock = std::function<void(const CollegeList& answered, const ZBNetWorkError&)>;

    static constexpr const char* targetPath = "/mapi/v1/college/target";
    static constexpr const char* collegePath = "/mapi/v1/college";
    static constexpr int pageSize = 20;

    // GET the targets for the account's region (the default region when it has none). On success the
    // stored rows are replaced by the answer, every college marked as a target and given percent "0" when
    // it has none. An answer whose `data` is there but is not an array fails and keeps the stored rows; one
    // the store refuses to write keeps them too and fails with the storage error (handing over the
    // answered colleges, as the success would have had them, to a failure that takes them).
    static void getTargetCollegeSuccess(CollegesBlock success, FailureBlock failure);
    static void getTargetCollegeSuccess(CollegesBlock success, AnsweredFailureBlock failure);
    // The stored targets, in the order they were fetched.
    static CollegeList fetchTargetCollegeFromDB();
    // The stored exams oldest first (the newest last); `failure` when none is stored. Synchronous.
    static void getScoreGoalSuccess(std::function<void(const ExamList&)> success,
                                    std::function<void()> failure);
    // One page (from 1) of the college list; an absent region or type is left out of the query.
    static void getCollegeWithRegion(const std::optional<std::string>& region,
                                     const std::optional<std::string>& type, std::int64_t page,
                                     CollegesBlock success, FailureBlock failure);
    static void followCollegeWithCollegeId(const std::string& collegeId, std::function<void()> success,
                                           FailureBlock failure);
    static void unFollowCollegeWithCollegeId(const std::string& collegeId, std::function<void()> success,
                                             FailureBlock failure);

    // The query of a college-list page, by which filters are given (pure).
    static Value collegeListParameters(const std::optional<std::string>& region,
                                       const std::optional<std::string>& type, std::int64_t page);
    // The unfollow path: the target path and the id as one percent-encoded segment (pure).
    static std::string unfollowPath(const std::string& collegeId);
    // The colleges of an answer's `data`: elements that are not objects or have no `collegeId` are
    // skipped; none when `data` is present but not an array (a null `data` is an empty list).
    static std::optional<CollegeList> collegesFromData(const Value& data);
};
