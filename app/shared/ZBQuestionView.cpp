/*
 * Shows a question's pictures as one combined picture, or a placeholder, and fits the panel's
 * height to it. setContent() numbers each showing through `showing_`, sets the constraints and
 * then either starts ZBCombinedPicture or shows the placeholder; both ways end in
 * setPictureHeight(), which passes the new height on to the layout. The number lets a load started
 * for an earlier question be recognised as outdated.
 */
#include "ZBQuestionView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UITapGestureRecognizer.h"
#include "ZBCombinedPicture.h"
#include "ZBPalette.h"

std::shared_ptr<ZBQuestionView> ZBQuestionView::create() {
    auto view = std::make_shared<ZBQuestionView>();
    // build() calls shared(), so it can run only once a std::shared_ptr owns the view, not in the
    // constructor.
    view->build();
    return view;
}

void ZBQuestionView::build() {
    setBackgroundColor(ZBPalette::backgroundLight());
    addSubview(nameLabel());
    addSubview(imageView());
    // Added after the image view, so that the overlay lies on top of the picture area.
    addSubview(imageViewOverLayer());
    addSubview(bottomLineView());
    std::weak_ptr<ZBQuestionView> weak = std::static_pointer_cast<ZBQuestionView>(shared());
    auto tap = UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->showBigImages();
    });
    // As the tap's delegate the panel answers true to simultaneous recognition, so the tap does
    // not shut out other gestures such as scrolling.
    tap->setDelegate(weak);
    addGestureRecognizer(tap);
}

const std::shared_ptr<UILabel>& ZBQuestionView::nameLabel() {
    if (!nameLabel_) {
        nameLabel_ = UILabel::create();
        nameLabel_->setText("题目");
        nameLabel_->setFont(UIFont::systemFontOfSize(14));
        nameLabel_->setTextColor(ZBPalette::textSoft());
    }
    return nameLabel_;
}

const std::shared_ptr<UIImageView>& ZBQuestionView::imageView() {
    if (!imageView_) imageView_ = UIImageView::create();
    return imageView_;
}

const std::shared_ptr<UILabel>& ZBQuestionView::imageViewOverLayer() {
    if (!imageViewOverLayer_) {
        imageViewOverLayer_ = UILabel::create();
        imageViewOverLayer_->setTextAlignment(NSTextAlignment::Center);
        imageViewOverLayer_->setFont(UIFont::systemFontOfSize(14));
        imageViewOverLayer_->setTextColor(ZBPalette::neutralGrey());
    }
    return imageViewOverLayer_;
}

const std::shared_ptr<UIView>& ZBQuestionView::bottomLineView() {
    if (!bottomLineView_) {
        bottomLineView_ = UIView::create();
        bottomLineView_->setBackgroundColor(ZBPalette::separatorGrey());
    }
    return bottomLineView_;
}

void ZBQuestionView::setContent(const ZBQuestionRecord& record) {
    qaQuestionModel_ = ZBQuestionRecordFields::qa(record);
    wqQuestionModel_ = ZBQuestionRecordFields::wq(record);
    // Must change before a new load starts. A load begun at showing 4 finds 5 after this line, and
    // its `stillShown` turns false.
    ++showing_;
    // The constraints start from the height of the picture before, so the panel keeps its size
    // until the new height is known.
    setConstraints();
    auto pictures = ZBQuestionRecordFields::pictureArr(record);
    auto overlay = imageViewOverLayer();
    if (!pictures.empty()) {
        overlay->setText("");
        overlay->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0));
        setupImagesWithUrlArray(pictures);
    } else {
        overlay->setBackgroundColor(ZBPalette::separatorGrey());
        overlay->setText("等待学校上传试卷原卷");
        overlay->setAlpha(1);
        // Resets the height a taller picture may have left behind.
        setPictureHeight(ZBCombinedPicture::kPlaceholderHeight);
    }
}

void ZBQuestionView::setupImagesWithUrlArray(const std::vector<std::string>& urls) {
    std::weak_ptr<ZBQuestionView> weak = std::static_pointer_cast<ZBQuestionView>(shared());
    // Copied by value, so that the block compares the number at the start of the load with the
    // member's current one.
    const std::uint64_t showing = showing_;
    auto stillShown = [weak, showing] {
        auto self = weak.lock();
        return self && self->showing_ == showing;
    };
    ZBCombinedPicture::show(urls, ZBCombinedPicture::keyFor(urls), {}, true, stillShown,
                            [weak](const ZBCombinedPicture::Result& result) {
                                auto self = weak.lock();
                                if (!self) return;
                                self->imageView()->setImage(result.image);
                                self->imageView()->setContentMode(result.contentMode);
                                self->setPictureHeight(result.height);
                            });
}

void ZBQuestionView::setPictureHeight(CGFloat height) {
    // Remembered because setConstraints() builds the height constraint from it the next time
    // content is set.
    pictureHeight_ = height;
    // Only the height changes here; the edges from setConstraints() stay in force.
    imageView()->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(height); });
    setNeedsLayout();
    // The parent has to be laid out again too. In a question pager that is the page, whose layout
    // callback runs layoutPage(), where the scroll area's content is sized.
    if (auto parent = superview()) parent->setNeedsLayout();
}

void ZBQuestionView::showBigImages() {
    // The delegate is held weakly, so a tap with none set, or after it is gone, does nothing.
    if (auto target = delegate()) target->showBigImagesWithIndex(0);
}

void ZBQuestionView::setConstraints() {
    auto self = shared();
    nameLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(self).offset(14);
        make.top().equalTo(self).offset(15);
    });
    imageView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(nameLabel(), Attribute::Bottom).offset(12);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
        // Pinned at both ends and with a fixed height, the picture gives the panel its own height:
        // 15 + label + 12 + picture + 15, which for the 90-point placeholder is 132 plus the
        // label.
        make.bottom().equalTo(self).offset(-15);
        // `pictureHeight_` is 0 until the first picture or placeholder is set, and the placeholder
        // height stands in for it.
        make.height().equalTo(pictureHeight_ > 0 ? pictureHeight_ : ZBCombinedPicture::kPlaceholderHeight);
    });
    imageViewOverLayer()->remakeConstraints(
        [&](ConstraintMaker& make) { make.edges().equalTo(imageView()); });
    bottomLineView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(imageView(), Attribute::Bottom).offset(14.5);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
        make.bottom().equalTo(self);
    });
}
