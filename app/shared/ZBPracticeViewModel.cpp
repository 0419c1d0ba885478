/*
 * Turns a practice record, its problems and their analyses into the figures, verdicts and
 * sentences shown to a student, and into the JSON text of the submitted answers. A record setter
 * supplies the date, subject and id, setProblemArr counts and indexes the problems, and
 * setAnalysisArr copies scores and answers into the answer records. Those records are the shared
 * state: the choice check writes scores into them, and the results, points, submission and photo
 * upload read them. They are built once, from the id and problems present at the first read, so
 * the practice record and the problems must be set before anything touches the answers.
 */
#include "ZBPracticeViewModel.h"

#include <algorithm>
#include <cmath>

#include "NSDateFormatter.h"
#include "ZBImageService.h"
#include "ZBPracticeViewUtil.h"
#include "ZBScoreRankService.h"
#include "ZBSubjectScoreModel.h"

namespace {

constexpr int kDifficultyLevels = 5;
constexpr std::size_t kSixPointProblems = 10;
constexpr const char* kLocalPhotoPrefix = "assets-library://asset/";

std::string dayOfMilliseconds(long long milliseconds) {
    static const NSDateFormatter formatter("yyyy-MM-dd");
    return formatter.stringFromDate(static_cast<NSTimeInterval>(milliseconds / 1000));
}

// Fills only the first "%@" and returns a pattern without one unchanged. The value is inserted
// without being scanned, so a "%@" inside a name stays as text.
std::string formatted(const std::string& pattern, const std::string& value) {
    std::string text = pattern;
    const std::size_t at = text.find("%@");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string joined(const std::vector<std::string>& texts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) text += (i ? separator : "") + texts[i];
    return text;
}

// UTF-8 characters of a text.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, so the text must be valid UTF-8: "A、" splits into
        // a character of 1 byte and one of 3. If the last character is cut short, substr returns
        // the bytes that are left.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

}  // namespace

ZBPracticeViewModel::ZBPracticeViewModel(long long practiceType)
    : praticeType_(practiceType),
      praticeTypeString_(practiceType == PracticeTypeSelf ? "自主练习" : "老师辅导") {}

void ZBPracticeViewModel::setFocusPracticeModel(std::shared_ptr<ZBPracticeModel> practice) {
    focusPracticeModel_ = std::move(practice);
    // A null record is stored, but the date and subject keep their earlier values.
    if (!focusPracticeModel_) return;
    beginTime_ = dayOfMilliseconds(focusPracticeModel_->time());
    subjectName_ = focusPracticeModel_->subject().value_or("");
}

void ZBPracticeViewModel::setTutorModel(std::shared_ptr<ZBTutorModel> tutor) {
    tutorModel_ = std::move(tutor);
    if (!tutorModel_) return;
    beginTime_ = dayOfMilliseconds(tutorModel_->time());
    const long long deadline = tutorModel_->deadline().longLongValue();
    // A deadline of 0 stands for missing data and gives the error text instead of a formatted
    // date.
    deadlineString_ = deadline == 0 ? "数据异常" : formatted("截止时间：%@", dayOfMilliseconds(deadline));
    subjectName_ = tutorModel_->subject().value_or("");
}

int ZBPracticeViewModel::difficultyIndex(const ZBPracticeProblemViewModel& problem) {
    const int degree = problem.difficultDegree();
    // Degree 1 maps to 0 and 5 to 4, while 0 or 6 gives -1, so callers must test the sign before
    // indexing.
    return degree >= 1 && degree <= kDifficultyLevels ? degree - 1 : -1;
}

