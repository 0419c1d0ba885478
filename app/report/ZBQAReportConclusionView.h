#pragma once
// ZBQAReportConclusionView: the card under the all-subject report's title: the exam's overall comment as
// paragraphs, each led by a small yellow dot, wrapped lines starting under the text rather than the dot.
// The card lays its text out itself at its label's current width and returns the height it needs, so
// the page can fix the card to it; the update must therefore run once the card has its final width.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

class NSAttributedString;
class RichTextLabel;
class ZBQAAllReportViewModel;

class ZBQAReportConclusionView : public UIView {
public:
    static std::shared_ptr<ZBQAReportConclusionView> create();
    ZBQAReportConclusionView();

    // Lays out and shows the comment; returns the card's height (the text's height + 75).
    double updateViewWithViewModel(const ZBQAAllReportViewModel& viewModel);

    const std::shared_ptr<RichTextLabel>& conclusionLabel();
    double contentHeight() const { return contentHeight_; }

    // The comment as shown: paragraphs split at "\n", each after a bullet, with the card's text style.
    static std::shared_ptr<NSAttributedString> conclusionText(const std::string& comment);

    static constexpr double topInset = 45, bottomInset = 30, sideInset = 14, bulletBox = 14;

    void updateConstraints() override;

private:
    double contentHeight_ = 0;
    std::shared_ptr<RichTextLabel> conclusionLabel_;
};
