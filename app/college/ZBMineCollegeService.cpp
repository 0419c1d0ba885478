/*
 * Requests the account's target colleges and the lists of colleges by region and type, and follows
 * or unfollows a college. Each request is created, given its success and failure blocks and then
 * started with resume. Both college lists go through collegesAnswer, which parses the answer and,
 * for the targets, also stores it before success is reported. Following and unfollowing only
 * report the outcome and leave the stored targets as they are, so a caller that needs them current
 * has to fetch them again.
 */
#include "ZBMineCollegeService.h"

#include "AuthorizationCenter.h"
#include "PLXFirework.h"
#include "URLEncode.h"
#include "ZBNetworkUtil.h"
#include "ZBRegion.h"
#include "ZBScoreRankService.h"
#include "ZBTableRefresh.h"

namespace {

using Block = std::function<void(const std::shared_ptr<PLXFirework>&)>;

// Turns the failed answer into an error for the caller; an empty failure block is allowed and
// simply ignored.
Block failureWith(ZBMineCollegeService::FailureBlock failure) {
    return [failure](const std::shared_ptr<PLXFirework>& answered) {
        if (failure) failure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
    };
}

// Drops the answer's content, for requests where only the outcome matters.
Block succeededWith(std::function<void()> success) {
    return [success](const std::shared_ptr<PLXFirework>&) {
        if (success) success();
    };
}

// The colleges of the answer's "data", after `keep` (which may change and store them, and answers the error
// of a store that refused them, handing over the colleges); a malformed answer fails with a plain error and
// stores nothing.
Block collegesAnswer(
    ZBMineCollegeService::CollegesBlock success, ZBMineCollegeService::AnsweredFailureBlock failure,
    std::function<std::optional<ZBNetWorkError>(ZBMineCollegeService::CollegeList&)> keep = nullptr) {
    // The blocks are captured by value, since the answer may arrive after the requesting method
    // has returned.
    return [success, failure, keep](const std::shared_ptr<PLXFirework>& answered) {
        auto colleges = ZBMineCollegeService::collegesFromData(answered->responseJSONObject()["data"]);
        if (!colleges) {
            if (failure) failure({}, ZBNetWorkError());
            return;
        }
        // Without keep nothing can refuse. keep works on the list itself, so both success and
        // failure receive the colleges with its changes. A refusal ends in failure alone, never in
        // both blocks.
        if (auto refused = keep ? keep(*colleges) : std::nullopt) {
            if (failure) failure(*colleges, *refused);
            return;
        }
        if (success) success(*colleges);
    };
}

// Adapts a failure block that takes only an error, dropping the colleges a refused store would
// hand over.
ZBMineCollegeService::AnsweredFailureBlock withoutAnswered(ZBMineCollegeService::FailureBlock failure) {
    return [failure](const ZBMineCollegeService::CollegeList&, const ZBNetWorkError& error) {
        if (failure) failure(error);
    };
}

std::string accountRegionCode() {
    auto account = AuthorizationCenter::defaultCenter().account();
    // An account with an empty region code is treated like no account, so the request always names
    // a region.
    if (account && !account->regionCode().empty()) return account->regionCode();
    return ZBRegion::defaultRegionCode;
}

}  // namespace

// Null data counts as an empty list, not as a failure, so for the targets it leads to an emptied
// table. Data of any other kind than an array gives none.
std::optional<ZBMineCollegeService::CollegeList> ZBMineCollegeService::collegesFromData(const Value& data) {
    CollegeList colleges;
    if (data.isNull()) return colleges;
    if (!data.isArray()) return std::nullopt;
    for (const Value& element : data.array()) {
        // One bad element does not fail the answer: of three elements, one of them with a null
        // collegeId, the other two are returned in order.
        if (!element.isDictionary() || element["collegeId"].isNull()) continue;
        colleges.push_back(ZBMineCollegeTargetCollege::initWithDictionary(element.dictionary()));
    }
    return colleges;
}

void ZBMineCollegeService::getTargetCollegeSuccess(CollegesBlock success, FailureBlock failure) {
    // The wrapped block has the type of the other overload, so this call goes there and does not
    // recurse.
    getTargetCollegeSuccess(std::move(success), withoutAnswered(std::move(failure)));
}

