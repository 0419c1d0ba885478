#pragma once
// ZBPracticeBasicCardView: the frame of every card of the practice preview and report: a white card with a
// title row (the marker icon and the title, 49 pt high, a hairline under it) over `contentView`, which the
// card kinds fill. Cards are made with `create<Card>()`, which runs the kind's `setupUI` (the frame's
// first); the card's height is 49 plus what its content gives the content area.
//
// Threading: main thread only.
#include <memory>

#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

class ZBPracticeBasicCardView : public UIView {
public:
    template <class Card>
    static std::shared_ptr<Card> create() {
        auto card = std::make_shared<Card>();
        card->setupUI();
        return card;
    }

    // Builds the frame; the kinds call it first, then set the title and fill `contentView`.
    virtual void setupUI();

    const std::shared_ptr<UIImageView>& icon();
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UIView>& contentView();
    const std::shared_ptr<UIView>& lineView();

    bool hiddenTitleIcon() const { return hiddenTitleIcon_; }
    // Hides the icon; the title then starts 14 from the leading edge, level with the hairline.
    void setHiddenTitleIcon(bool hidden);
    bool hiddenBottomLine() const { return hiddenBottomLine_; }
    void setHiddenBottomLine(bool hidden);

    void updateConstraints() override;
    using UIView::updateConstraints;
    // Keeps the hairline above whatever the kind put into the content area.
    void didMoveToSuperview() override;

private:
    std::shared_ptr<UIImageView> icon_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> lineView_;
    bool hiddenTitleIcon_ = false;
    bool hiddenBottomLine_ = false;
};
