/*
 * Builds in-memory subject rows and exams as input for the report view models. A test overrides
 * some SubjectRow defaults and calls make() for a model; historyOf does the same from a list of
 * shares, and examOf takes such models as its subjects.
 */
#pragma once
// Small record fixtures of the report tests: subject rows and exams made in memory.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBExamModel.h"
#include "ZBSubjectScoreModel.h"

struct SubjectRow {
    std::string subject = "数学";
    Value realScore = 100;
    Value score = 150;
    Value classAvg = 90;
    Value gradeDefeatPercent = 0.5;
    std::string paperId = "p";
    std::string time = "2016-07-05 09:00:00";

    // Returns a new model per call, so one SubjectRow can give several independent rows. Ranks,
    // grade averages and maxima have no default here; set them on the result.
    std::shared_ptr<ZBSubjectScoreModel> make() const {
        auto row = std::make_shared<ZBSubjectScoreModel>();
        row->setSubject(subject);
        row->setRealScore(realScore);
        row->setScore(score);
        row->setClassAvg(classAvg);
        row->setGradeDefeatPercent(gradeDefeatPercent);
        row->setPaperId(paperId);
        row->setTime(time);
        return row;
    }
};

// A history of one subject, oldest first: one row per share, papers "p0", "p1", ...
inline std::vector<std::shared_ptr<ZBSubjectScoreModel>> historyOf(const std::vector<double>& shares) {
    std::vector<std::shared_ptr<ZBSubjectScoreModel>> rows;
    // Rows keep the default time, so tests that check dates set them afterwards.
    for (std::size_t i = 0; i < shares.size(); ++i) {
        SubjectRow row;
        row.gradeDefeatPercent = shares[i];
        row.paperId = "p" + std::to_string(i);
        rows.push_back(row.make());
    }
    return rows;
}

// The grade share comes before the class share; swapping them still compiles.
inline std::shared_ptr<ZBExamModel> examOf(const std::string& name, Value realScore, Value classAvg,
                                           Value gradeDefeat, Value classDefeat,
                                           std::vector<std::shared_ptr<ZBSubjectScoreModel>> subjects = {}) {
    auto exam = std::make_shared<ZBExamModel>();
    exam->setName(name);
    exam->setRealScore(realScore);
    exam->setClassAvg(classAvg);
    exam->setGradeDefeatPercent(gradeDefeat);
    exam->setClassDefeatPercent(classDefeat);
    exam->setSubjectScoreModels(std::move(subjects));
    return exam;
}
