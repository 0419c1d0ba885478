// The practice service against the in-process demo service: the list merge for practices and tutorings,
// the seven-day questions cache, starting and answering a practice with the service's refusals, lost points
// by difficulty, ids that never reach a path, malformed answers, and the upload of answer photos.
#include <gtest/gtest.h>

#include <map>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoPracticeRoutes.h"
#include "NSHTTPCookieStorage.h"
#include "PLXFireworkHost.h"
#include "UIColor.h"
#include "UnwritableStore.h"
#include "ZBEnvManager.h"
#include "ZBImageService.h"
#include "ZBKnowledgePointModel.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewModel.h"
#include "ZBSubjectScoreModel.h"

namespace {

using Service = ZBPracticeService;
using Demo = DemoPracticeRoutes;

// Fixture that turns the service's callback calls into plain ones. Each helper starts a request,
// runs the loop until a callback sets its flag, and returns the result or the error as a value, so
// the tests read top to bottom. Records come back both from the callbacks and from the database,
// and the tests compare the two.
class PracticeServiceTest : public AnalysisFixture {
protected:
    void SetUp() override {
        AnalysisFixture::SetUp();
        // As the app's sign-in hook: the request configuration of the signed-in account (its response cache).
        pointAppAtDemo();
    }

    // Hands the call a flag and runs the loop until the flag is set. Both the success and the
    // failure callback must set it, or the wait ends without a result and false comes back. The
    // flag lives in this frame, and the callbacks hold it by reference.
    template <class Call>
    bool await(Call call) {
        bool done = false;
        call(done);
        const bool finished = waitFor([&] { return done; });
        // Work queued behind the callback also runs before the caller looks at the store or the
        // request count.
        RunLoop::main().runUntilIdle();
        return finished;
    }
    // A failure gives an empty list, just like an answer without problems; pass error to tell the
    // two apart.
    ZBPracticeProblemModel::List problemsOf(const std::string& practiceId,
                                            std::optional<ZBNetWorkError>* error = nullptr) {
        ZBPracticeProblemModel::List problems;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getPracticeProblemWithPracticeId(
                practiceId,
                [&](const ZBPracticeProblemModel::List& list) {
                    problems = list;
                    done = true;
                },
                [&](const ValueArray&, const ZBNetWorkError& e) {
                    if (error) *error = e;
                    done = true;
                });
        }));
        return problems;
    }
    // The error is dropped and a failure shows as an empty list, so check the size before
    // indexing.
    ZBPracticeProblemAnalysisModel::List analysesOf(const std::string& practiceId, bool withObjs = true) {
        ZBPracticeProblemAnalysisModel::List analyses;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getPracticeAnalysisWithPracticeId(
                practiceId, withObjs,
                [&](const ZBPracticeProblemAnalysisModel::List& list) {
                    analyses = list;
                    done = true;
                },
                [&](const ZBNetWorkError&) { done = true; });
        }));
        return analyses;
    }
    // Returns nothing when the answers were accepted, otherwise the refusal. The submissions
    // travel as one text under a single key, which lets a test send text that is not JSON at all.
    std::optional<ZBNetWorkError> post(const std::string& practiceId, const std::string& submissions) {
        std::optional<ZBNetWorkError> error;
        EXPECT_TRUE(await([&](bool& done) {
            Service::postPracticeAnswerWithPracticeId(
                practiceId, Value{{"submissions", submissions}}, [&] { done = true; },
                [&](const ZBNetWorkError& e) {
                    error = e;
                    done = true;
                });
        }));
        return error;
    }
    // Unset on failure, which keeps a refused list apart from an empty one. The error is written
    // on failure only, so a value left from an earlier call would remain.
    std::optional<Service::PracticeList> practiceList(std::optional<ZBNetWorkError>* error = nullptr) {
        std::optional<Service::PracticeList> list;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getPracticeListWithSuccess(
                [&](const Service::PracticeList& l) {
                    list = l;
                    done = true;
                },
                [&](const ValueArray&, const ZBNetWorkError& e) {
                    if (error) *error = e;
                    done = true;
                });
        }));
        return list;
    }
    // Makes a record in memory; the content works as a marker that later shows which copy of a row
    // the store holds.
    static std::shared_ptr<ZBPracticeModel> practiceRecord(const std::string& id, long long time,
                                                           long long phase, const std::string& content = "") {
        auto record = std::make_shared<ZBPracticeModel>();
        record->setPracticeId(id);
        record->setTime(time);
        record->setContent(content);
        record->jumpToPhase(phase);
        return record;
    }
    // Reads the table into a map by id, so the checks don't depend on the order of the rows.
    static std::map<std::string, std::shared_ptr<ZBPracticeModel>> storedPractices() {
        std::map<std::string, std::shared_ptr<ZBPracticeModel>> rows;
        for (const auto& row : ZBPracticeModel::listAllObjects()) rows[row->practiceId().value_or("")] = row;
        return rows;
    }
};

