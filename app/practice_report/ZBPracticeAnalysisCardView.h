#pragma once
// ZBPracticeAnalysisCardView: one titled section of a problem's analysis page ("【考点】", "【解析】", …):
// the name in brackets over a block of rich text (pictures included), in the body font, colour and line
// spacing whatever the caller's text carried; the card is as high as its text. An empty text leaves the
// title alone in the card.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "NSMutableAttributedString.h"
#include "RichTextLabel.h"

class ZBPracticeAnalysisCardView : public UIView {
public:
    static std::shared_ptr<ZBPracticeAnalysisCardView> create();

    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    const std::shared_ptr<NSMutableAttributedString>& detailAttrString() const { return detailAttrString_; }
    // Restyles the caller's text itself (font, colour, line spacing) and shows it.
    void setDetailAttrString(std::shared_ptr<NSMutableAttributedString> text);

    const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<RichTextLabel>& detailLabel() const { return detailLabel_; }

    // Body text of the practice pages: the system font of 14, (84,66,61), line spacing 6.
    static void applyBodyStyle(NSMutableAttributedString& text);

private:
    void setupUI();

    std::string name_;
    std::shared_ptr<NSMutableAttributedString> detailAttrString_;
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<RichTextLabel> detailLabel_;
};
