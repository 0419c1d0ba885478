#pragma once
// ZBWQCollectionHeaderView: the counts header above the wrong-question book's subject grid, on the accent
// colour: three columns "考试场次", "已考科目" and "所有错题" with their numbers (the grid sets them), two
// faint dividers, and the slogan strip "高考状元都在用的学习秘籍" between two stars along the bottom.
//
// Threading: main thread only.
#include <memory>

#include "UILabel.h"
#include "UIView.h"

class ZBWQCollectionHeaderView : public UIView {
public:
    explicit ZBWQCollectionHeaderView(const CGRect& frame);
    static std::shared_ptr<ZBWQCollectionHeaderView> create(const CGRect& frame);

    static constexpr CGFloat kHeight = 151;

    const std::shared_ptr<UILabel>& examTipLabel() const { return examTipLabel_; }
    const std::shared_ptr<UILabel>& subjectTipLabel() const { return subjectTipLabel_; }
    const std::shared_ptr<UILabel>& wrongNumTipLabel() const { return wrongNumTipLabel_; }
    const std::shared_ptr<UILabel>& examNumLabel() const { return examNumLabel_; }
    const std::shared_ptr<UILabel>& subjectNumLabel() const { return subjectNumLabel_; }
    const std::shared_ptr<UILabel>& wrongNumLabel() const { return wrongNumLabel_; }
    const std::shared_ptr<UIView>& leftLineView() const { return leftLineView_; }
    const std::shared_ptr<UIView>& rightLineView() const { return rightLineView_; }
    const std::shared_ptr<UIView>& sloganView();

private:
    void setUpViews();
    void setUpConstraints();

    std::shared_ptr<UILabel> examTipLabel_, subjectTipLabel_, wrongNumTipLabel_;
    std::shared_ptr<UILabel> examNumLabel_, subjectNumLabel_, wrongNumLabel_;
    std::shared_ptr<UIView> leftLineView_, rightLineView_, sloganView_;
};
