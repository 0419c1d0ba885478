#pragma once
// ZBQAReportComment: the comment under a report card's figures, shared by the report sections: a label of
// any number of lines, and the comment shown as attributed text over its whole length (system font 12,
// colour (153,138,135), line spacing 6). An empty comment empties the label.
//
// Threading: main thread only.
#include <memory>
#include <string>

class UILabel;

struct ZBQAReportComment {
    static std::shared_ptr<UILabel> makeLabel();
    static void show(UILabel& label, const std::string& comment);
};
