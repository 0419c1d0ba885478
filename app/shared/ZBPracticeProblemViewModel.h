#pragma once
// ZBPracticeProblemViewModel: the display model of one problem of a practice or tutoring. Given its problem
// (`setProblemModel`) it classifies it (single choice, multiple choice, free answer, composite of choice
// sub-questions) and prepares the stem, the options of the first sub-question and every sub-question's
// stem and options as lists of rich-stem items; given its analysis (`setAnalysisModel`) it holds the right
// answers, solutions, explanations, comment, knowledge points and source papers.
//
// A problem without any sub-question type counts as a free answer. Options follow their keys sorted with
// runs of digits compared by value ("2" before "10"); each starts with the label item " A: ".
//
// Threading: main thread only; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZBPracticeProblemAnalysisModel.h"
#include "ZBPracticeProblemItem.h"
#include "ZBPracticeProblemModel.h"
#include "ZBProblemObjSubStem.h"

class ZBPracticeProblemViewModel {
public:
    enum Type : long long {
        TypeSingleChoice = 1,
        TypeMultipleChoice = 2,
        TypeFreeAnswer = 3,
        TypeComposite = 4
    };
    using Options = std::vector<ZBPracticeProblemItems>;
    using ItemLists = std::vector<ZBPracticeProblemItems>;

    void setProblemModel(std::shared_ptr<ZBPracticeProblemModel> problemModel);
    void setAnalysisModel(std::shared_ptr<ZBPracticeProblemAnalysisModel> analysisModel);

    // The steps of setProblemModel.
    static long long setupTypeWithProblemModel(const ZBPracticeProblemModel& problemModel);
    ZBPracticeProblemItems setupStemWithProblemModel(const ZBPracticeProblemModel& problemModel) const;
    static Options setupOptionArrayWithOptionDict(const ZBProblemObjSubStem::Options& optionDict);

    // The six type names of choice problems (single ones first).
    static bool isSingleChoiceName(const std::string& name);
    static bool isMultipleChoiceName(const std::string& name);
    static bool isChoiceName(const std::string& name) {
        return isSingleChoiceName(name) || isMultipleChoiceName(name);
    }
    // Option keys in display order: runs of digits by value, other characters by code.
    static bool optionKeyLess(const std::string& a, const std::string& b);

    const std::shared_ptr<ZBPracticeProblemModel>& problemModel() const { return problemModel_; }
    const std::shared_ptr<ZBPracticeProblemAnalysisModel>& analysisModel() const { return analysisModel_; }
    const std::optional<std::string>& knowledgeName() const { return knowledgeName_; }
    int difficultDegree() const { return difficultDegree_; }
    long long type() const { return type_; }
    bool isChoice() const { return type_ == TypeSingleChoice || type_ == TypeMultipleChoice; }
    const ZBPracticeProblemItems& stem() const { return stem_; }
    const Options& options() const { return options_; }
    const ItemLists& subStems() const { return subStems_; }
    const std::vector<Options>& subOptions() const { return subOptions_; }
    // Whether sub-question `index` is a multiple choice (by its type name); false when unknown.
    bool isMultipleChoiceSubItem(std::size_t index) const;

    // Before setAnalysisModel: none.
    const std::optional<std::vector<std::shared_ptr<ZBProblemObjKnowledge>>>& knowledges() const {
        return knowledges_;
    }
    const std::optional<ItemLists>& explanations() const { return explanations_; }
    const std::optional<ItemLists>& solutions() const { return solutions_; }
    const std::optional<ZBPracticeProblemItems>& comment() const { return comment_; }
    const std::optional<std::vector<std::shared_ptr<ZBProblemObjReference>>>& references() const {
        return references_;
    }
    // Per sub-question, per part, the right-answer items.
    const std::optional<std::vector<ItemLists>>& rightAnswers() const { return rightAnswers_; }

private:
    std::shared_ptr<ZBPracticeProblemModel> problemModel_;
    std::shared_ptr<ZBPracticeProblemAnalysisModel> analysisModel_;
    std::optional<std::string> knowledgeName_;
    int difficultDegree_ = 0;
    long long type_ = TypeFreeAnswer;
    ZBPracticeProblemItems stem_;
    Options options_;
    ItemLists subStems_;
    std::vector<Options> subOptions_;
    std::optional<std::vector<std::shared_ptr<ZBProblemObjKnowledge>>> knowledges_;
    std::optional<ItemLists> explanations_;
    std::optional<ItemLists> solutions_;
    std::optional<ZBPracticeProblemItems> comment_;
    std::optional<std::vector<std::shared_ptr<ZBProblemObjReference>>> references_;
    std::optional<std::vector<ItemLists>> rightAnswers_;
};