TEST_F(PracticeServiceTest, MergeKeepsTheDevicesPhasesByIdWhateverTheOrder) {
    struct Case {
        const char* what;
        long long stored;  // 0: no stored row
        long long fresh;
        long long merged;
        bool written;
    };
    // A stored row gives way only when the server's phase is higher and the row is not new: 2
    // against 3 becomes 3 and is written, 3 against 2 stays 3. A stored 1 is the exception and
    // stays 1 against 2. With no stored row, the fresh record goes in as it is.
    const Case cases[] = {
        {"started on the device, unsubmitted on the server", 2, 2, 2, false},
        {"new on the device stays new", 1, 2, 1, false},
        {"submitted here while the server's flag lags", 3, 2, 3, false},
        {"submitted on the server", 2, 3, 3, true},
        {"first seen", 0, 2, 2, true},
    };
    for (const Case& c : cases) {
        // The cases use the same ids, so each starts from an empty table.
        ZBPracticeModel::removeAll();
        // A stored row the server no longer lists stands between, and the server lists another order.
        ZBPracticeModel::saveModalObjectsInArray({practiceRecord("gone", 300, 3, "stored")});
        if (c.stored)
            ZBPracticeModel::saveModalObjectsInArray({practiceRecord("p", 200, c.stored, "stored")});
        // In time order the stored rows are gone 300, p 200 and q 100, while the fresh list is q,
        // p. Pairing by position would compare the wrong records; only the ids match them up.
        auto other = practiceRecord("q", 100, 2, "fresh");
        ZBPracticeModel::saveModalObjectsInArray({practiceRecord("q", 100, 2, "stored")});
        auto fresh = practiceRecord("p", 200, c.fresh, "fresh");
        Service::mergePractices({other, fresh});
        // The merge also corrects the record passed in, so the list handed to the screen and the
        // stored row agree on the phase.
        EXPECT_EQ(fresh->phase(), c.merged) << c.what;
        auto stored = storedPractices();
        ASSERT_TRUE(stored.contains("p")) << c.what;
        EXPECT_EQ(stored["p"]->phase(), c.merged) << c.what;
        // The phase alone can't show whether the row was rewritten, since 2 against 2 looks the
        // same both ways. The content can: "fresh" means written, "stored" means left alone.
        EXPECT_EQ(stored["p"]->content(), c.written ? "fresh" : "stored") << c.what;
        EXPECT_EQ(stored["q"]->phase(), 2) << c.what;
        // A record that is missing from the server's list is not deleted.
        EXPECT_EQ(stored["gone"]->phase(), 3) << c.what;
    }

    // A marked tutoring differs from a practice: with 4 stored and 3 fresh the phase stays 4, yet
    // the row takes the fresh content. A started one, 2 against 1, is left untouched.
    const Case tutorCases[] = {
        {"started on the device", 2, 1, 2, false},
        {"marked on the server", 3, 4, 4, true},
        {"marked here before the server lags", 4, 3, 4, true},
        {"first seen", 0, 1, 1, true},
    };
    for (const Case& c : tutorCases) {
        ZBTutorModel::removeAll();
        auto stored = std::make_shared<ZBTutorModel>();
        stored->setTutorId("t");
        stored->setContent("stored");
        stored->jumpToPhase(c.stored);
        // Stored phase 0 means no row, so the record built above is thrown away for the first-seen
        // case.
        if (c.stored) ZBTutorModel::saveModalObjectsInArray({stored});
        auto fresh = ZBTutorModel::initWithDictionary({{"practiceId", "t"}, {"content", "fresh"}});
        fresh->jumpToPhase(c.fresh);
        Service::mergeTutors({fresh});
        EXPECT_EQ(fresh->phase(), c.merged) << c.what;
        auto rows = ZBTutorModel::listAllObjects();
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0]->phase(), c.merged) << c.what;
        EXPECT_EQ(rows[0]->content(), c.written ? "fresh" : "stored") << c.what;
    }
}

