/*
 * Fills one question row and fits its height to the picture. Views are built on first use, and
 * each setContentWithQuestionModel call writes the texts, takes the picture height from the model
 * and starts the image load. When the picture arrives, reloadSectionWithSize turns its proportions
 * into a height, writes that to the stored row and the model, and tells the delegate, so the next
 * layout of the row starts from a known height.
 */
#include "ZBQuestionListViewCell.h"

#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "URLEncode.h"
#include "ZBPalette.h"
#include "ZBQuestionRecord.h"
#include "ZBReportNumbers.h"

namespace {

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

std::shared_ptr<UIImage> placeholder() {
    return UIImage::imageNamed("error_placeholder_picture_default_full");
}

}  // namespace

ZBQuestionListViewCell::ZBQuestionListViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {}

const std::shared_ptr<UILabel>& ZBQuestionListViewCell::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create(CGRectMake(14, 14, screenWidth() - 28, 15));
        titleLabel_->setFont(UIFont::systemFontOfSize(16));
        titleLabel_->setTextColor(ZBPalette::textDark());
    }
    return titleLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionListViewCell::scoreLabel() {
    if (!scoreLabel_) {
        scoreLabel_ = UILabel::create(CGRectMake(screenWidth() - 14 - 100, 14, 100, 15));
        scoreLabel_->setTextAlignment(NSTextAlignment::Right);
        scoreLabel_->setFont(UIFont::systemFontOfSize(14));
    }
    return scoreLabel_;
}

// The picture starts 12 points below the title, at y = 14 + 15 + 12 = 41. Building it also builds
// the overlay label, which is its child and so uses coordinates relative to the picture.
const std::shared_ptr<UIImageView>& ZBQuestionListViewCell::questionImageView() {
    if (!questionImageView_) {
        const CGRect title = titleLabel()->frame();
        questionImageView_ = UIImageView::create(placeholder());
        questionImageView_->setFrame(
            CGRectMake(14, title.origin.y + title.size.height + 12, screenWidth() - 28, 90));
        questionImageView_->setContentMode(UIViewContentMode::Center);
        questionImageView_->addSubview(imageViewOverLayer());
    }
    return questionImageView_;
}

const std::shared_ptr<UILabel>& ZBQuestionListViewCell::imageViewOverLayer() {
    if (!imageViewOverLayer_) {
        imageViewOverLayer_ = UILabel::create(CGRectMake(0, 0, screenWidth() - 28, 90));
        imageViewOverLayer_->setTextAlignment(NSTextAlignment::Center);
        imageViewOverLayer_->setFont(UIFont::systemFontOfSize(14));
        imageViewOverLayer_->setTextColor(ZBPalette::neutralGrey());
    }
    return imageViewOverLayer_;
}

// Picture and overlay must change together: the overlay has its own fixed frame and would
// otherwise keep covering the old area.
void ZBQuestionListViewCell::setPictureHeight(CGFloat height) {
    CGRect frame = questionImageView()->frame();
    frame.size.height = height;
    questionImageView()->setFrame(frame);
    imageViewOverLayer()->setFrame(CGRectMake(0, 0, frame.size.width, height));
}

void ZBQuestionListViewCell::setContentWithQuestionModel(const std::shared_ptr<ZBQAQuestionModel>& model,
                                                         const NSIndexPath& indexPath) {
    // Subviews are attached once per cell object; a reused cell only gets new content.
    if (!built_) {
        built_ = true;
        contentView()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleHeight);
        contentView()->addSubview(titleLabel());
        contentView()->addSubview(scoreLabel());
        contentView()->addSubview(questionImageView());
    }
    indexPath_ = indexPath;
    // Stored even when null, so a picture still loading for the previous question no longer
    // matches and is dropped below.
    model_ = model;
    if (!model) return;
    scoreLabel()->setTextColor(model->isWrong() ? ZBPalette::brandRed() : ZBPalette::textGrey());
    scoreLabel()->setText(ZBReportNumbers::plain(model->realScore()) + "分/共" +
                          ZBReportNumbers::plain(model->score()) + "分");
    titleLabel()->setText(model->name().value_or(""));
    if (model->cellHeight() <= 0) {
        setPictureHeight(90);
        questionImageView()->setContentMode(UIViewContentMode::Center);
    } else {
        // Of the row height, 55 points are not picture: 41 above it and 14 below. A stored height
        // of 155 gives a 100-point picture, just as the default 145 gives 90.
        setPictureHeight(model->cellHeight() - 55);
    }
    const auto pictures = model->pictureArr().value_or(std::vector<std::string>{});
    const std::string first = pictures.empty() ? "" : URLEncode::encodeURL(pictures.front());
    std::weak_ptr<ZBQuestionListViewCell> weak = std::static_pointer_cast<ZBQuestionListViewCell>(shared());
    // The callback holds the cell weakly and remembers the question it was started for. A cell
    // reused for another question by then fails the model comparison, so a late picture cannot
    // resize or restyle the wrong row.
    setImageWithURL(questionImageView(), first, placeholder(), [weak, model](std::shared_ptr<UIImage> image) {
        auto self = weak.lock();
        if (!self || !image || self->model_ != model) return;
        self->reloadSectionWithSize(image->size());
        self->questionImageView()->setContentMode(UIViewContentMode::ScaleToFill);
    });
    // Whether the paper counts as uploaded depends on picture(), while the address loaded above
    // comes from pictureArr().
    const bool uploaded = model->picture().has_value() && !model->picture()->empty();
    if (!uploaded) {
        imageViewOverLayer()->setText("等待学校上传试卷原卷");
        imageViewOverLayer()->setBackgroundColor(ZBPalette::separatorGrey());
        imageViewOverLayer()->setAlpha(1);
        questionImageView()->setImage(nullptr);
    } else {
        imageViewOverLayer()->setText("");
        imageViewOverLayer()->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.07));
    }
}

void ZBQuestionListViewCell::reloadSectionWithSize(CGSize size) {
    // Written as a negated comparison so that a zero, negative or NaN width is rejected before the
    // division.
    if (!model_ || !(size.width > 0)) return;
    // Scales the picture to the content width. On a 375-point screen that width is 347, so a 694 x
    // 200 picture becomes 100 points high and the row 155.
    const CGFloat height = size.height / size.width * (screenWidth() - 28);
    setPictureHeight(height);
    ZBQuestionRecordFields::storeColumn(*model_, "cellHeight", Value(height + 55));
    // Stops the cycle of reload, image callback and reload: once the model has a height, the
    // delegate is not asked again. The model must therefore be set before the delegate is called.
    if (model_->cellHeight() > 0) return;
    model_->setCellHeight(height + 55);
    if (auto target = delegate_.lock()) target->reloadSectionWithIndexPath(indexPath_, reuseIdentifier());
}
