/*
 * Builds a medal card in one pass: background, title picture with the text over it, then the
 * medals with their count badges. The static create function is the way in; it fills the fields
 * that setUp reads and calls it once. A second setUp call would add every subview and badge again.
 */
#include "ZBMedalSummaryView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

std::shared_ptr<ZBMedalSummaryView> ZBMedalSummaryView::create(Kind kind,
                                                               const std::vector<std::string>& medalArr,
                                                               const std::string& title,
                                                               const CGRect& frame) {
    auto view = std::make_shared<ZBMedalSummaryView>();
    // The frame and the counts must be set before setUp, which lays everything out from the width
    // and reads the counts for the badges.
    view->setFrame(frame);
    view->medalArr_ = medalArr;
    view->setUp(kind, title);
    return view;
}

namespace {
const std::vector<std::string> scoreImages = {"shen_big_icon", "ba_big_icon", "you_big_icon",
                                              "liang_big_icon"};
}  // namespace

std::optional<std::string> ZBMedalSummaryView::scoreMedalImage(long long medal) {
    // The range is tested on the signed value, before the cast to an unsigned index. Medal 1 maps
    // to entry 0 and medal 4 to entry 3.
    if (medal < 1 || medal > static_cast<long long>(scoreImages.size())) return std::nullopt;
    return scoreImages[static_cast<std::size_t>(medal - 1)];
}

void ZBMedalSummaryView::setUp(Kind kind, const std::string& title) {
    static const std::vector<std::string> progressImages = {"gold_big_icon", "silver_big_icon",
                                                            "copper_big_icon"};
    const auto& images = kind == Kind::Score ? scoreImages : progressImages;
    const double width = frame().size.width;
    auto background = UIImageView::create(UIImage::imageNamed("backpage_yellow"));
    background->setFrame(bounds());
    addSubview(background);
    auto titleImage = UIImage::imageNamed("title_icon");
    // Without the picture, 180 by 30 stands in, so the title text and the medals below still have
    // a place.
    const CGSize titleSize = titleImage ? titleImage->size() : CGSizeMake(180, 30);
    auto titleView = UIImageView::create(titleImage);
    titleView->setFrame(CGRectMake((width - titleSize.width) / 2, 25, titleSize.width, titleSize.height));
    addSubview(titleView);
    auto titleLabel = UILabel::create(titleView->frame());
    titleLabel->setText(title);
    titleLabel->setFont(UIFont::systemFontOfSize(16));
    titleLabel->setTextColor(UIColor::whiteColor());
    titleLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(titleLabel);
    // The medals are 54 wide: equal gaps before, between and after them.
    const double count = static_cast<double>(images.size());
    // With width 320, four medals leave 104 points for five gaps of 20.8 each; three medals leave
    // 158 for four gaps of 39.5.
    const double gap = (width - 54 * count) / (count + 1);
    const double top = titleView->frame().origin.y + titleSize.height + 27;
    for (std::size_t i = 0; i < images.size(); ++i) {
        auto medal = UIImageView::create(UIImage::imageNamed(images[i]));
        const double x = gap + static_cast<double>(i) * (54 + gap);
        medal->setFrame(CGRectMake(x, top, 54, 54));
        addSubview(medal);
        // Centres the 50 wide badge under the 54 wide medal, 2 points in from its left side. The
        // corner radius of 9 is half the height, which rounds the ends fully.
        auto badge = ZBRedButton::create(CGRectMake(x + 27 - 25, top + 54 + 8, 50, 18));
        badge->layer()->setCornerRadius(9);
        badge->setUserInteractionEnabled(false);
        // A missing count shows as "x 0"; counts beyond the number of medals are ignored.
        badge->setTitle("x " + (i < medalArr_.size() ? medalArr_[i] : std::string("0")),
                        UIControlStateNormal);
        addSubview(badge);
        badges_.push_back(badge);
    }
}
