#pragma once
// ZBPracticeAnswerSelectionView: the option rows of a choice problem, each a tappable rich-text row whose
// first character (the option's leading blank) is replaced by a check icon. It keeps one selected flag per
// option and applies the problem's rule on each tap: a tap on a selected option clears it (so a single
// choice can go back to no answer); otherwise a multiple choice adds it and a single choice makes it the
// only one. The interactive render calls `selectBlock` after every tap. The analysis draws right and
// wrong marks over the icons; a redraw or a tap brings the check icons back. Indexes outside the options
// are ignored.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "RichTextLabel.h"
#include "ZBPracticeProblemItem.h"

class NSAttributedString;

class ZBPracticeAnswerSelectionView : public UIView {
public:
    using Options = std::vector<ZBPracticeProblemItems>;

    static std::shared_ptr<ZBPracticeAnswerSelectionView> create();

    // For answering: all flags false.
    void renderViewWithOptions(const Options& options, bool isMultiSelect);
    // Read-only style (16-point text); taps follow the single rule when exactly one answer is given.
    void renderViewWithOptions(const Options& options, const std::vector<std::string>& answers);

    void setSelectionWithIndex(long index);
    void setRightSelectionWithIndex(long index);
    void setWrongSelectionWithIndex(long index);
    void reloadSubViews();
    // What a finger does on row `index`.
    void tapRowAtIndex(long index);

    const std::vector<bool>& selections() const { return selections_; }
    const std::vector<std::shared_ptr<RichTextLabel>>& views() const { return views_; }
    const Options& optionArray() const { return optionArray_; }
    const std::function<void()>& selectBlock() const { return selectBlock_; }
    void setSelectBlock(std::function<void()> block) { selectBlock_ = std::move(block); }
    bool isMultiSelect() const { return isMultiSelect_; }

    // The icon names the rows show now, per row (tests and the analysis read them).
    enum class Icon { Unselected, Selected, Right, Wrong };
    const std::vector<Icon>& icons() const { return icons_; }

private:
    void render(const Options& options, bool isMultiSelect, bool interactive, double fontSize,
                double headIndent);
    void setIcon(long index, Icon icon);
    static std::shared_ptr<NSAttributedString> attachmentFor(Icon icon);

    Options optionArray_;
    std::vector<std::string> answerArray_;
    std::vector<std::shared_ptr<RichTextLabel>> views_;
    std::vector<bool> selections_;
    std::vector<Icon> icons_;
    std::function<void()> selectBlock_;
    bool isMultiSelect_ = false;
    bool interactive_ = false;
};