TEST_F(PracticeServiceTest, ListsComeWithPhasesPackagesAndContent) {
    std::optional<ZBNetWorkError> error;
    auto list = practiceList(&error);
    ASSERT_TRUE(list) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(list->subjectPackage.size(), 4u);
    EXPECT_EQ(list->subjectPackage[0]["subject"], Value(2));
    EXPECT_EQ(list->subjectPackage[1]["subject"], Value(3));
    ASSERT_EQ(list->practices.size(), 2u);
    ASSERT_EQ(list->content.size(), 2u);
    // Checks by index are possible because the list has a fixed order.
    EXPECT_EQ(list->practices[0]->practiceId(), Demo::openPracticeId);  // newest first
    EXPECT_EQ(list->practices[0]->subject(), "数学");
    EXPECT_EQ(list->practices[0]->phase(), ZBPracticeModel::PhaseStarted);
    EXPECT_EQ(list->practices[1]->phase(), ZBPracticeModel::PhaseSubmitted);
    // With start position 0, rfind can match only at the beginning, so this is a starts-with test.
    EXPECT_EQ(list->content[0].rfind("本次练习针对", 0), 0u);
    EXPECT_EQ(storedPractices().at(Demo::openPracticeId)->phase(), ZBPracticeModel::PhaseStarted);

    // A phase the device set stays across the next refresh.
    auto stored = storedPractices().at(Demo::openPracticeId);
    // New is below the phase the service reports, so this holds only if the merge lets a stored
    // new phase win, as in the table of the merge test.
    stored->jumpToPhase(ZBPracticeModel::PhaseNew);
    stored->insertOrReplace();
    list = practiceList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->practices[0]->phase(), ZBPracticeModel::PhaseNew);

    std::optional<Service::TutorList> tutors;
    ASSERT_TRUE(await([&](bool& done) {
        Service::getTutorListWithSuccess(
            [&](const Service::TutorList& l) {
                tutors = l;
                done = true;
            },
            [&](const ZBNetWorkError&) { done = true; });
    }));
    ASSERT_TRUE(tutors);
    ASSERT_EQ(tutors->tutors.size(), 2u);
    EXPECT_EQ(tutors->tutors[0]->tutorId(), Demo::newTutorId);
    EXPECT_EQ(tutors->tutors[0]->phase(), ZBTutorModel::PhaseNew);
    EXPECT_EQ(tutors->tutors[0]->teacherName(), "赵老师");
    EXPECT_EQ(tutors->tutors[1]->phase(), ZBTutorModel::PhaseCorrected);
    EXPECT_EQ(tutors->tutors[1]->subject(), "化学");
    EXPECT_EQ(ZBTutorModel::count(), 2);

    // The success callback carries no data, so the outcome is read from where the service puts it:
    // the knowledge point table and the subject list of the account.
    ASSERT_TRUE(await([&](bool& done) {
        Service::getWeakKnowledgesWithSuccess([&] { done = true; },
                                              [&](const ZBNetWorkError&) { done = true; });
    }));
    EXPECT_EQ(ZBKnowledgePointModel::countWithCriteria("where subject = ?", {Value("数学")}), 2);
    EXPECT_EQ(ZBKnowledgePointModel::count(), 16);
    EXPECT_EQ(AuthorizationCenter::defaultCenter().account()->weakKnowledgePointSubjects(),
              Value::array({"语文", "数学", "英语", "物理", "化学"}));
}

// A store that cannot be written (a read-only container): the lists, the weak points and a started
// practice fail as a storage failure rather than succeed, the database's reason is logged once, and no
// stored row changes.
TEST_F(PracticeServiceTest, AStoreThatCannotBeWrittenFailsAsStorageAndKeepsEveryRow) {
    // This and the three calls below all return the error, or nothing on success, so they fit one
    // table of cases. This one also runs while the store is writable, before and after the cases.
    auto tutorList = [&] {
        std::optional<ZBNetWorkError> error;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getTutorListWithSuccess([&](const Service::TutorList&) { done = true; },
                                             [&](const ZBNetWorkError& e) {
                                                 error = e;
                                                 done = true;
                                             });
        }));
        return error;
    };
    auto weakPoints = [&] {
        std::optional<ZBNetWorkError> error;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getWeakKnowledgesWithSuccess([&] { done = true; },
                                                  [&](const ZBNetWorkError& e) {
                                                      error = e;
                                                      done = true;
                                                  });
        }));
        return error;
    };
    // Expects the failure itself, so it can be used only while the store refuses writes; the
    // filling below calls practiceList() directly.
    auto practices = [&] {
        std::optional<ZBNetWorkError> error;
        EXPECT_FALSE(practiceList(&error));
        return error;
    };
    // 英语 is a subject the service agrees to start, as the test of the starting rules shows, so an
    // error here comes from storing the practice and not from a refusal of the service.
    auto start = [&] {
        std::optional<ZBNetWorkError> error;
        EXPECT_TRUE(await([&](bool& done) {
            Service::startPracticeProblemWithSubject(
                "英语", [&](const Service::StartedPractice&) { done = true; },
                [&](const ZBNetWorkError& e) {
                    error = e;
                    done = true;
                });
        }));
        return error;
    };
    // Fills the three tables while writes still work. The two ASSERT_FALSE lines mean that no
    // error came back.
    ASSERT_TRUE(practiceList());
    ASSERT_FALSE(tutorList());
    ASSERT_FALSE(weakPoints());
    // Rows the next answers replace: a submitted practice and a marked tutoring as the device had them.
    for (const auto& practice : ZBPracticeModel::listAllObjects()) {
        // This marker differs from the service's text. A row rewritten during a refused store
        // would show in the comparison, and the last check relies on the marker being replaced.
        practice->setContent("stored");
        ASSERT_TRUE(practice->insertOrReplace());
    }
    for (const auto& tutor : ZBTutorModel::listAllObjects()) {
        tutor->setContent("stored");
        ASSERT_TRUE(tutor->insertOrReplace());
    }
    const std::vector<std::string> tables{ZBPracticeModel::tableName(), ZBTutorModel::tableName(),
                                          ZBKnowledgePointModel::tableName()};
    const auto before = UnwritableStore::rowsOf(ZBPracticeModel::cls(), tables);
    // Comparing an empty table before and after would prove nothing for the weak points.
    ASSERT_GT(ZBKnowledgePointModel::count(), 0);

    const std::pair<const char*, std::function<std::optional<ZBNetWorkError>()>> cases[] = {
        {"practice list", practices},
        {"tutoring list", tutorList},
        {"weak points", weakPoints},
        {"start a practice", start},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        // One refused store for each case. The order matters: make the call while writes fail,
        // check what was told, release the store, and then compare the rows with the snapshot.
        UnwritableStore store(ZBPracticeModel::cls());
        const auto error = write();
        store.expectToldAsStorage(error);
        store.release();
        EXPECT_EQ(UnwritableStore::rowsOf(ZBPracticeModel::cls(), tables), before);
    }

    // Writable again, the lists are stored.
    EXPECT_FALSE(tutorList());
    // The rows must differ now, which shows that the equal snapshots above came from the refusal
    // and not from a refresh with nothing to write.
    EXPECT_NE(UnwritableStore::rowsOf(ZBPracticeModel::cls(), tables), before);
}

