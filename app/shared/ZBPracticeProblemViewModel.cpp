/*
 * Prepares one problem and its analysis for display. Setting the problem classifies it by its
 * sub-question type names, then builds the stem, which depends on that class, and last the sorted
 * options. Setting the analysis copies its parts into optionals and touches none of the problem's
 * fields, so the two setters may be called in either order.
 */
#include "ZBPracticeProblemViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

const ZBProblemObjBlocks* blocksOf(const ZBPracticeProblemModel& problem) {
    return problem.problemObj() ? problem.problemObj()->blocks().get() : nullptr;
}

// Plain ASCII test that is well defined for negative char values, which the bytes of UTF-8 keys
// can have.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool ZBPracticeProblemViewModel::isSingleChoiceName(const std::string& name) {
    return name == "选择题" || name == "单选题" || name == "单项选择题";
}

bool ZBPracticeProblemViewModel::isMultipleChoiceName(const std::string& name) {
    return name == "多选题" || name == "双项选择题" || name == "多项选择题";
}

// Walks both keys together, taking a run of digits as one unit. For "A2" and "A10" the "A"
// matches, then the runs "2" and "10" differ in length, so "A2" comes first.
bool ZBPracticeProblemViewModel::optionKeyLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && isDigit(a[iEnd])) ++iEnd;
            while (jEnd < b.size() && isDigit(b[jEnd])) ++jEnd;
            // Compare by value without converting: skip leading zeros, then the longer run is larger.
            std::size_t iStart = i, jStart = j;
            while (iStart + 1 < iEnd && a[iStart] == '0') ++iStart;
            while (jStart + 1 < jEnd && b[jStart] == '0') ++jStart;
            // The zero skip stops before the last digit, so "00" is compared as "0" and neither
            // view is empty.
            const std::string_view x(a.data() + iStart, iEnd - iStart), y(b.data() + jStart, jEnd - jStart);
            if (x.size() != y.size()) return x.size() < y.size();
            // With equal lengths and no leading zeros, text order is the same as numeric order.
            if (x != y) return x < y;
            i = iEnd;
            j = jEnd;
            continue;
        }
        // Compared as unsigned so that bytes above 127 sort after ASCII.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One key has run out here; the one with less left comes first, so "A" precedes "A1".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // equal by value ("01" and "1"): any fixed order
}

long long ZBPracticeProblemViewModel::setupTypeWithProblemModel(const ZBPracticeProblemModel& problemModel) {
    const ZBProblemObjBlocks* blocks = blocksOf(problemModel);
    const std::vector<std::string> none;
    const std::vector<std::string>& types = blocks ? blocks->types() : none;
    if (types.size() == 1) {
        if (isSingleChoiceName(types[0])) return TypeSingleChoice;
        if (isMultipleChoiceName(types[0])) return TypeMultipleChoice;
        return TypeFreeAnswer;
    }
    // Needed before all_of, which is true for an empty list and would make the problem a
    // composite.
    if (types.empty()) return TypeFreeAnswer;
    // Two choice names give a composite; a single other name among them turns the whole problem
    // into a free answer.
    return std::all_of(types.begin(), types.end(), isChoiceName) ? TypeComposite : TypeFreeAnswer;
}

// Reads type_, so setProblemModel must have set the type before calling this.
ZBPracticeProblemItems ZBPracticeProblemViewModel::setupStemWithProblemModel(
    const ZBPracticeProblemModel& problemModel) const {
    ZBPracticeProblemItems stem;
    if (problemModel.problemObj()) stem = problemModel.problemObj()->mainStem();
    const ZBProblemObjBlocks* blocks = blocksOf(problemModel);
    // A composite keeps only its main stem here, since its sub-stems are offered separately
    // through subStems().
    if (type_ == TypeComposite || !blocks) return stem;
    for (const auto& subStem : blocks->stems()) {
        // The line break is added only between parts, so a problem without a main stem does not
        // begin with one.
        if (!stem.empty()) stem.push_back(ZBPracticeProblemItem::textItem("\n"));
        stem.insert(stem.end(), subStem->stem().begin(), subStem->stem().end());
    }
    return stem;
}

