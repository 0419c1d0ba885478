#pragma once
// ZBWQCollectionViewCell: one folder of the wrong-question book's subject grid: the subject's icon, its
// name and "n道错题" (the questions still to review, after a small dot) centred on the folder picture, and
// the yellow new-content dot on the folder's top right corner.
//
// Threading: main thread only.
#include <memory>

#include "UICollectionViewCell.h"
#include "UIImageView.h"
#include "UILabel.h"

class ZBWQSubjectsModel;

class ZBWQCollectionViewCell : public UICollectionViewCell {
public:
    explicit ZBWQCollectionViewCell(const CGRect& frame = CGRectZero);

    static constexpr const char* reuseIdentifier = "ZBWQCollectionViewCell";

    // Shows the subject: icon, name, count and the dot.
    void setContent(const ZBWQSubjectsModel& subject);
    // "n道错题" after the 3 pt dot, centred, 10 pt.
    static std::shared_ptr<NSAttributedString> detailText(const std::string& count);

    const std::shared_ptr<UIView>& container() const { return container_; }
    const std::shared_ptr<UIImageView>& subjectImageView() const { return subjectImageView_; }
    const std::shared_ptr<UILabel>& subjectLabel() const { return subjectLabel_; }
    const std::shared_ptr<UILabel>& detaiLabel() const { return detaiLabel_; }
    const std::shared_ptr<UIImageView>& dotImageView() const { return dotImageView_; }

private:
    void setUpConstraints();

    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIImageView> subjectImageView_;
    std::shared_ptr<UILabel> subjectLabel_;
    std::shared_ptr<UILabel> detaiLabel_;
    std::shared_ptr<UIImageView> dotImageView_;
};