// Answers the store refused are kept for their own practice: the answers read for another practice are its
// rows alone, even where a kept answer is to a problem of the same id as one of its own; the kept answers
// show for their practice, over its row of that problem. Once there is room, each is written to its own row.
TEST_F(PracticeServiceTest, KeptAnswersShowOnlyForTheirOwnPractice) {
    auto answer = [](const char* practice, const char* problem, const char* letters) {
        auto record = std::make_shared<ZBPracticeProblemAnswerModel>();
        record->setPracticeId(std::string(practice));
        record->setProblemId(std::string(problem));
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType(std::string("choice"));
        item->setValue(std::string(letters));
        record->setAnswers({item});
        return record;
    };
    // Problem id to the letters answered, for the answers read for a practice (each of that practice, once).
    using Answers = std::map<std::string, std::string>;
    // Reads through the service, which joins kept answers with stored rows. emplace fails on an id
    // already present, so a problem returned both as a kept answer and as its old row is reported
    // as read twice.
    auto answersOf = [](const std::string& practice) {
        Answers answers;
        for (const auto& row : Service::fetchStoredAnswersOfPractice(practice)) {
            EXPECT_EQ(row->practiceId().value_or(""), practice);
            std::string letters;
            for (const auto& item : row->answers()) letters += item->value().value_or("");
            EXPECT_TRUE(answers.emplace(row->problemId().value_or(""), letters).second)
                << "problem " << row->problemId().value_or("") << " read twice";
        }
        return answers;
    };
    // Both practices have a problem 101, so matching kept answers by problem id alone would mix
    // them up.
    ASSERT_FALSE(Service::saveAnswer(answer("B", "101", "A")));
    ASSERT_FALSE(Service::saveAnswer(answer("B", "102", "B")));
    ASSERT_FALSE(Service::saveAnswer(answer("A", "101", "C")));
    {
        // Writes are refused inside this block only; the save after it goes through.
        UnwritableStore store(ZBPracticeProblemAnswerModel::cls());
        store.expectToldAsStorage(Service::saveAnswer(answer("A", "101", "D")));  // B has a 101 too
        const auto refused = Service::saveAnswer(answer("A", "103", "AB"));       // B has no 103
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->isStorageFailure());
        // A's kept D for problem 101 must not cover B's own A, and A's 103 must not appear among
        // B's answers.
        EXPECT_EQ(answersOf("B"), (Answers{{"101", "A"}, {"102", "B"}}));
        // For A the kept D hides the stored C, and 103 shows although it has no row yet.
        EXPECT_EQ(answersOf("A"), (Answers{{"101", "D"}, {"103", "AB"}}));
    }
    // A save for B is enough to write what was kept for A.
    ASSERT_FALSE(Service::saveAnswer(answer("B", "102", "C")));  // writes the kept ones first
    EXPECT_EQ(answersOf("B"), (Answers{{"101", "A"}, {"102", "C"}}));
    EXPECT_EQ(answersOf("A"), (Answers{{"101", "D"}, {"103", "AB"}}));
    // Asks the table itself, past the service's kept answers, so 101 and 103 of A are now real
    // rows.
    EXPECT_EQ(ZBPracticeProblemAnswerModel::answersOfPractice("A").size(), 2u);
}

