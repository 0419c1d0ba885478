/*
 * Fills a list row with a title, the question's first picture under a text overlay, and a
 * difficulty button, all placed by explicit frames. A picture's height is unknown until it has
 * loaded, so the row starts at a default height. The load callback then scales the height to the
 * row's width, stores it on the question and asks the delegate to reload the row, and rowHeight
 * returns the matching value. Cells are reused, so model_ tells which question a late picture
 * belongs to.
 */
#include "ZBWrongQuestionListCell.h"

#include "Dispatch.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "URLEncode.h"
#include "ZBPalette.h"
#include "ZBQuestionRecord.h"

namespace {

constexpr CGFloat kMargin = 14;
const char* const kPlaceholder = "error_placeholder_picture_default_full";

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

ZBWrongQuestionListCell::ZBWrongQuestionListCell(UITableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    const CGFloat width = screenWidth() - 2 * kMargin;
    titleLabel_ = UILabel::create(CGRectMake(kMargin, kMargin, width, 15));
    titleLabel_->setFont(UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(ZBPalette::textDark());
    // The picture starts at 14 + 15 + 12 = 41: top margin, title height and gap. rowHeight relies
    // on this sum.
    questionImageView_ =
        std::make_shared<UIImageView>(CGRectMake(kMargin, kMargin + 15 + 12, width, unmeasuredPictureHeight));
    questionImageView_->setImage(UIImage::imageNamed(kPlaceholder));
    questionImageView_->setContentMode(UIViewContentMode::Center);
    questionImageView_->setClipsToBounds(true);
    imageViewOverLayer_ = UILabel::create(CGRectMake(0, 0, width, unmeasuredPictureHeight));
    imageViewOverLayer_->setTextAlignment(NSTextAlignment::Center);
    imageViewOverLayer_->setFont(UIFont::systemFontOfSize(14));
    imageViewOverLayer_->setTextColor(ZBPalette::neutralGrey());
    questionImageView_->addSubview(imageViewOverLayer_);
    button_ = ZBQuestionDifficultyButton::create();
    button_->setUserInteractionEnabled(false);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(questionImageView_);
    contentView()->addSubview(button_);
    contentView()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setSeparatorInset(UIEdgeInsetsZero);
    setLayoutMargins(UIEdgeInsetsZero);
}

// The 55 added is the 41 points above the picture plus a 14 point margin below it, so a 200 point
// picture gives a 255 point row. It must change together with the frames set in the constructor.
CGFloat ZBWrongQuestionListCell::rowHeight(const ZBWQQuestionModel& question) {
    return question.cellImageHeight() > 0 ? question.cellImageHeight() + 55 : unmeasuredRowHeight;
}

std::optional<CGFloat> ZBWrongQuestionListCell::pictureHeight(CGSize imageSize) {
    // A picture without width keeps the placeholder's height.
    if (imageSize.width <= 0 || imageSize.height <= 0) return std::nullopt;
    // Keeps the picture's proportions at the row's inner width. On a screen 375 wide that is 347,
    // so an image of 694 by 200 becomes 100 high.
    return imageSize.height / imageSize.width * (screenWidth() - 2 * kMargin);
}

// Right-aligned to the margin and centred on the title line. With a star image 12 wide the width
// is 36 + 33 = 69, which on a screen 375 wide puts the left edge at 292.
CGRect ZBWrongQuestionListCell::starsFrame() const {
    const CGFloat width = 3 * UIImage::imageNamed("analytic_star_icon_yellow")->size().width + 22 + 6 + 5;
    return CGRectMake(screenWidth() - kMargin - width, CGRectGetMidY(titleLabel_->frame()) - 10, width, 20);
}

void ZBWrongQuestionListCell::placeStars() {
    button_->setFrame(starsFrame());
}

void ZBWrongQuestionListCell::setPictureHeight(CGFloat height) {
    CGRect picture = questionImageView_->frame();
    picture.size.height = height;
    questionImageView_->setFrame(picture);
    // The overlay is a subview of the picture, so its frame starts at 0, 0 and has to be resized
    // along with it.
    imageViewOverLayer_->setFrame(CGRectMake(0, 0, picture.size.width, height));
}

void ZBWrongQuestionListCell::setContentWithModel(const std::shared_ptr<ZBWQQuestionModel>& model,
                                                  const NSIndexPath& indexPath) {
    indexPath_ = indexPath;
    // Replaced even by a null model, so a picture still loading for the previous question no
    // longer matches and is ignored.
    model_ = model;
    if (!model) return;
    titleLabel_->setText(model->shortName().value_or(""));
    if (model->cellImageHeight() <= 0) {
        setPictureHeight(unmeasuredPictureHeight);
        questionImageView_->setContentMode(UIViewContentMode::Center);
    } else {
        setPictureHeight(model->cellImageHeight());
    }
    const auto pictures = model->pictureArr();
    const std::string first = pictures && !pictures->empty() ? pictures->front() : std::string();
    auto weakSelf = weakSelfOf(this);
    setImageWithURL(questionImageView_, URLEncode::encodeURL(first), UIImage::imageNamed(kPlaceholder),
                    [weakSelf, model](const std::shared_ptr<UIImage>& image) {
                        auto self = weakSelf.lock();
                        // A cell reused for another question meanwhile keeps its own picture.
                        if (!self || !image || self->model_ != model) return;
                        // Resizes first: once the frame has the image's own proportions,
                        // ScaleToFill fills it without distortion.
                        self->reloadSectionWithSize(image->size());
                        self->questionImageView_->setContentMode(UIViewContentMode::ScaleToFill);
                    });
    if (model->picture().value_or("").empty()) {
        imageViewOverLayer_->setText(waitingText);
        imageViewOverLayer_->setBackgroundColor(ZBPalette::separatorGrey());
        imageViewOverLayer_->setAlpha(1);
        // Comes after the load call above, which was given the placeholder, so the waiting text
        // stands on a plain background.
        questionImageView_->setImage(nullptr);
    } else {
        imageViewOverLayer_->setText("");
        imageViewOverLayer_->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.07));
    }
    button_->setContent(ZBQuestionRecord(model));
    placeStars();
}

void ZBWrongQuestionListCell::reloadSectionWithSize(CGSize size) {
    const auto height = pictureHeight(size);
    if (!height || !model_) return;
    setPictureHeight(*height);
    ZBQuestionRecordFields::storeColumn(*model_, "cellImageHeight", Value(static_cast<double>(*height)));
    // Stops a reload loop. The delegate's reload can fill the row again and load the picture
    // again; by then the model has a height, so the second pass ends here.
    if (model_->cellImageHeight() > 0) return;
    model_->setCellImageHeight(*height);
    pictureMeasured();
}

// Needs a non-null model_, which reloadSectionWithSize has checked. If the delegate is gone, the
// height is still kept on the model.
void ZBWrongQuestionListCell::pictureMeasured() {
    if (auto delegate = delegate_.lock()) delegate->reloadSectionWithIndexPath(indexPath_, model_->master());
}