void ZBPracticeViewModel::setProblemArr(ProblemList problems) {
    problemArr_ = std::move(problems);
    selectNumber_ = subjectiveNumber_ = 0;
    selectIndexArr_.clear();
    subjectiveIndexArr_.clear();
    knowledgeNameArr_.clear();
    knowledgePointDict_.clear();
    levelBeforeDict_.clear();
    difficultDegreeArr_.assign(kDifficultyLevels, 0);
    // An empty optional means "not worked out yet", which differs from a worked-out list that
    // holds no letters.
    rightLetters_.assign(problemArr_.size(), std::nullopt);
    for (std::size_t i = 0; i < problemArr_.size(); ++i) {
        const auto& problem = problemArr_[i];
        const auto& model = problem->problemModel();
        if (const auto& name = problem->knowledgeName(); name && !name->empty()) {
            // This test must come before the increment below, because operator[] creates the key
            // and the name would then never be listed.
            if (!knowledgePointDict_.contains(*name)) knowledgeNameArr_.push_back(*name);
            ++knowledgePointDict_[*name];
            // The first problem with a name fixes its level. The stored level is halved, 7
            // becoming 3.5, exactly as in levelAfterDict, so that resultContent can compare the
            // two.
            if (!levelBeforeDict_.contains(*name))
                levelBeforeDict_[*name] =
                    model ? static_cast<float>(model->levelBefore().doubleValue() * 0.5) : 0;
        }
        if (int level = difficultyIndex(*problem); level >= 0) ++difficultDegreeArr_[level];
        const std::string typeName = model ? model->type().value_or("") : "";
        // The counts test the model's type name while the index lists test type(), so a list's
        // size should not be assumed to equal its count.
        ++(ZBPracticeProblemViewModel::isChoiceName(typeName) ? selectNumber_ : subjectiveNumber_);
        (problem->type() == ZBPracticeProblemViewModel::TypeFreeAnswer ? subjectiveIndexArr_
                                                                       : selectIndexArr_)
            .push_back(static_cast<long>(i));
    }
}

void ZBPracticeViewModel::setAnalysisArr(ZBPracticeProblemAnalysisModel::List analyses) {
    analysisArr_ = std::move(analyses);
    // Builds the records if nothing has read them yet, since the loop writes scores and answers
    // into them.
    const AnswerList& answers = answerArr();
    // Drops the kept letters so that the next check reads rightAnswers() again once the analyses
    // are attached.
    rightLetters_.assign(problemArr_.size(), std::nullopt);
    // Analyses beyond the problems have no problem to go to.
    const std::size_t count = std::min(analysisArr_.size(), problemArr_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& analysis = analysisArr_[i];
        // A null analysis is still passed to the problem; only the record's score and answers are
        // left as they were.
        problemArr_[i]->setAnalysisModel(analysis);
        if (!analysis) continue;
        answers[i]->setScore(analysis->score());
        // An analysis without answers leaves the answers already in the record in place.
        if (!analysis->answers().empty()) {
            answers[i]->setAnswers(analysis->answers());
            // The set holds item pointers, so the upload recognises these items by identity and
            // not by their text.
            analysisItems_.insert(analysis->answers().begin(), analysis->answers().end());
        }
    }
}

const ZBPracticeViewModel::AnswerList& ZBPracticeViewModel::answerArr() {
    if (!answerArr_) {
        answerArr_.emplace();
        const std::string id = practiceId();
        // One record per problem in the same order, so an index means the same problem in both
        // lists. Scores start at 0, so a free answer nobody has scored reads as wrong, not as
        // unscored.
        for (const auto& problem : problemArr_) {
            auto record = std::make_shared<ZBPracticeProblemAnswerModel>();
            record->setPracticeId(id);
            if (problem->problemModel()) record->setProblemId(problem->problemModel()->problemId());
            record->setScore(Value(0));
            record->setStartTime(Value(0));
            record->setDuration(Value(0));
            answerArr_->push_back(std::move(record));
        }
    }
    return *answerArr_;
}

// The practice type decides which record gives the id; a missing record, a missing id or another
// type gives empty text.
std::string ZBPracticeViewModel::practiceId() const {
    if (praticeType_ == PracticeTypeSelf)
        return focusPracticeModel_ ? focusPracticeModel_->practiceId().value_or("") : "";
    if (praticeType_ == PracticeTypeTutor) return tutorModel_ ? tutorModel_->tutorId().value_or("") : "";
    return "";
}

ZBPracticeViewModel::NumberDict ZBPracticeViewModel::levelAfterDict() const {
    NumberDict levels;
    for (const auto& analysis : analysisArr_) {
        if (!analysis || !analysis->knowledgeName() || analysis->knowledgeName()->empty()) continue;
        // emplace keeps the first analysis of a name and ignores later ones, matching the
        // first-problem rule for the levels before.
        levels.emplace(*analysis->knowledgeName(),
                       static_cast<float>(analysis->levelAfter().doubleValue() * 0.5));
    }
    return levels;
}

std::vector<std::string> ZBPracticeViewModel::rightLettersOfParts(
    const std::vector<ZBPracticeProblemItems>& parts) {
    std::vector<std::string> letters;
    for (const auto& part : parts) {
        // All parts go into one flat list: "AC" and "B" give A, C, B. A space or comma would count
        // as a letter too and raise the number of choices isRightAnswerWithIndex expects.
        for (auto& letter : characters(ZBPracticeViewUtil::plainText(part)))
            letters.push_back(std::move(letter));
    }
    return letters;
}