TEST_F(PracticeServiceTest, MalformedAnswersStoreNothingAndShowTheServerBusyText) {
    // Sets up a malformed answer for the list path; the request then has to end in the failure
    // callback with nothing stored.
    failMalformed(Service::practiceListPath);
    std::optional<ZBNetWorkError> error;
    EXPECT_FALSE(practiceList(&error));
    EXPECT_TRUE(error);
    EXPECT_EQ(ZBPracticeModel::count(), 0);
    // Data of the wrong kind, or elements that are not objects: nothing stored, the server-busy text.
    const Value wrongKinds[] = {Value("text"), Value{{"practiceId", "p"}}, Value::array({1, 2}),
                                Value::array({Value{{"practiceId", "p"}}, Value()})};
    for (const Value& data : wrongKinds) {
        Service::PracticeList list;
        // Calls the parsing step alone, without a request. It returns the error, or nothing, and
        // fills the list passed in.
        auto refused = Service::practiceListFromData(&data, list);
        ASSERT_TRUE(refused) << data.toJSON();
        EXPECT_EQ(refused->localizedDescription(), ZBNetWorkError::serverBusyText);
        // The last case starts with a proper object and ends with null, and the list is still
        // empty: one bad element refuses the whole answer.
        EXPECT_TRUE(list.practices.empty());
    }
    EXPECT_EQ(ZBPracticeModel::count(), 0);

    // Ids that are no plain token never reach a path.
    const std::size_t before = demo().requests().size();
    // Put into a path as they are, these would change it: "a?b" starts a query, "a#b" a fragment,
    // and "../list" climbs a segment; "%2e%2e" is ".." in escaped form. The refusal still has to
    // arrive through the failure callback, or problemsOf would wait in vain.
    for (const char* id : {"../list", "a/b", "a?b", "a#b", "..", "", "a b", "%2e%2e"}) {
        std::optional<ZBNetWorkError> refused;
        EXPECT_TRUE(problemsOf(id, &refused).empty()) << id;
        EXPECT_TRUE(refused) << id;
    }
    // The same request count as before: the ids were refused on the device, not by the service.
    EXPECT_EQ(demo().requests().size(), before);
    EXPECT_EQ(Service::pathWithId(Service::practicePrefix, "574e8c76", "/questions"),
              "/v1/practices/specifics/574e8c76/questions");
}

TEST_F(PracticeServiceTest, QuestionsAreCachedPerAccountForSevenDays) {
    // The exact path the service asks for, so that requestsTo can count its requests.
    const std::string path = std::string(Service::practicePrefix) + Demo::samplePracticeId + "/questions";
    ASSERT_EQ(problemsOf(Demo::samplePracticeId).size(),
              static_cast<std::size_t>(Demo::openPracticeProblemCount));
    EXPECT_EQ(requestsTo(path), 1u);
    PLXFireworkHost::sharedInstance().purgeInMemoryCache();  // the answer reaches the account's cache file
    // The memory copy was dropped just before, so this answer can come only from the cache file,
    // and the request count stays at 1.
    EXPECT_EQ(problemsOf(Demo::samplePracticeId).size(),
              static_cast<std::size_t>(Demo::openPracticeProblemCount));
    EXPECT_EQ(requestsTo(path), 1u);  // answered from the cache

    // Another student on the same device asks the service again.
    signIn(DemoAccounts::freeChoiceStudent.login);
    // The response cache belongs to the account, so the request configuration has to be set again
    // after each sign-in.
    pointAppAtDemo();
    EXPECT_EQ(problemsOf(Demo::samplePracticeId).size(),
              static_cast<std::size_t>(Demo::openPracticeProblemCount));
    // Two requests: the first student's cached answer was not shown to the second, although both
    // may read this practice.
    EXPECT_EQ(requestsTo(path), 2u);
    // And cannot read 王小明's own practice.
    std::optional<ZBNetWorkError> error;
    EXPECT_TRUE(problemsOf(Demo::openPracticeId, &error).empty());
    ASSERT_TRUE(error);
    // Another student's practice answers as not found, the code used for a practice that is not
    // there.
    EXPECT_EQ(error->code(), Demo::notFoundCode);
}

