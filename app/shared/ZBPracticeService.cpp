/*
 * Turns the answers to practice and tutoring requests into models, merges the lists with the
 * stored rows and writes the screens' own changes back. request() builds a firework whose blocks
 * run through setBlocks(), so envelope errors are sorted out before a method sees `data`;
 * getList() and postAnswer() serve practices and tutorings alike, told apart by their path prefix.
 * Both lists go through mergeByIds(). Answers and phase moves go through writeCopyOrKeep()
 * instead, where a refused write is kept for later, and fetchStoredAnswersOfPractice() lays those
 * kept copies over the rows. The class has no state of its own: what lasts is in the tables, the
 * kept writes, the request cache and the account.
 */
#include "ZBPracticeService.h"

#include <algorithm>
#include <map>

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "PLXChainFirework.h"
#include "PLXFirework.h"
#include "UIKitResources.h"
#include "URLEncode.h"
#include "ZBAccount.h"
#include "ZBAnalysisReportService.h"
#include "ZBFireworkAnswer.h"
#include "ZBKnowledgePointModel.h"
#include "ZBNetworkUtil.h"
#include "ZBPracticeJSON.h"
#include "ZBReportNumbers.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableRefresh.h"
#include "ZBUtility.h"

namespace {

using BodyFailure = std::function<void(const ValueArray& body, const ZBNetWorkError&)>;
using DataBlock = std::function<void(const Value* data)>;

// Sent as `deviceType` by the problem, analysis and start requests. postAnswer() does not add it;
// its parameters go out as the caller built them.
constexpr int kDeviceType = 2;

// Fits a caller's error-only failure to the two-argument form setBlocks() needs. The result can be
// called even when `failure` is empty, as the test is made inside.
BodyFailure withoutBody(ZBPracticeService::Failure failure) {
    return [failure](const ValueArray&, const ZBNetWorkError& error) {
        if (failure) failure(error);
    };
}

// Fails on the main queue, as a sent request would.
void failUnsent(const BodyFailure& failure) {
    // Queued rather than called at once, so the caller's method has returned before its failure
    // block runs. The block is captured by copy because the caller's own may be gone by then.
    DispatchQueue::main()->async([failure] {
        if (failure) failure({}, ZBFireworkAnswer::malformedAnswer());
    });
}

// The request's blocks: `data` (nullptr when the envelope has none) or the failed body with the error.
// Answers with code 10 or 11 fail, and stop a chain.
void setBlocks(const std::shared_ptr<PLXFirework>& firework, DataBlock success, BodyFailure failure) {
    firework->setSuccessBlock(
        [success, failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& response = answered->responseJSONObject();
            if (auto error = ZBFireworkAnswer::bindingFailure(response)) {
                // The chain is stopped before the failure is reported. The failed package request
                // already answers the caller of the practice list; a list request sent after it
                // would answer a second time.
                answered->breakChain();
                if (failure) failure({response}, *error);
                return;
            }
            // The pointer reaches into this response, so a block that needs `data` after it
            // returns has to copy it, as the package request does.
            if (success) success(response.find("data"));
        },
        [failure](const std::shared_ptr<PLXFirework>& answered) {
            const Value& body = answered->responseJSONObject();
            // A null body becomes an empty array and not an array holding one null, so a receiver
            // can tell by emptiness that no body came.
            if (failure)
                failure(body.isNull() ? ValueArray{} : ValueArray{body},
                        ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });
}

// Builds the request without sending it. The caller either resumes it or hands it to a chain,
// which sends it in its turn.
std::shared_ptr<PLXFirework> request(const std::string& path, Value parameters, PLXRequestMethod method,
                                     DataBlock success, BodyFailure failure) {
    auto firework = PLXFirework::create(path, std::move(parameters), method);
    setBlocks(firework, std::move(success), std::move(failure));
    return firework;
}

// The objects of an array `data` (a missing one is empty); none when it is no array of objects.
std::optional<std::vector<const Value*>> objectsOfData(const Value* data) {
    // The pointers borrow from `data` and are good only as long as it lives. The check is all or
    // nothing: [{...}, 3] gives nullopt and not the one object, so a half-shaped list is never
    // merged.
    std::vector<const Value*> objects;
    if (!data || data->isNull()) return objects;
    if (!data->isArray()) return std::nullopt;
    for (const Value& element : data->array()) {
        if (!element.isDictionary()) return std::nullopt;
        objects.push_back(&element);
    }
    return objects;
}

// A missing or non-string `content` gives "", so the caller can push one entry for each object and
// keep its two lists index-parallel.
std::string contentOf(const Value& object) {
    const Value& content = object["content"];
    return content.isString() ? content.string() : std::string();
}

// Takes the number 1 as well as a string that reads as 1. A null, an array or an object counts as
// not set instead of being converted.
bool isOne(const Value& flag) {
    return (flag.isNumber() || flag.isString()) && flag.longLongValue() == 1;
}

// Problems or analyses of a practice or tutoring.
template <class Model>
void getList(const std::string& prefix, const std::string& id, const std::string& suffix, Value parameters,
             bool cached, std::function<void(const typename Model::List&)> success, BodyFailure failure) {
    // The path is checked before a request exists, so a bad id reaches the caller as a failure on
    // the main queue, with an empty body, and nothing is sent.
    auto path = ZBPracticeService::pathWithId(prefix, id, suffix);
    if (!path) {
        failUnsent(failure);
        return;
    }
    auto firework = request(
        *path, std::move(parameters), PLXRequestMethodGET,
        [success, failure](const Value* data) {
            // A missing or null `data` is let through and mapped from a null Value; another
            // non-array shape fails. The elements are not checked here, unlike in objectsOfData().
            if (data && !data->isNull() && !data->isArray()) {
                if (failure) failure({}, ZBFireworkAnswer::malformedAnswer());
                return;
            }
            if (success) success(Model::modelsWithJSON(data ? *data : Value()));
        },
        failure);
    // Set for problems and not for analyses, and before resume(), since the pattern has to be in
    // place when the request starts. A call for the same problems within the freshness time can
    // then be met from the cache.
    if (cached) {
        firework->setCachePattern(PLXCachePatternFreshness);
        firework->setCacheFreshnessInSecond(ZBPracticeService::problemFreshness);
    }
    firework->resume();
}

// Posts the caller's parameters unchanged. The answer's `data` is not looked at: an envelope
// without a binding failure is enough for success.
void postAnswer(const std::string& prefix, const std::string& id, const Value& parameters,
                ZBPracticeService::Done success, ZBPracticeService::Failure failure) {
    auto path = ZBPracticeService::pathWithId(prefix, id, "/response");
    if (!path) {
        failUnsent(withoutBody(failure));
        return;
    }
    request(
        *path, parameters, PLXRequestMethodPOST,
        [success](const Value*) {
            if (success) success();
        },
        withoutBody(failure))
        ->resume();
}

// The merge of a fresh list with the stored rows, by id. `final` tells a fresh phase the server decided.
// The rows are written in one transaction: a write the store refuses keeps every stored row.
template <class Model, class IdOf>
std::optional<ZBNetWorkError> mergeByIds(const typename Model::List& fresh, IdOf idOf,
                                         const std::function<bool(long long)>& isFinal) {
    std::map<std::string, long long> storedPhases;
    // Newest first matters here: emplace() keeps the first phase it is given for an id, so if two
    // rows share an id the newer one's phase counts. Rows without an id cannot be matched and are
    // left out.
    for (const auto& row : Model::excuteQueryWithCriteria("order by time DESC")) {
        if (auto id = idOf(*row)) storedPhases.emplace(*id, row->phase());
    }
    // Collects the writes; nothing touches the table until run(). Stored rows that the fresh list
    // no longer names are not removed.
    ZBTableRefresh writes(Model::cls());
    bool any = false;
    for (const auto& model : fresh) {
        auto id = idOf(*model);
        auto stored = id ? storedPhases.find(*id) : storedPhases.end();
        // For practices, with phase 1 new, 2 started and 3 submitted: a fresh 2 over a stored 1
        // shows 1 and writes nothing; a fresh 3 over a stored 2 writes 3. A fresh 2 over a stored
        // 3 shows 3, so answers just posted are not reopened by a list that lags behind. A model
        // without an id counts as unmatched and is written.
        if (stored == storedPhases.end()) {
            writes.write(model);
            any = true;
        } else if (!isFinal(model->phase())) {
            model->jumpToPhase(stored->second);  // the device's phase stays, its row untouched
        } else {
            // A final row is written for its new server fields, but its phase never falls behind
            // the stored one.
            if (stored->second > model->phase()) model->jumpToPhase(stored->second);
            writes.write(model);
            any = true;
        }
    }
    // With nothing to write no transaction is run, so a store that refuses writes does not fail
    // such a list. The phases were already set on the models, so after a refused write the caller
    // still gets the list with its merged phases.
    if (any && !writes.run()) return writes.storageError();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ZBPracticeService::pathWithId(const std::string& prefix, const std::string& id,
                                                         const std::string& suffix) {
    // "." and ".." pass the character test but are path steps, not names:
    // "/v1/practices/specifics/../questions" resolves to "/v1/practices/questions". An empty id
    // would likewise leave a path without its segment. The limit of 128 counts bytes.
    const bool plain =
        !id.empty() && id.size() <= 128 && id != "." && id != ".." &&
        id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") ==
            std::string::npos;
    if (!plain) return std::nullopt;
    return prefix + URLEncode::encodeURLComponent(id) + suffix;
}

void ZBPracticeService::getWeakKnowledgesWithSuccess(Done success, Failure failure) {
    // The lambda takes two arguments, so it converts to WeakKnowledgeFailure and not to Failure.
    // That choice of overload keeps this call from coming back to itself; the other forwarding
    // overloads rely on the same thing.
    getWeakKnowledgesWithSuccess(std::move(success),
                                 [failure](const ZBKnowledgePointModel::List&, const ZBNetWorkError& error) {
                                     if (failure) failure(error);
                                 });
}

void ZBPracticeService::getWeakKnowledgesWithSuccess(Done success, WeakKnowledgeFailure failure) {
    request(
        weakKnowledgesPath, Value(), PLXRequestMethodGET,
        [success, failure](const Value* data) {
            // Fetches the weak points by subject, replaces the stored ones and then tells the
            // account the subject names. The three steps run in that order, so a failed write
            // leaves both the table and the account as they were.
            auto subjects = objectsOfData(data);
            if (!subjects) {
                if (failure) failure({}, ZBFireworkAnswer::malformedAnswer());
                return;
            }
            // The points are replaced in one transaction: a write the store refuses keeps the old ones.
            ZBTableRefresh refresh(ZBKnowledgePointModel::cls());
            // An empty answer queues no removal and, further down, runs no write, so the old
            // points stay. A list with subjects but no points does clear the table.
            if (!subjects->empty()) refresh.removeAll(ZBKnowledgePointModel::cls());
            ValueArray names;
            ZBKnowledgePointModel::List points;
            for (const Value* subject : *subjects) {
                const Value& name = (*subject)["subject"];
                // A subject without a usable name is left out of the account's names, but its
                // points are still stored under whatever text() makes of the name.
                if (name.isString() && !name.string().empty()) names.push_back(name);
                for (const Value* knowledge : ZBPracticeJSON::objects((*subject)["knowledges"])) {
                    auto point = ZBKnowledgePointModel::initWithDictionary(knowledge->dictionary());
                    point->setSubject(ZBPracticeJSON::text(name));
                    refresh.write(point);
                    // Kept beside the queued writes because the failure hands them over: when the
                    // store refuses, the screen can still show what was answered.
                    points.push_back(std::move(point));
                }
            }
            if (!subjects->empty() && !refresh.run()) {
                if (failure) failure(points, refresh.storageError());
                return;
            }
            // Reached only when the points were stored or there was nothing to store. Without a
            // signed-in account the names are dropped and the call still succeeds.
            if (auto account = AuthorizationCenter::defaultCenter().account())
                account->setWeakKnowledgePointSubjects(Value(std::move(names)));
            if (success) success();
        },
        [failure](const ValueArray&, const ZBNetWorkError& error) {
            if (failure) failure({}, error);
        })
        ->resume();
}

void ZBPracticeService::getTutorListWithSuccess(std::function<void(const TutorList&)> success,
                                                Failure failure) {
    // Drops the answered records for callers that only want the error; the shared work is done in
    // the TutorListFailure overload.
    getTutorListWithSuccess(std::move(success), [failure](const TutorList&, const ZBNetWorkError& error) {
        if (failure) failure(error);
    });
}

void ZBPracticeService::getTutorListWithSuccess(std::function<void(const TutorList&)> success,
                                                TutorListFailure failure) {
    request(
        tutorListPath, Value(), PLXRequestMethodGET,
        [success, failure](const Value* data) {
            auto objects = objectsOfData(data);
            if (!objects) {
                if (failure) failure({}, ZBFireworkAnswer::malformedAnswer());
                return;
            }
            TutorList list;
            for (const Value* object : *objects) {
                auto tutor = ZBTutorModel::initWithDictionary(object->dictionary());
                // The corrected flag is asked first, because a tutoring with both flags set has to
                // end as corrected. With neither set, the phase stays as initWithDictionary() left
                // it.
                if (isOne(tutor->correctStatus()))
                    tutor->jumpToPhase(ZBTutorModel::PhaseCorrected);
                else if (isOne(tutor->submitStatus()))
                    tutor->jumpToPhase(ZBTutorModel::PhaseSubmitted);
                list.content.push_back(contentOf(*object));
                list.tutors.push_back(std::move(tutor));
            }
            // The merge may change the phases of these same models, so the list handed on, in
            // success or failure, carries the merged phases and not just the server's.
            if (auto error = mergeTutors(list.tutors)) {
                if (failure) failure(list, *error);
                return;
            }
            if (success) success(list);
        },
        [failure](const ValueArray&, const ZBNetWorkError& error) {
            if (failure) failure({}, error);
        })
        ->resume();
}

void ZBPracticeService::getTutorProblemWithTutorId(
    const std::string& tutorId, std::function<void(const ZBPracticeProblemModel::List&)> success,
    ProblemFailure failure) {
    getList<ZBPracticeProblemModel>(tutorPrefix, tutorId, "/questions", Value{{"deviceType", kDeviceType}},
                                    true, std::move(success), std::move(failure));
}

void ZBPracticeService::getTutorAnalysisWithTutorId(
    const std::string& tutorId, bool needAnalysis,
    std::function<void(const ZBPracticeProblemAnalysisModel::List&)> success, Failure failure) {
    // `withObjs` goes out as the number 1 or 0, not as a boolean. The analyses are not cached, and
    // a failure loses its body here because this signature has no place for it.
    getList<ZBPracticeProblemAnalysisModel>(
        tutorPrefix, tutorId, "/analyses",
        Value{{"deviceType", kDeviceType}, {"withObjs", needAnalysis ? 1 : 0}}, false, std::move(success),
        withoutBody(std::move(failure)));
}

void ZBPracticeService::postTutorAnswerWithTutorId(const std::string& tutorId, const Value& parameters,
                                                   Done success, Failure failure) {
    postAnswer(tutorPrefix, tutorId, parameters, std::move(success), std::move(failure));
}

void ZBPracticeService::getPracticeListWithSuccess(std::function<void(const PracticeList&)> success,
                                                   ListFailure failure) {
    getPracticeListWithSuccess(std::move(success),
                               [failure](const PracticeList& answered, const ZBNetWorkError& error) {
                                   if (failure) failure(ValueArray{answered.subjectPackage}, error);
                               });
}

void ZBPracticeService::getPracticeListWithSuccess(std::function<void(const PracticeList&)> success,
                                                   PracticeListFailure failure) {
    // Shared by the blocks of both requests, which outlive this call. It starts as an empty array,
    // so a failure before any packages arrived still hands over an array.
    auto packages = std::make_shared<Value>(Value::emptyArray());
    auto failWithPackages = [packages, failure](const ValueArray&, const ZBNetWorkError& error) {
        PracticeList none;
        none.subjectPackage = *packages;
        if (failure) failure(none, error);
    };
    auto packageRequest = request(
        packageStatusPath, Value(), PLXRequestMethodGET,
        [packages](const Value* data) {
            // Copied, since `data` belongs to the first response. Packages of another shape are
            // passed over: the empty array stays and the list is still fetched.
            if (data && data->isArray()) *packages = *data;
        },
        failWithPackages);
    auto listRequest = request(
        practiceListPath, Value(), PLXRequestMethodGET,
        [packages, success, failure](const Value* data) {
            PracticeList list;
            // Filled in before the list is read, so that a malformed list or a refused write still
            // reports the packages.
            list.subjectPackage = *packages;
            if (auto error = practiceListFromData(data, list)) {
                // A malformed answer leaves `list` without practices; a refused write with the answered ones.
                if (failure) failure(list, *error);
                return;
            }
            if (success) success(list);
        },
        failWithPackages);
    // Order counts: the list's block reads the packages that the first request stored. The chain's
    // own blocks are empty because each request's blocks already answer the caller; reporting here
    // too would call back twice.
    PLXChainFirework::create({packageRequest, listRequest})
        ->resumeWithSuccessBlock(
            [](const std::shared_ptr<PLXChainFirework>&) {},
            [](const std::shared_ptr<PLXChainFirework>&, const std::shared_ptr<PLXFirework>&) {});
}

// Adds to `list` and does not clear it, so it expects a fresh one. The practices are in place
// before the merge, which is why a refused write still leaves them for the caller.
std::optional<ZBNetWorkError> ZBPracticeService::practiceListFromData(const Value* data, PracticeList& list) {
    auto objects = objectsOfData(data);
    if (!objects) return ZBFireworkAnswer::malformedAnswer();
    for (const Value* object : *objects) {
        auto practice = ZBPracticeModel::initWithDictionary(object->dictionary());
        // A listed practice comes in as started or submitted, never as new. One that is still new
        // on this device gets that phase back from its stored row in the merge, so markStarted()
        // can still move it.
        practice->jumpToPhase(isOne(practice->submitStatus()) ? ZBPracticeModel::PhaseSubmitted
                                                              : ZBPracticeModel::PhaseStarted);
        list.content.push_back(contentOf(*object));
        list.practices.push_back(std::move(practice));
    }
    return mergePractices(list.practices);
}

void ZBPracticeService::startPracticeProblemWithSubject(const std::string& subject,
                                                        std::function<void(const StartedPractice&)> success,
                                                        Failure failure) {
    startPracticeProblemWithSubject(subject, std::move(success),
                                    [failure](const StartedPractice&, const ZBNetWorkError& error) {
                                        if (failure) failure(error);
                                    });
}

void ZBPracticeService::startPracticeProblemWithSubject(const std::string& subject,
                                                        std::function<void(const StartedPractice&)> success,
                                                        StartFailure failure) {
    // The service is sent the subject's type as ZBUtility maps it, not the name the screen passed
    // in.
    Value parameters{{"subject", ZBUtility::getSubjectTypeWithSubjectName(subject)},
                     {"deviceType", kDeviceType}};
    request(
        startPracticePath, std::move(parameters), PLXRequestMethodPOST,
        [success, failure](const Value* data) {
            // Stricter than the lists: without an object there is no practice to start, so a
            // missing `data` fails too.
            if (!data || !data->isDictionary()) {
                if (failure) failure({}, ZBFireworkAnswer::malformedAnswer());
                return;
            }
            Value practiceObject = *data;
            // Taken from a copy, so the practice model is built from the practice's own fields
            // while the questions are still read from the untouched `data`. The questions are
            // handed to the caller and not written here.
            practiceObject.erase("questions");
            StartedPractice started;
            started.practiceModel = ZBPracticeModel::initWithDictionary(practiceObject.dictionary());
            // Marks the practice as not yet shown; markStarted() acts on this phase alone.
            started.practiceModel->jumpToPhase(ZBPracticeModel::PhaseNew);
            started.problemModelArr = ZBPracticeProblemModel::modelsWithJSON((*data)["questions"]);
            // A practice the store refused would be started without a row to keep its phase and answers:
            // the start fails, but the practice exists on the server now and is handed over.
            ZBTableRefresh refresh(ZBPracticeModel::cls());
            if (!refresh.write(started.practiceModel).run()) {
                if (failure) failure(started, refresh.storageError());
                return;
            }
            if (success) success(started);
        },
        [failure](const ValueArray&, const ZBNetWorkError& error) {
            if (failure) failure({}, error);
        })
        ->resume();
}

void ZBPracticeService::getPracticeProblemWithPracticeId(
    const std::string& practiceId, std::function<void(const ZBPracticeProblemModel::List&)> success,
    ProblemFailure failure) {
    // The same route as a tutoring's problems, with the practice prefix; the shared getList()
    // keeps id checks, shape checks and caching alike for both.
    getList<ZBPracticeProblemModel>(practicePrefix, practiceId, "/questions",
                                    Value{{"deviceType", kDeviceType}}, true, std::move(success),
                                    std::move(failure));
}

void ZBPracticeService::getPracticeAnalysisWithPracticeId(
    const std::string& practiceId, bool needAnalysis,
    std::function<void(const ZBPracticeProblemAnalysisModel::List&)> success, Failure failure) {
    getList<ZBPracticeProblemAnalysisModel>(
        practicePrefix, practiceId, "/analyses",
        Value{{"deviceType", kDeviceType}, {"withObjs", needAnalysis ? 1 : 0}}, false, std::move(success),
        withoutBody(std::move(failure)));
}

void ZBPracticeService::postPracticeAnswerWithPracticeId(const std::string& practiceId,
                                                         const Value& parameters, Done success,
                                                         Failure failure) {
    postAnswer(practicePrefix, practiceId, parameters, std::move(success), std::move(failure));
}

std::optional<std::string> ZBPracticeService::lastPaperIdOfSubject(const std::string& subject) {
    std::string pattern = "%";
    for (char c : subject) {
        // The query names the backslash as its escape character, so the backslash itself needs
        // escaping too. A subject "a_b" becomes "%a\_b%" and does not match "axb". Going byte by
        // byte is fine for UTF-8, where these three characters never occur inside a longer one.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    const auto rows = ZBSubjectScoreModel::excuteQueryWithSql(
        "select * from ZBSubjectScoreModel where subject like ? escape '\\' order by id", {Value(pattern)});
    // nullopt means that no row matched. A matching row without a paper id gives "" instead, so a
    // caller testing the optional goes on with an empty id. Rows come in rising id order, hence
    // the last one is taken.
    if (rows.empty()) return std::nullopt;
    return ZBSubjectScoreModel::initWithProperties(rows.back())->paperId().value_or("");
}

ZBPracticeService::LostPoints ZBPracticeService::lostPointsOfQuestionStats(const Value& questionStats) {
    LostPoints lost;
    for (const Value& stat : questionStats.array()) {
        // A full score of 5 with a real score of 3 adds 2 to the group of the question's
        // difficulty. The difference is worked out in single precision and summed in double.
        const float points =
            ZBReportNumbers::single(stat["score"]) - ZBReportNumbers::single(stat["realScore"]);
        // Without a default case, a difficulty added to the enum would add to none of the three
        // sums until it gets a case here.
        switch (ZBReportNumbers::difficulty(ZBReportNumbers::real(stat["gradeScore"]),
                                            ZBReportNumbers::real(stat["gradeNum"]),
                                            ZBReportNumbers::real(stat["score"]))) {
            case ZBQuestionDifficulty::Hard:
                lost.hard += points;
                break;
            case ZBQuestionDifficulty::Easy:
                lost.simple += points;
                break;
            case ZBQuestionDifficulty::Medium:
                lost.middle += points;
                break;
        }
    }
    return lost;
}

void ZBPracticeService::getReportLostPointWithSubject(const std::string& subject,
                                                      std::function<void(const LostPoints&)> success,
                                                      Failure failure) {
    // Two steps: the stored scores name the subject's last paper, then that paper's analysis
    // report gives the question stats. The first is a local query, so without a stored score no
    // request is made.
    auto paperId = lastPaperIdOfSubject(subject);
    if (!paperId) {
        ZBNetWorkError error;
        error.setMsg(noStoredScoreMessage);
        // Queued so that this failure comes after the call returns, like one from the network.
        // `error` is captured by value because it is a local.
        DispatchQueue::main()->async([failure, error] {
            if (failure) failure(error);
        });
        return;
    }
    ZBAnalysisReportService::getAnalysisReportWithPaperId(
        *paperId,
        [success](const Value* data) {
            // Without `data` the sums are taken over a null Value; the report's failure is passed
            // straight through.
            if (success) success(lostPointsOfQuestionStats(data ? (*data)["questionStats"] : Value()));
        },
        failure);
}

std::vector<std::shared_ptr<ZBPracticeProblemViewModel>>
ZBPracticeService::getPracticeProblemViewModelsWithProblemModels(
    const ZBPracticeProblemModel::List& problemModels) {
    // Makes new view models on each call, one for each problem and in the same order, so an index
    // into one list fits the other.
    std::vector<std::shared_ptr<ZBPracticeProblemViewModel>> viewModels;
    for (const auto& problem : problemModels) {
        auto viewModel = std::make_shared<ZBPracticeProblemViewModel>();
        viewModel->setProblemModel(problem);
        viewModels.push_back(std::move(viewModel));
    }
    return viewModels;
}

Value ZBPracticeService::exampleData(const std::string& resourceName) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(UIKitResources::directory() + "/" +
                                                                resourceName + ".json");
    // An unreadable file and one that does not parse both end as an empty array, so the sample
    // screens get an empty list and no error.
    if (!bytes) return Value::emptyArray();
    auto parsed =
        Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return parsed ? (*parsed)["data"] : Value::emptyArray();
}

ZBPracticeProblemModel::List ZBPracticeService::getExampleProblem() {
    return ZBPracticeProblemModel::modelsWithJSON(exampleData("ExampleProblem"));
}

ZBPracticeProblemAnalysisModel::List ZBPracticeService::getExampleAnalysis() {
    return ZBPracticeProblemAnalysisModel::modelsWithJSON(exampleData("ExampleAnalysis"));
}

std::optional<ZBNetWorkError> ZBPracticeService::mergePractices(const ZBPracticeModel::List& fresh) {
    return mergeByIds<ZBPracticeModel>(
        fresh, [](const ZBPracticeModel& practice) { return practice.practiceId(); },
        [](long long phase) { return phase >= ZBPracticeModel::PhaseSubmitted; });
}

std::optional<ZBNetWorkError> ZBPracticeService::mergeTutors(const ZBTutorModel::List& fresh) {
    return mergeByIds<ZBTutorModel>(
        fresh, [](const ZBTutorModel& tutor) { return tutor.tutorId(); },
        [](long long phase) { return phase >= ZBTutorModel::PhaseSubmitted; });
}

ZBPracticeModel::List ZBPracticeService::fetchStoredPractices() {
    return ZBPracticeModel::excuteQueryWithCriteria("order by time DESC");
}

ZBTutorModel::List ZBPracticeService::fetchStoredTutors() {
    return ZBTutorModel::excuteQueryWithCriteria("order by time DESC");
}

bool ZBPracticeService::hasUnsubmittedPracticeWithSubject(const std::string& subject) {
    // Asks the stored `submitStatus` column and not the phase. The subject has to match exactly
    // here, unlike in lastPaperIdOfSubject(), which looks for it inside the stored text.
    return !ZBPracticeModel::excuteQueryWithCriteria("where subject = ? AND submitStatus != 1",
                                                     {Value(subject)})
                .empty();
}

long ZBPracticeService::knowledgePointCountWithSubject(const std::string& subject) {
    // Loads the subject's points and counts them; knowledgePointCount() leaves the counting to the
    // database instead.
    return static_cast<long>(
        ZBKnowledgePointModel::excuteQueryWithCriteria("where subject = ?", {Value(subject)}).size());
}

long long ZBPracticeService::knowledgePointCount() {
    const auto rows = ModelObject::excuteQueryWithSql(ZBKnowledgePointModel::staticClassInfo(),
                                                      "select count(knowledgeId) from ZBKnowledgePointModel");
    if (rows.empty()) return 0;
    // The column has no alias, so its key is the expression as written in the query; change one
    // and the other has to follow. count(knowledgeId) leaves out rows where that column is NULL.
    const auto found = rows.front().find("count(knowledgeId)");
    return found == rows.front().end() ? 0 : found->second.longLongValue();
}

namespace {
// A copy of an answer with copies of its items: the screens keep changing the record and its items (an
// upload fills in a photo's address), and a kept write and its readers each hold their own.
std::shared_ptr<ZBPracticeProblemAnswerModel> copyOfAnswer(const ZBPracticeProblemAnswerModel& answer) {
    auto copy = std::make_shared<ZBPracticeProblemAnswerModel>(answer);
    // Copying the answer alone would copy the pointers and leave both answers sharing their items.
    // Null items are kept as null so that the positions stay the same.
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    for (const auto& item : answer.answers())
        items.push_back(item ? std::make_shared<ZBPracticeProblemAnswerItem>(*item) : nullptr);
    copy->setAnswers(std::move(items));
    return copy;
}
}  // namespace

ZBPracticeProblemAnswerModel::List ZBPracticeService::fetchStoredAnswersOfPractice(
    const std::string& practiceId) {
    // The kept ones are asked first: one written meanwhile is then in the file's answer too.
    const auto kept = ZBTableRefresh::keptRecords<ZBPracticeProblemAnswerModel>();
    auto rows = ZBPracticeProblemAnswerModel::answersOfPractice(practiceId);
    for (const auto& answer : kept) {
        // The kept records are those of the whole table, so answers of other practices have to be
        // passed over.
        if (answer->practiceId() != practiceId) continue;
        // The caller may change what it gets and save it again, while the kept record still waits
        // to be written; a copy keeps the two apart.
        auto copy = copyOfAnswer(*answer);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& stored) {
            return stored->problemId() == answer->problemId();
        });
        if (row == rows.end()) {
            rows.push_back(std::move(copy));
        } else {
            // The kept copy may never have learned the row's `Id`. Taking it over lets a later
            // save replace that row; it has to be read before the row is overwritten in the list.
            copy->setId((*row)->Id());
            *row = std::move(copy);
        }
    }
    return rows;
}