ZBPracticeProblemViewModel::Options ZBPracticeProblemViewModel::setupOptionArrayWithOptionDict(
    const ZBProblemObjSubStem::Options& optionDict) {
    std::vector<std::string> keys;
    for (const auto& entry : optionDict) keys.push_back(entry.first);
    // Sorted by optionKeyLess, so keys "10", "2" and "1" come out as "1", "2", "10".
    std::sort(keys.begin(), keys.end(), optionKeyLess);
    Options options;
    for (const std::string& key : keys) {
        ZBPracticeProblemItems option{ZBPracticeProblemItem::textItem(" " + key + ": ")};
        const auto& items = optionDict.at(key);
        option.insert(option.end(), items.begin(), items.end());
        options.push_back(std::move(option));
    }
    return options;
}

// A null problem is stored, but the prepared fields keep their contents.
void ZBPracticeProblemViewModel::setProblemModel(std::shared_ptr<ZBPracticeProblemModel> problemModel) {
    problemModel_ = std::move(problemModel);
    if (!problemModel_) return;
    knowledgeName_ = problemModel_->knowledgeName();
    const double difficulty = problemModel_->difficulty().doubleValue();
    // The range check comes before the cast because converting a double that does not fit an int
    // is undefined. 3.7 becomes 3; NaN, infinity or 2e9 become 0.
    difficultDegree_ =
        std::isfinite(difficulty) && std::fabs(difficulty) < 1e9 ? static_cast<int>(difficulty) : 0;
    type_ = setupTypeWithProblemModel(*problemModel_);
    stem_ = setupStemWithProblemModel(*problemModel_);
    // The lists below are appended to, so a second problem would otherwise add to the first one's
    // sub-questions.
    options_.clear();
    subStems_.clear();
    subOptions_.clear();
    if (const ZBProblemObjBlocks* blocks = blocksOf(*problemModel_)) {
        // options_ repeats the first entry of subOptions_, letting a single choice problem be
        // shown without going through sub-questions.
        if (!blocks->stems().empty())
            options_ = setupOptionArrayWithOptionDict(blocks->stems()[0]->options());
        for (const auto& subStem : blocks->stems()) {
            subStems_.push_back(subStem->stem());
            subOptions_.push_back(setupOptionArrayWithOptionDict(subStem->options()));
        }
    }
}

bool ZBPracticeProblemViewModel::isMultipleChoiceSubItem(std::size_t index) const {
    const ZBProblemObjBlocks* blocks = problemModel_ ? blocksOf(*problemModel_) : nullptr;
    // The bound is the number of type names, which is checked apart from the number of stems.
    return blocks && index < blocks->types().size() && isMultipleChoiceName(blocks->types()[index]);
}

void ZBPracticeProblemViewModel::setAnalysisModel(
    std::shared_ptr<ZBPracticeProblemAnalysisModel> analysisModel) {
    analysisModel_ = std::move(analysisModel);
    const ZBPracticeProblemObjModel* content =
        analysisModel_ ? analysisModel_->problemAnalysisObj().get() : nullptr;
    // Resetting keeps "no analysis" distinct from an analysis whose lists are empty.
    if (!content) {
        knowledges_.reset();
        explanations_.reset();
        solutions_.reset();
        comment_.reset();
        references_.reset();
        rightAnswers_.reset();
        return;
    }
    knowledges_ = content->knowledges();
    comment_ = content->comment();
    references_ = content->reference();
    if (const auto& blocks = content->blocks()) {
        explanations_ = blocks->explanations();
        solutions_ = blocks->solutions();
        rightAnswers_ = blocks->answers();
    } else {
        // Only the parts that come from the blocks are cleared; those set above stay valid without
        // them.
        explanations_.reset();
        solutions_.reset();
        rightAnswers_.reset();
    }
}