TEST_F(PracticeServiceTest, StartingAPracticeFollowsTheServicesRules) {
    struct Case {
        const char* subject;
        int code;  // 0: started
    };
    // 数学 is refused because a practice is still open, 生物 because there is nothing to practise.
    // Code 0 marks the subject that must start.
    const Case cases[] = {
        {"数学", Demo::openPracticeCode}, {"生物", Demo::nothingToPractiseCode}, {"英语", 0}};
    for (const Case& c : cases) {
        std::optional<Service::StartedPractice> started;
        std::optional<ZBNetWorkError> error;
        ASSERT_TRUE(await([&](bool& done) {
            Service::startPracticeProblemWithSubject(
                c.subject,
                [&](const Service::StartedPractice& s) {
                    started = s;
                    done = true;
                },
                [&](const ZBNetWorkError& e) {
                    error = e;
                    done = true;
                });
        }));
        // A refused subject must give an error with a text to show; there is no started practice
        // to look at, so the case ends here.
        if (c.code) {
            ASSERT_TRUE(error) << c.subject;
            EXPECT_EQ(error->code(), c.code) << c.subject;
            EXPECT_FALSE(error->localizedDescription().empty());
            continue;
        }
        ASSERT_TRUE(started) << c.subject;
        EXPECT_EQ(started->problemModelArr.size(), 8u);
        // The service stores the started practice itself, and at() throws if the row is missing.
        auto stored = storedPractices().at(started->practiceModel->practiceId().value_or(""));
        EXPECT_EQ(stored->phase(), ZBPracticeModel::PhaseNew);
        EXPECT_EQ(stored->subject(), "英语");
        EXPECT_FALSE(stored->content()->empty());
    }
}

TEST_F(PracticeServiceTest, PostedAnswersComeBackGradedWithHigherLevels) {
    auto problems = problemsOf(Demo::openPracticeId);
    ASSERT_EQ(problems.size(), static_cast<std::size_t>(Demo::openPracticeProblemCount));
    auto practice = std::make_shared<ZBPracticeModel>();
    practice->setPracticeId(Demo::openPracticeId);
    ZBPracticeViewModel viewModel(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel.setFocusPracticeModel(practice);
    // The answers below are reached by problem index, so the problems must be set first.
    viewModel.setProblemArr(Service::getPracticeProblemViewModelsWithProblemModels(problems));
    // The sample's right answers are not the student's business; the service grades the letters itself.
    const std::string typed = "x=1, \"y\"\n😀";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        // Each choice problem is answered with B, right or wrong, and the others get the typed
        // text. Its comma, quotes, line break and emoji have to survive being packed as JSON and
        // read back.
        const bool choice = viewModel.problemArr()[i]->isChoice();
        item->setType(choice ? "choice" : "text");
        item->setValue(choice ? "B" : typed);
        viewModel.answerArr()[i]->setAnswers({item});
        // Only the typed answers carry a score from this side.
        if (!choice) viewModel.answerArr()[i]->setScore(Value(1));
    }
    // The order of the posts matters: the two bad ones must leave the practice open, the third is
    // accepted, and the same text sent again is refused because the practice is submitted.
    EXPECT_EQ(post(Demo::openPracticeId, "[]")->code(), Demo::badSubmissionCode);
    EXPECT_EQ(post(Demo::openPracticeId, "not json")->code(), Demo::badSubmissionCode);
    EXPECT_FALSE(post(Demo::openPracticeId, viewModel.answerString()));
    EXPECT_EQ(post(Demo::openPracticeId, viewModel.answerString())->code(), Demo::submittedCode);
    // The sample practice can be read, but it takes no answers and is reported as not found.
    EXPECT_EQ(post(Demo::samplePracticeId, viewModel.answerString())->code(), Demo::notFoundCode);
    // A tutoring past its deadline takes no answers.
    std::optional<ZBNetWorkError> late;
    // The body is the same empty list that a practice refuses as a bad submission, yet the
    // deadline code is what comes back.
    ASSERT_TRUE(await([&](bool& done) {
        Service::postTutorAnswerWithTutorId(
            Demo::correctedTutorId, Value{{"submissions", "[]"}}, [&] { done = true; },
            [&](const ZBNetWorkError& e) {
                late = e;
                done = true;
            });
    }));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->code(), Demo::deadlineCode);

    auto analyses = analysesOf(Demo::openPracticeId);
    ASSERT_EQ(analyses.size(), problems.size());
    // One raised level and one returned text anywhere in the list are enough; the number of each
    // is not fixed.
    bool raised = false, typedBack = false;
    for (const auto& analysis : analyses) {
        EXPECT_TRUE(analysis->score().isNumber());
        raised = raised || analysis->levelAfter().doubleValue() > analysis->levelBefore().doubleValue();
        for (const auto& item : analysis->answers()) typedBack = typedBack || item->value() == typed;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(typedBack);
    EXPECT_EQ(analyses[0]->score(), Value(1.0));  // the first problem's right letter is B
    // Without the objects the analyses still come, only the analysis object of the problem is left
    // out.
    EXPECT_FALSE(analysesOf(Demo::openPracticeId, false)[0]->problemAnalysisObj());
    // The results are worked out from the analyses, so these are set before reading them: the
    // score of 1.0 on the first problem gives right.
    viewModel.setAnalysisArr(analyses);
    EXPECT_EQ(viewModel.problemResultArr()[0], ZBPracticeViewModel::ResultRight);
}