const std::vector<std::string>& ZBPracticeViewModel::rightLetters(long index) {
    static const std::vector<std::string> none;
    if (index < 0 || static_cast<std::size_t>(index) >= rightLetters_.size()) return none;
    // The reference handed back points into this list, so it is valid only until the problems or
    // analyses are set again.
    auto& letters = rightLetters_[static_cast<std::size_t>(index)];
    if (!letters) {
        // Only the first entry of rightAnswers() is used.
        const auto& answers = problemArr_[static_cast<std::size_t>(index)]->rightAnswers();
        letters =
            answers && !answers->empty() ? rightLettersOfParts(answers->front()) : std::vector<std::string>{};
    }
    return *letters;
}

bool ZBPracticeViewModel::isRightAnswerWithIndex(long index) {
    const AnswerList& answers = answerArr();
    if (index < 0 || static_cast<std::size_t>(index) >= answers.size()) return false;
    const std::vector<std::string>& right = rightLetters(index);
    // Every chosen letter must be right and the number chosen must equal the number of right
    // letters; order does not matter. With A and C right, choosing A alone fails on 1 against 2,
    // choosing A and B fails at B, and choosing C and A passes.
    std::size_t chosen = 0;
    for (const auto& item : answers[static_cast<std::size_t>(index)]->answers()) {
        if (!item || item->type() != "choice") continue;
        ++chosen;
        if (std::find(right.begin(), right.end(), item->value().value_or("")) == right.end()) return false;
    }
    return chosen == right.size();
}

void ZBPracticeViewModel::autoCheckSelection() {
    const AnswerList& answers = answerArr();
    for (std::size_t i = 0; i < answers.size() && i < problemArr_.size(); ++i) {
        // Overwrites the score of a choice problem on every call, even one an analysis brought,
        // with 1 or 0. Other problems keep theirs, so repeated calls do no harm.
        if (problemArr_[i]->isChoice())
            answers[i]->setScore(Value(isRightAnswerWithIndex(static_cast<long>(i)) ? 1 : 0));
    }
}

int ZBPracticeViewModel::resultCodeOfScore(const Value& score) {
    // A score that is not a number counts as 0 and so as wrong; a value such as 0.5 is half right.
    const double value = score.isNumber() ? score.doubleValue() : 0.0;
    if (value == 1.0) return ResultRight;
    if (value == 0.0) return ResultWrong;
    return ResultHalfRight;
}

float ZBPracticeViewModel::pointsOfScore(const Value& score, std::size_t index) {
    const float value = score.isNumber() ? static_cast<float>(score.doubleValue()) : 0.0f;
    // The index is zero-based: a score of 0.5 earns 3 points at index 9 and 4 points at index 10.
    return value * (index < kSixPointProblems ? 6.0f : 8.0f);
}

std::vector<int> ZBPracticeViewModel::problemResultArr() {
    // Must run first, because a choice record keeps its starting score until it is checked.
    autoCheckSelection();
    std::vector<int> results;
    for (const auto& answer : answerArr()) results.push_back(resultCodeOfScore(answer->score()));
    return results;
}

std::vector<float> ZBPracticeViewModel::problemScoreArr() {
    autoCheckSelection();
    std::vector<float> points;
    const AnswerList& answers = answerArr();
    for (std::size_t i = 0; i < answers.size(); ++i) points.push_back(pointsOfScore(answers[i]->score(), i));
    return points;
}

std::vector<int> ZBPracticeViewModel::difficultDegreeRightArr() {
    autoCheckSelection();
    std::vector<int> right(kDifficultyLevels, 0);
    const AnswerList& answers = answerArr();
    for (std::size_t i = 0; i < answers.size() && i < problemArr_.size(); ++i) {
        const int level = difficultyIndex(*problemArr_[i]);
        const Value& score = answers[i]->score();
        // Only a full score counts, not a half-right one. The slots match difficultDegreeArr_, so
        // the two lists can be read as right out of total.
        if (level >= 0 && score.isNumber() && score.doubleValue() == 1.0) ++right[level];
    }
    return right;
}

