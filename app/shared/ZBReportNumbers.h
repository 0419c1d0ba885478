#pragma once
// ZBReportNumbers: the number rules of the report and question-analysis texts, kept in one place so
// that every comment compares its thresholds the same way. Values from the server or the store are read
// leniently (a number as text reads as the number, null or anything else as 0); shares and scores are
// taken in single precision, a threshold marked "in double precision" is compared against the single
// value widened to double. Shown numbers are rounded to one decimal (`ZBUtility::numberWithFloat`) and
// printed in their shortest form, followed by "分" for points or "%" for percentages. A rate with a
// zero denominator is 0; the difficulty of a question keeps the split of the statistics rule (a rate
// that is not a number counts as medium, an infinite one as easy) so that reports and question lists
// agree.
//
// Threading: pure functions, safe from any thread.
#include <string>
#include <vector>

#include "Value.h"

enum class ZBQuestionDifficulty { Easy, Medium, Hard };

struct ZBReportNumbers {
    static float single(const Value& value);
    static double real(const Value& value);

    // x rounded to one decimal (halves away from zero), in single precision.
    static float rounded(float x);
    // The shortest decimal text that reads back as the same number ("86", "85.3", "0.7404021937842779").
    static std::string text(float x);
    static std::string text(double x);
    // The shortest text of a stored number as it is ("%@" of a number).
    static std::string plain(const Value& value) { return text(real(value)); }
    // The value in single precision, rounded to one decimal, as text; with "分".
    static std::string roundedText(const Value& value) { return text(rounded(single(value))); }
    static std::string points(const Value& value) { return roundedText(value) + "分"; }
    // A share (0 to 1) as a rounded percentage with "%" ("0.676" → "67.6%").
    static std::string percent(const Value& share);

    // numerator / denominator, 0 when the denominator is 0 or the result is not a finite number.
    static double rate(double numerator, double denominator);
    // The difficulty of a question from the grade's score rate gradeScore / (gradeNum × score):
    // below 0.45 hard, up to 0.75 medium, above easy.
    static ZBQuestionDifficulty difficulty(double gradeScore, double gradeNum, double score);

    // texts joined with a separator.
    static std::string joined(const std::vector<std::string>& texts, const std::string& separator);
    // At most the first `count` characters (UTF-8 code points) of a text.
    static std::string prefix(const std::string& text, std::size_t count);
    // A name cut for a narrow column: a text of `atLeast` or more characters, counted as the platform
    // counts them (UTF-16 units), keeps its first `keep`; shorter ones stay whole. A character that takes
    // two units is kept or dropped whole, so no UTF-8 sequence is ever split.
    static std::string cutName(const std::string& text, std::size_t atLeast, std::size_t keep);
    // A text split at ",".
    static std::vector<std::string> split(const std::string& text);
};