namespace {
// Writes a copy of the record as it is now; refused, the copy stays kept on the file under the key and is
// written at the next write there, and reads of the record's table see it meanwhile (see
// ZBTableRefresh::writeOrKeep). The record takes the row's `Id`. Written while an earlier kept write is
// refused again, the error tells that one is still not stored.
template <class Record>
std::optional<ZBNetWorkError> writeCopyOrKeep(Record& record, std::shared_ptr<Record> copy,
                                              const std::string& key) {
    // The write sets its copy's `Id` on whatever thread does it; readers get one nobody changes (sharing
    // the copy's items, which nobody changes either).
    auto shown = std::make_shared<const Record>(*copy);
    auto error = ZBTableRefresh::writeOrKeep(
        Record::cls(), key, [copy](SQLiteDatabase& db) { return copy->insertOrReplace(db); }, shown);
    // On a refusal the record's `Id` is left alone. The copy may be written later on another
    // thread, so its `Id` is read only after a write that is known to be done.
    if (error) return error;
    record.setId(copy->Id());
    return ZBTableRefresh::keptWritesStillRefused(Record::cls());
}

template <class Record>
std::optional<ZBNetWorkError> writePhase(Record& record, const std::optional<std::string>& id) {
    // The table's name is part of the key, so a practice and a tutoring with the same id do not
    // share one kept write.
    return writeCopyOrKeep(record, std::make_shared<Record>(record),
                           std::string(Record::cls().name()) + " " + id.value_or(""));
}
}  // namespace