const ZBPracticeViewModel::IndexList& ZBPracticeViewModel::wrongItemIndexArr() {
    if (!wrongItemIndexArr_) {
        wrongItemIndexArr_.emplace();
        // Half-right problems are listed as well. The list is kept after this, so read it only
        // once answers and scores are final.
        const std::vector<int> results = problemResultArr();
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i] != ResultRight) wrongItemIndexArr_->push_back(static_cast<long>(i));
        }
    }
    return *wrongItemIndexArr_;
}

double ZBPracticeViewModel::singleRank() {
    if (!singleRank_) {
        // Set before the lookup so that a failed one is remembered too and not queried again;
        // introductionText takes a negative rank as no data. The subject must be set before the
        // first call.
        singleRank_ = -1;
        const auto exams = ZBScoreRankService::fetchTotalScoreInfos();
        // Uses the last exam in the order fetchTotalScoreInfos returns them.
        if (!exams.empty() && exams.back()->examId()) {
            const auto rows = ZBSubjectScoreModel::excuteQueryWithCriteria(
                "where examId = ? AND subject = ?", {Value(*exams.back()->examId()), Value(subjectName_)});
            if (!rows.empty() && rows.front()->gradeDefeatPercent().isNumber())
                singleRank_ = rows.front()->gradeDefeatPercent().doubleValue();
        }
    }
    return *singleRank_;
}

std::string ZBPracticeViewModel::introductionText(long long practiceType, const std::string& teacherName,
                                                  const std::vector<std::string>& knowledgeNames,
                                                  double singleRank, float simple, float middle, float hard) {
    if (singleRank < 0) return "暂无考试数据";
    const std::string prefix = practiceType == PracticeTypeTutor
                                   ? formatted("%@老师根据你的成绩情况推送了提分练习，", teacherName)
                                   : "";
    const std::string names = joined(knowledgeNames, "、");
    // Narrowed to match the float limits: 0.85f is slightly above the double 0.85, so a rank of
    // exactly 0.85 would miss the top band if compared as a double.
    const float rank = static_cast<float>(singleRank);
    const char* first;
    const char* second;
    // The rank bands come first, so a rank of 0.9 or 0.1 ignores the lost points. Between them the
    // largest loss decides and ties go to the easier level: losses of 4, 4, 2 pick the simple text
    // and 2, 4, 4 the middle one.
    if (rank >= 0.85f) {
        first = "你的本科成绩非常优秀，错的基础题通常是因为不重视或者不细心造成的。";
        second = "本次练习针对%@知识点，查缺补漏，精益求精";
    } else if (rank < 0.25f) {
        first = "你的本科成绩比较弱，但提升空间很大，要从基础知识开始多花时间练习，一步一步扎实学习和练习。";
        second = "本次练习针对%@知识点，先把基础夯实，树立自信心！";
    } else if (simple >= middle && simple >= hard) {
        first =
            "你的简单题失分最多，可能是马虎，也可能是基础知识理解不到位。这部分提分最容易，需要重视并多做一些"
            "基础练习。";
        second = "本次练习以简单题为主，针对%@等知识点，重点在于巩固知识基础，减少不必要的失分。";
    } else if (middle >= simple && middle >= hard) {
        first = "你的中等题失分最多，需要在掌握了基础知识后多做练习，把各项题目融汇贯通。";
        second = "本次练习以中等题为主，针对%@等知识点，重点在于加强知识掌握，提高学科整体水平。";
    } else {
        first = "你的难题失分最多，难题的提分比较困难，建议在掌握好基础知识的情况下多练习，多思考。";
        second = "本次练习以难题为主，针对%@知识点，重点在于深化知识理解，提高学科掌握上限。";
    }
    return std::string(first) + prefix + formatted(second, names);
}

const std::string& ZBPracticeViewModel::practiceContent() {
    // Kept after the first read, so the tutor, problems, subject and lost points must be set by
    // then.
    if (!practiceContent_) {
        const std::string teacher = tutorModel_ ? tutorModel_->teacherName().value_or("") : "";
        practiceContent_ = introductionText(praticeType_, teacher, knowledgeNameArr_, singleRank(),
                                            simpleLostPoint_, middleLostPoint_, hardLostPoint_);
    }
    return *practiceContent_;
}

