// The teacher service against the demo service: a teacher's information, the comments of an exam (code 1
// is success without comments), a thank, empty ids that send nothing, and mapped errors.
#include <gtest/gtest.h>

#include "../../shared/tests/AnalysisTestSupport.h"
#include "DemoScoreRoutes.h"
#include "DemoTeacherRoutes.h"
#include "ZBTeacherComment.h"
#include "ZBTeacherInfo.h"
#include "ZBTeacherService.h"

namespace {

using Service = ZBTeacherService;
using Demo = DemoTeacherRoutes;

// The helpers turn the service's callbacks into plain return values: each sends one call, waits
// for its answer and hands back what arrived, so the tests read from top to bottom.
class TeacherServiceTest : public AnalysisFixture {
protected:
    // The comments call's outcome: the list handed to success (null for none), or the error.
    struct Comments {
        // Both outcomes set done, which ends the wait; failed tells them apart.
        bool done = false, failed = false;
        Value list;
        // Filled only by the failure callback, so a test has to check failed before reading it.
        std::optional<ZBNetWorkError> error;
    };
    // The callbacks write into the local result by reference, so the wait has to come before the
    // return.
    Comments comments(const std::string& examId) {
        Comments result;
        Service::getExamCommentsWithExamId(
            examId,
            [&](const Value& list, bool) {
                result.done = true;
                result.list = list;
            },
            [&](const ZBNetWorkError& error) {
                result.done = result.failed = true;
                result.error = error;
            });
        EXPECT_TRUE(waitFor([&] { return result.done; }));
        return result;
    }
    // The caller passes a fresh outcome for each call and can check its counts beside the list.
    // After a failure the list stays empty, because only the success callback assigns it.
    std::vector<std::shared_ptr<ZBTeacherInfo>> teacher(const std::string& id, Outcome& outcome) {
        Service::TeacherList teachers;
        Service::getTeacherInfoWithTeacherId(
            id,
            [&](const Service::TeacherList& list, bool) {
                teachers = list;
                ++outcome.successes;
            },
            outcome.failure());
        EXPECT_TRUE(waitFor([&] { return outcome.done(); }));
        return teachers;
    }
};

TEST_F(TeacherServiceTest, TeacherInformation) {
    Outcome outcome;
    auto teachers = teacher(Demo::mathTeacherId, outcome);
    ASSERT_EQ(teachers.size(), 1u);
    EXPECT_EQ(teachers[0]->name, Demo::mathTeacherName);
    EXPECT_EQ(teachers[0]->subject, "数学");
    EXPECT_EQ(teachers[0]->phone, Demo::mathTeacherPhone);
    EXPECT_EQ(teachers[0]->thankCount, Demo::mathTeacherThanks);
    // Only the scheme at the start is compared; the rest of the address is left open.
    EXPECT_EQ(teachers[0]->avatar.rfind("http://", 0), 0u) << teachers[0]->avatar;

    // A teacher of no class of the student is refused with its code and text.
    Outcome unknown;
    EXPECT_TRUE(teacher("T-9999", unknown).empty());
    ASSERT_EQ(unknown.failures, 1);
    EXPECT_EQ(unknown.error->code(), Demo::notFoundCode);

    // `data` that is no object gives an empty list, not a failure.
    failEnvelope("/v1/teachers/T-1001", 0);
    Outcome empty;
    EXPECT_TRUE(teacher(Demo::mathTeacherId, empty).empty());
    EXPECT_EQ(empty.successes, 1);
}

TEST_F(TeacherServiceTest, CommentsOfTheNewestExamAndNoneElsewhere) {
    auto newest = comments(DemoScoreRoutes::newestExamId);
    ASSERT_FALSE(newest.failed);
    ASSERT_TRUE(newest.list.isArray());
    // The size is asserted before the two elements are read, so a short list stops the test here.
    ASSERT_EQ(newest.list.array().size(), 2u);
    auto first = ZBTeacherComment::modelWithJSON(newest.list[0]);
    auto second = ZBTeacherComment::modelWithJSON(newest.list[1]);
    EXPECT_EQ(first->commentId, Demo::mathCommentId);
    EXPECT_EQ(first->teacherId, Demo::mathTeacherId);
    EXPECT_EQ(first->content, Demo::mathComment);
    // This 0 is the starting state that the thank test below turns into 1; the second comment is
    // already thanked.
    EXPECT_EQ(first->thank, 0);
    EXPECT_EQ(second->thank, 1);

    // Code 1: success with a null list.
    auto older = comments(DemoScoreRoutes::oldestExamId);
    EXPECT_FALSE(older.failed);
    // An exam without comments gives null and not an empty array.
    EXPECT_TRUE(older.list.isNull());

    // Any other failure is mapped.
    failHTTP("/v1/exams/E3/comments");
    // This exam's comments were read successfully above, so the failure comes from the HTTP error
    // just set up.
    auto broken = comments(DemoScoreRoutes::newestExamId);
    ASSERT_TRUE(broken.failed);
    EXPECT_FALSE(broken.error->localizedDescription().empty());
}

// The second thank for the same comment succeeds as well but adds nothing: after two taps the flag
// is 1 and the teacher's count has risen by one, not two.
TEST_F(TeacherServiceTest, ThankMarksTheCommentAndCountsOnce) {
    for (int tap = 0; tap < 2; ++tap) {
        Outcome outcome;
        run(outcome, [](Outcome& o) {
            Service::thankWithExamId(DemoScoreRoutes::newestExamId, Demo::mathCommentId, o.success(),
                                     o.failure());
        });
        EXPECT_EQ(outcome.successes, 1);
    }
    EXPECT_EQ(ZBTeacherComment::modelWithJSON(comments(DemoScoreRoutes::newestExamId).list[0])->thank, 1);
    Outcome info;
    EXPECT_EQ(teacher(Demo::mathTeacherId, info)[0]->thankCount, Demo::mathTeacherThanks + 1);

    Outcome other;
    // The comment belongs to the newest exam, so thanking it under the oldest exam's id is
    // refused: the two ids have to fit together.
    run(other, [](Outcome& o) {
        Service::thankWithExamId(DemoScoreRoutes::oldestExamId, Demo::mathCommentId, o.success(),
                                 o.failure());
    });
    EXPECT_EQ(other.failures, 1);
}

TEST_F(TeacherServiceTest, EmptyOrUnusableIdsFailAtOnceWithoutSending) {
    // Taken before any call, so the comparison at the end covers all the cases together.
    const std::size_t before = demo().requests().size();
    struct Case {
        // Besides empty ids, the cases try "../E3" and "C/1", whose slashes would alter the
        // request path if they were put into it. Both get the same message as an empty id. The
        // lookups pass no success callback, since only failure is expected.
        std::function<void(Outcome&)> call;
        const char* message;
    } cases[] = {
        {[](Outcome& o) { Service::getTeacherInfoWithTeacherId("", nullptr, o.failure()); },
         Service::emptyTeacherIdMessage},
        {[](Outcome& o) { Service::getExamCommentsWithExamId("", nullptr, o.failure()); },
         Service::emptyExamIdMessage},
        {[](Outcome& o) { Service::getExamCommentsWithExamId("../E3", nullptr, o.failure()); },
         Service::emptyExamIdMessage},
        {[](Outcome& o) { Service::thankWithExamId("E3", "", o.success(), o.failure()); },
         Service::emptyThankIdsMessage},
        {[](Outcome& o) { Service::thankWithExamId("", "C-E3-1", o.success(), o.failure()); },
         Service::emptyThankIdsMessage},
        {[](Outcome& o) { Service::thankWithExamId("E3", "C/1", o.success(), o.failure()); },
         Service::emptyThankIdsMessage},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome outcome;
        c.call(outcome);  // answered before the call returns
        // Asserted first because the next lines read the error, which is there only after a
        // failure. No loop runs in between, so a late answer would fail here.
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error->msg(), c.message);
        // These failures are made locally, so they carry a message but no service code.
        EXPECT_FALSE(outcome.error->hasErrorCode());
    }
    // Lets work still queued on the main loop run first, so that a request sent late would also
    // show up in the count.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(demo().requests().size(), before);
}

}  // namespace
