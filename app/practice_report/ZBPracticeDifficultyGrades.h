#pragma once
// ZBPracticeDifficultyGrades: the five difficulty grades as the practice cards show them (labels "容易" to
// "困难" and their colours, grade 1 first) and the pie data of a list of counts per grade: one slice per
// grade that has problems, labelled and coloured as its grade, so labels, colours and slices stay aligned.
// Counts beyond the fifth grade are ignored.
//
// Threading: main thread only (the colours are shared objects).
#include <memory>
#include <string>
#include <vector>

class ChartData;
class UIColor;

struct ZBPracticeDifficultyGrades {
    static const std::vector<std::string>& labels();
    static const std::vector<std::shared_ptr<UIColor>>& colors();
    static std::shared_ptr<ChartData> pieData(const std::vector<int>& counts);
};