std::optional<ZBNetWorkError> ZBPracticeService::saveAnswer(
    const std::shared_ptr<ZBPracticeProblemAnswerModel>& answer) {
    // No answer means nothing to save and reports no error, the same result as a write that
    // worked.
    if (!answer) return std::nullopt;
    // Has to come before the copy is taken: the copy is what gets written, and later changes to
    // the record do not reach it.
    answer->updateAnswerStrings();
    // The items are copied too, as the screen may go on changing them while the write waits. The
    // key holds practice and problem, so answers to different problems are kept side by side.
    return writeCopyOrKeep(*answer, copyOfAnswer(*answer),
                           "ZBPracticeProblemAnswerModel " + answer->practiceId().value_or("") + " " +
                               answer->problemId().value_or(""));
}

std::optional<ZBNetWorkError> ZBPracticeService::markStarted(ZBPracticeModel& practice) {
    // A practice already at phase 2 or 3 returns here without a write, so opening it again cannot
    // set it back.
    if (practice.phase() != ZBPracticeModel::PhaseNew) return std::nullopt;
    // The phase changes in memory first and is not undone when the write is refused. A second call
    // then returns early without an error, and the kept copy is what brings the phase to the
    // table.
    practice.setPhase(ZBPracticeModel::PhaseStarted);
    return writePhase(practice, practice.practiceId());
}

std::optional<ZBNetWorkError> ZBPracticeService::markStarted(ZBTutorModel& tutor) {
    if (tutor.phase() != ZBTutorModel::PhaseNew) return std::nullopt;
    tutor.setPhase(ZBTutorModel::PhaseStarted);
    return writePhase(tutor, tutor.tutorId());
}

std::optional<ZBNetWorkError> ZBPracticeService::markSubmitted(ZBPracticeModel& practice) {
    // Sets the phase whatever it was before, so call this only once the service has taken the
    // answers. The stored phase 3 then stands against a later list that still shows the practice
    // as unsubmitted.
    practice.setPhase(ZBPracticeModel::PhaseSubmitted);
    return writePhase(practice, practice.practiceId());
}

std::optional<ZBNetWorkError> ZBPracticeService::markSubmitted(ZBTutorModel& tutor) {
    // No look at the present phase here either: a tutoring that is already further on would be set
    // back to submitted.
    tutor.setPhase(ZBTutorModel::PhaseSubmitted);
    return writePhase(tutor, tutor.tutorId());
}