const std::string& ZBPracticeViewModel::resultContent() {
    if (!resultContent_) {
        // Read once and kept, so the analyses must already be set.
        const NumberDict after = levelAfterDict();
        std::vector<std::string> improved;
        // In the order the knowledge points first appear, so the sentence is the same every time.
        for (const std::string& name : knowledgeNameArr_) {
            // A point improves only if its level rises: 2.5 to 3 counts, 3 to 3 does not. A name
            // without an analysis gets 0 afterwards, which cannot beat a level of 0 or more.
            auto before = levelBeforeDict_.find(name);
            auto later = after.find(name);
            if (before != levelBeforeDict_.end() &&
                before->second < (later == after.end() ? 0.0f : later->second))
                improved.push_back(name);
        }
        resultContent_ =
            improved.empty()
                ? "本次练习并没有取得理想的效果，你的知识点掌握情况没有明显提升，但是熟能生巧，对于顽固的敌人"
                  "更要一遍遍的发起进攻！再来练习一次吧！"
                : formatted("经过本次练习后，你对%@的掌握有所提升，学习水平又进一步，成为学霸指日可待！",
                            joined(improved, "、"));
    }
    return *resultContent_;
}

long long ZBPracticeViewModel::integerId(const std::string& id) {
    long long value = 0;
    for (char c : id) {
        // Stops at the first other character, so "12a3" gives 12.
        if (c < '0' || c > '9') break;
        // Values up to 922337203685477579 pass, and ten times that plus 9 is 9223372036854775799,
        // which still fits. Beyond that the remaining digits are dropped.
        if (value > (9223372036854775807LL - 9) / 10) break;  // no overflow on absurd ids
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string ZBPracticeViewModel::answerString() {
    autoCheckSelection();
    ValueArray submissions;
    for (const auto& record : answerArr()) {
        ValueArray answers;
        std::string letters;
        // Kept apart from the letters so that a choice item without a value still produces a
        // choice entry.
        bool chose = false;
        for (const auto& item : record->answers()) {
            if (!item) continue;
            if (item->type() == "choice") {
                chose = true;
                letters += item->value().value_or("");
            } else {
                answers.push_back(Value{{"type", item->type() ? Value(*item->type()) : Value()},
                                        {"value", item->value() ? Value(*item->value()) : Value()}});
            }
        }
        // Choices are merged into one entry after the others: items "A" and "C" go out as a single
        // "AC".
        if (chose) answers.push_back(Value{{"type", "choice"}, {"value", letters}});
        const Value& score = record->score();
        // A start time or duration that is not a number goes out as 0, but such a score goes out
        // as an empty Value, keeping it distinct from a real 0.
        submissions.push_back(
            Value{{"startTime", record->startTime().isNumber() ? record->startTime() : Value(0)},
                  {"duration", record->duration().isNumber() ? record->duration() : Value(0)},
                  {"score", score.isNumber() ? score : Value()},
                  {"id", integerId(record->problemId().value_or(""))},
                  {"answers", Value(std::move(answers))}});
    }
    return Value(std::move(submissions)).toJSON();
}

bool ZBPracticeViewModel::isLocalPhoto(const std::string& value) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return value.rfind(kLocalPhotoPrefix, 0) == 0;
}

// Run this before answerString, which writes item values as they stand and would otherwise submit
// references that exist only on the device.
void ZBPracticeViewModel::uploadSubjectiveImagesWithSuccess(std::function<void()> success,
                                                            std::function<void()> failure) {
    std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> items;
    std::vector<std::string> urls;
    for (const auto& record : answerArr()) {
        for (const auto& item : record->answers()) {
            if (!item || item->type() != "image" || !item->value() || !isLocalPhoto(*item->value())) continue;
            if (analysisItems_.contains(item)) continue;  // a value the server sent, not a photo picked here
            // Both lists grow together, so items[k] is the owner of urls[k].
            items.push_back(item);
            urls.push_back(*item->value());
        }
    }
    // Nothing to send counts as success, and the callback then runs before this method returns.
    if (urls.empty()) {
        if (success) success();
        return;
    }
    // The callbacks hold their own copies of the item pointers and not this object, so the items
    // stay alive until the upload ends even if the view model is gone.
    ZBImageService::uploadImagesWithLocalImageUrls(
        urls,
        [items, success, failure](const std::vector<std::string>& uploaded) {
            // Results are matched by position, so a different count cannot be assigned. Checking
            // before the first write leaves every local reference in place on failure, and a retry
            // collects the same photos again.
            if (uploaded.size() != items.size()) {
                if (failure) failure();
                return;
            }
            for (std::size_t k = 0; k < items.size(); ++k) items[k]->setValue(uploaded[k]);
            if (success) success();
        },
        [failure](const ZBNetWorkError&) {
            if (failure) failure();
        });
}