void ZBMineCollegeService::getTargetCollegeSuccess(CollegesBlock success, AnsweredFailureBlock failure) {
    auto firework =
        PLXFirework::create(targetPath, Value{{"region", accountRegionCode()}}, PLXRequestMethodGET);
    firework->setSuccessBlock(collegesAnswer(success, failure,
                                             [](CollegeList& colleges) -> std::optional<ZBNetWorkError> {
                                                 // Replaced in one transaction: a store that refuses keeps
                                                 // the old targets.
                                                 ZBTableRefresh refresh(ZBMineCollegeTargetCollege::cls());
                                                 refresh.removeAll(ZBMineCollegeTargetCollege::cls());
                                                 for (auto& college : colleges) {
                                                     // A missing or empty percent becomes "0", while a
                                                     // value such as "35" is kept.
                                                     if (college->percent().value_or("").empty())
                                                         college->setPercent("0");
                                                     // The answer lists targets, so each college is
                                                     // marked as one before it is written.
                                                     college->setIsTarget(true);
                                                     refresh.write(college);
                                                 }
                                                 if (!refresh.run()) return refresh.storageError();
                                                 return std::nullopt;
                                             }),
                              failureWith([failure](const ZBNetWorkError& error) {
                                  // A failed request has no colleges to hand over, unlike a
                                  // refused store, which passes on those it received.
                                  if (failure) failure({}, error);
                              }));
    firework->resume();
}

ZBMineCollegeService::CollegeList ZBMineCollegeService::fetchTargetCollegeFromDB() {
    return ZBMineCollegeTargetCollege::listAllObjects();
}

void ZBMineCollegeService::getScoreGoalSuccess(std::function<void(const ExamList&)> success,
                                               std::function<void()> failure) {
    // No request is made here: one of the two blocks runs before this method returns, and failure
    // means that there are no exams.
    auto exams = ZBScoreRankService::fetchTotalScoreInfos();
    if (exams.empty()) {
        if (failure) failure();
        return;
    }
    if (success) success(exams);
}

Value ZBMineCollegeService::collegeListParameters(const std::optional<std::string>& region,
                                                  const std::optional<std::string>& type, std::int64_t page) {
    ValueDictionary parameters{{"page", Value(static_cast<long long>(page))}, {"count", pageSize}};
    // An unset filter is left out, but an empty string is still sent. Page 2 with type "1" and no
    // region gives page, count and type.
    if (region) parameters["region"] = *region;
    if (type) parameters["type"] = *type;
    return Value(parameters);
}

void ZBMineCollegeService::getCollegeWithRegion(const std::optional<std::string>& region,
                                                const std::optional<std::string>& type, std::int64_t page,
                                                CollegesBlock success, FailureBlock failure) {
    auto firework =
        PLXFirework::create(collegePath, collegeListParameters(region, type, page), PLXRequestMethodGET);
    // No keep step is passed, so these colleges are handed to the caller without being stored.
    firework->setSuccessBlock(collegesAnswer(success, withoutAnswered(failure)), failureWith(failure));
    firework->resume();
}

void ZBMineCollegeService::followCollegeWithCollegeId(const std::string& collegeId,
                                                      std::function<void()> success, FailureBlock failure) {
    auto firework = PLXFirework::create(targetPath, Value{{"collegeId", collegeId}}, PLXRequestMethodPOST);
    firework->setSuccessBlock(succeededWith(success), failureWith(failure));
    firework->resume();
}

// With an id of "a/b" the slash is encoded, giving targetPath followed by "/a%2Fb".
std::string ZBMineCollegeService::unfollowPath(const std::string& collegeId) {
    // The id is one path segment, whatever characters it holds.
    return std::string(targetPath) + "/" + URLEncode::encodeURLComponent(collegeId);
}

void ZBMineCollegeService::unFollowCollegeWithCollegeId(const std::string& collegeId,
                                                        std::function<void()> success, FailureBlock failure) {
    // The path already names the college, so no parameters are sent.
    auto firework = PLXFirework::create(unfollowPath(collegeId), Value(), PLXRequestMethodDELETE);
    firework->setSuccessBlock(succeededWith(success), failureWith(failure));
    firework->resume();
}
