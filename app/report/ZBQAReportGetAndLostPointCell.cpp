#include "ZBQAReportGetAndLostPointCell.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

ZBQAReportGetAndLostPointCell::ZBQAReportGetAndLostPointCell(UITableViewCellStyle style,
                                                             const std::string& identifier)
    : UITableViewCell(style, identifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto& content = contentView();
    lineView_ = UIView::create();
    lineView_->setBackgroundColor(ZBPalette::separatorGrey());
    content->addSubview(lineView_);
    lineView_->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalTo(0);
        make.height().equalTo(0.5);
    });
    const CGFloat basis = UIScreen::mainScreen().bounds().size.width - 28 - 18;
    const CGFloat starts[] = {0, 0.40 * basis, 0.63 * basis, 0.86 * basis};
    std::shared_ptr<UILabel>* labels[] = {&leftLabel_, &centerLeftLabel_, &centerRightLabel_, &rightLabel_};
    for (std::size_t column = 0; column < 4; ++column) {
        auto label = UILabel::create();
        content->addSubview(label);
        label->makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(starts[column]);
            make.centerY().equalTo(content);
        });
        *labels[column] = label;
    }
}
