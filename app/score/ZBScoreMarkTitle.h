#pragma once
// ZBScoreMarkTitle: the title text of the score screens' section rows — the yellow mark picture
// "mark_icon_default" as an inline attachment (a box a few points wider than the picture, centred on a
// 16-point line) followed by the title in the 16-point system font, colour (84,66,61).
//
// Threading: main thread only (it reads images).
#include <memory>
#include <string>

class NSAttributedString;

class ZBScoreMarkTitle {
public:
    static std::shared_ptr<NSAttributedString> titleWithText(const std::string& text, double extraWidth = 8);
    // The title row's date: the first 10 characters of an exam's `time`, or the whole of a shorter text.
    static std::string dateOfTime(const std::string& time);
};