TEST_F(PracticeServiceTest, LostPointsByDifficultyBand) {
    auto stat = [](double score, double real, double gradeNum, double gradeScore) {
        return Value{
            {"score", score}, {"realScore", real}, {"gradeNum", gradeNum}, {"gradeScore", gradeScore}};
    };
    struct Case {
        Value stat;
        double simple, middle, hard;
    };
    // The loss is score minus realScore, and the band follows the rate gradeScore / (gradeNum *
    // score). For the second case 90 / (100 * 2) = 0.45 and the loss is 1.5; for the fourth 301 /
    // (100 * 4) = 0.7525, just over the limit. Both limits belong to the middle band. With
    // gradeNum 0, 0 / 0 counts as middle and 10 / 0 as easy.
    const Case cases[] = {
        {stat(1, 0, 100, 30), 0, 0, 1},      // rate 0.3
        {stat(2, 0.5, 100, 90), 0, 1.5, 0},  // 0.45 exactly
        {stat(4, 1, 100, 300), 0, 3, 0},     // 0.75 exactly
        {stat(4, 1, 100, 301), 3, 0, 0},     // above 0.75
        {stat(3, 0, 0, 0), 0, 3, 0},         // a zero divisor counts as medium
        {stat(3, 3, 0, 10), 0, 0, 0},        // full marks: nothing lost
        {stat(5, 2, 0, 10), 3, 0, 0},        // no grade size but a grade score: infinite rate, easy
    };
    for (const Case& c : cases) {
        // One question at a time, so its whole loss must land in a single band and the other two
        // stay 0.
        auto lost = Service::lostPointsOfQuestionStats(Value::array({c.stat}));
        EXPECT_DOUBLE_EQ(lost.simple, c.simple) << c.stat.toJSON();
        EXPECT_DOUBLE_EQ(lost.middle, c.middle) << c.stat.toJSON();
        EXPECT_DOUBLE_EQ(lost.hard, c.hard) << c.stat.toJSON();
    }

    // Returns the points, or nothing after writing the caller's error; on success the error is not
    // touched.
    auto lostOf = [&](const std::string& subject, std::optional<ZBNetWorkError>& error) {
        std::optional<Service::LostPoints> lost;
        EXPECT_TRUE(await([&](bool& done) {
            Service::getReportLostPointWithSubject(
                subject,
                [&](const Service::LostPoints& l) {
                    lost = l;
                    done = true;
                },
                [&](const ZBNetWorkError& e) {
                    error = e;
                    done = true;
                });
        }));
        return lost;
    };
    std::optional<ZBNetWorkError> error;
    // The request needs a paper id from the stored scores; with none stored it ends with a message
    // of its own.
    EXPECT_FALSE(lostOf("数学", error));  // no stored scores yet
    ASSERT_TRUE(error);
    EXPECT_EQ(error->msg(), Service::noStoredScoreMessage);
    // The score refresh's rows: the last one of the subject names the paper.
    for (const char* paper : {"P-E1-数学", "P-E3-数学"}) {
        // Two rows for one subject, added with insert() so that both remain. The later one must
        // win, so the paper is P-E3 and not P-E1.
        auto row = std::make_shared<ZBSubjectScoreModel>();
        row->setSubject("数学");
        row->setPaperId(paper);
        ASSERT_TRUE(row->insert());
    }
    EXPECT_EQ(Service::lastPaperIdOfSubject("数学"), "P-E3-数学");
    // lostOf doesn't clear the error, and the message below would otherwise print the one from the
    // first call.
    error.reset();
    auto lost = lostOf("数学", error);
    ASSERT_TRUE(lost) << (error ? error->localizedDescription() : "");
    EXPECT_GT(lost->simple + lost->middle + lost->hard, 0);
    // "%" and "_" are letters of the name, not patterns.
    EXPECT_FALSE(Service::lastPaperIdOfSubject("%"));
    EXPECT_FALSE(Service::lastPaperIdOfSubject("_"));
    // Joined into the SQL as text, this name would match any stored row; an unset result shows
    // that it is only compared.
    EXPECT_FALSE(Service::lastPaperIdOfSubject("' or 1=1 --"));
}

TEST_F(PracticeServiceTest, UploadSwapsOnlyPhotosPickedHereAllOrNothing) {
    auto library = std::make_shared<PhotoLibrary>();
    library->photos["assets-library://asset/asset.JPG?id=1&ext=JPG"] =
        UIImage::imageWithColor(UIColor::colorWithRGB(200, 10, 10), CGSize{20, 20});
    library->photos["assets-library://asset/asset.JPG?id=2&ext=JPG"] =
        UIImage::imageWithColor(UIColor::colorWithRGB(10, 200, 10), CGSize{20, 20});
    ZBImageService::setPlatform(library);
    // The name service of the picture store is the demo's too; it signs uploads for the signed-in session.
    const ZBEnvManager::Hosts hosts{demo().baseURL(), demo().baseURL(), demo().baseURL()};
    // Both sets of hosts point at the demo, so the chosen environment makes no difference, and the
    // parameters are set after the hosts so that they use them.
    ZBEnvManager::sharedInstance().setProductionHosts(hosts);
    ZBEnvManager::sharedInstance().setTestHosts(hosts);
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    // Puts a session made by the demo itself into the shared cookie store for the demo's address,
    // so that the signing request counts as signed in.
    NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaderFields(
        {{"Set-Cookie", demo().sessionCookieName() + "=" + demo().sessions().create("10001") + "; Path=/"}},
        demo().baseURL());
    auto problems = ZBPracticeService::getExampleProblem();
    // Three problems are enough: the first gets the mixed items, the second the missing photo, the
    // third the photo named by an analysis. The analyses are cut to the same length so that the
    // indexes agree.
    problems.resize(3);
    ZBPracticeViewModel viewModel(ZBPracticeViewModel::PracticeTypeSelf);
    viewModel.setProblemArr(Service::getPracticeProblemViewModelsWithProblemModels(problems));
    auto photoItem = [](const std::string& value) {
        auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
        item->setType("image");
        item->setValue(value);
        return item;
    };
    // An analysis that names a library photo: never uploaded.
    auto analyses = ZBPracticeService::getExampleAnalysis();
    analyses.resize(3);
    analyses[2]->setAnswers({photoItem("assets-library://asset/asset.JPG?id=2&ext=JPG")});
    // From here on answerArr()[2] shows the items of the analysis, as the last check relies on;
    // the upload must still leave them alone.
    viewModel.setAnalysisArr(analyses);
    auto picked = photoItem("assets-library://asset/asset.JPG?id=1&ext=JPG");
    auto web = photoItem("https://h/already.png");
    // Holds the library's scheme in the middle, not at the start, so a search anywhere in the text
    // would take it for a picked photo.
    auto path = photoItem("/etc/passwd?assets-library:");
    viewModel.answerArr()[0]->setAnswers({picked, web, path});
    auto missing = photoItem("assets-library://asset/asset.JPG?id=9&ext=JPG");
    viewModel.answerArr()[1]->setAnswers({missing});

    // Runs one upload to its end: 1 is success, 2 is failure, and 0 means that neither callback
    // has come yet.
    auto upload = [&] {
        int outcome = 0;
        viewModel.uploadSubjectiveImagesWithSuccess([&] { outcome = 1; }, [&] { outcome = 2; });
        EXPECT_TRUE(waitFor([&] { return outcome != 0; }));
        return outcome;
    };
    EXPECT_EQ(upload(), 2);  // one photo is gone: nothing changes
    // The photo with id 1 exists and could have been uploaded, but its item keeps the old address
    // because the one with id 9 failed.
    EXPECT_EQ(picked->value(), "assets-library://asset/asset.JPG?id=1&ext=JPG");
    // Takes the missing photo out, so the second try can succeed with the same picked item.
    viewModel.answerArr()[1]->setAnswers({});
    // Forgets the lookups of the failed try, so the list checked next belongs to the second try
    // alone.
    library->looked.clear();
    ASSERT_EQ(upload(), 1);
    // Exactly one lookup: the web address, the path and the analysis photo were not even asked for
    // in the library.
    EXPECT_EQ(library->looked, std::vector<std::string>{"assets-library://asset/asset.JPG?id=1&ext=JPG"});
    // The picked item now holds an address that starts with the demo's base URL, in place of the
    // library one.
    EXPECT_EQ(picked->value()->rfind(demo().baseURL(), 0), 0u);
    EXPECT_EQ(web->value(), "https://h/already.png");
    EXPECT_EQ(path->value(), "/etc/passwd?assets-library:");
    EXPECT_EQ(viewModel.answerArr()[2]->answers()[0]->value(),
              "assets-library://asset/asset.JPG?id=2&ext=JPG");
    // The image service is shared by the whole process, so the library is taken out again for the
    // tests that follow.
    ZBImageService::setPlatform(nullptr);
}

}  // namespace
