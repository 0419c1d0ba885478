/*
 * Shows one answer of a question, either as a line of text or as a stitched picture.
 * setContent(record) keeps the record and picks type_ from the question type and the view's tag,
 * so the tag must be set first. setContent() then fills the labels or starts a picture request,
 * and setConstraints lays out what that kind needs. Picture requests go through showPictures,
 * whose callback sets the image and its height. The counter showing_ ties a request to the content
 * it was made for, and pictureKey_ holds the key of the pictures asked for.
 */
#include "ZBQuestionAnswerView.h"

#include "ConstraintMaker.h"
#include "UIButton+Margin.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "ZBCombinedPicture.h"
#include "ZBPalette.h"

namespace {
enum QuestionType : long long { Written = 1, Choice = 2 };
}  // namespace

std::shared_ptr<ZBQuestionAnswerView> ZBQuestionAnswerView::create() {
    // build() takes shared() for its weak pointers, so it runs once make_shared has given the view
    // an owner.
    auto view = std::make_shared<ZBQuestionAnswerView>();
    view->build();
    return view;
}

void ZBQuestionAnswerView::build() {
    setBackgroundColor(ZBPalette::backgroundLight());
    addSubview(titleLabel());
    addSubview(contentLabel());
    addSubview(imageView());
    addSubview(changeAnswerButton());
    // The view holds the image view and button that carry these handlers, so a strong pointer in
    // them would keep the view alive for good.
    std::weak_ptr<ZBQuestionAnswerView> weak = std::static_pointer_cast<ZBQuestionAnswerView>(shared());
    auto tap = UITapGestureRecognizer::create([weak](UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->showBigImages();
    });
    // As the tap's delegate the view answers true to simultaneous recognition, so the tap works
    // beside other recognizers.
    tap->setDelegate(weak);
    imageView()->addGestureRecognizer(tap);
    addWeakTarget(changeAnswerButton(), weak, &ZBQuestionAnswerView::changeAnswerButtonAction);
}

const std::shared_ptr<UILabel>& ZBQuestionAnswerView::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(14));
        titleLabel_->setTextColor(ZBPalette::textSoft());
    }
    return titleLabel_;
}

const std::shared_ptr<UILabel>& ZBQuestionAnswerView::contentLabel() {
    if (!contentLabel_) {
        contentLabel_ = UILabel::create();
        contentLabel_->setFont(UIFont::systemFontOfSize(14));
    }
    return contentLabel_;
}

const std::shared_ptr<UIImageView>& ZBQuestionAnswerView::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::create();
        imageView_->setBackgroundColor(ZBPalette::separatorGrey());
        imageView_->setContentMode(UIViewContentMode::Center);
        // UIImageView ignores touches by default; without this the tap added in build() would not
        // fire.
        imageView_->setUserInteractionEnabled(true);
    }
    return imageView_;
}

const std::shared_ptr<UIButton>& ZBQuestionAnswerView::changeAnswerButton() {
    if (!changeAnswerButton_) {
        changeAnswerButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        changeAnswerButton_->setTitle("其他答案", UIControlStateNormal);
        changeAnswerButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        changeAnswerButton_->setTitleColor(ZBPalette::amber(), UIControlStateNormal);
        auto icon = UIImage::imageNamed("wrong_question_other_answer");
        changeAnswerButton_->setImage(icon, UIControlStateNormal);
        changeAnswerButton_->setImage(icon, UIControlStateHighlighted);
        addTitleMarginToImageWithPadding(*changeAnswerButton_, 4.0);
        changeAnswerButton_->setHidden(true);
    }
    return changeAnswerButton_;
}

// setContent(record) clears one model when it sets the other, so at most one is held; with
// neither, the result is the empty record.
ZBQuestionRecord ZBQuestionAnswerView::record() const {
    if (qaModel_) return qaModel_;
    if (wqModel_) return wqModel_;
    return std::monostate{};
}

void ZBQuestionAnswerView::setContent(const ZBQuestionRecord& record) {
    if (auto qa = ZBQuestionRecordFields::qa(record)) {
        qaModel_ = qa;
        wqModel_ = nullptr;
    } else if (auto wq = ZBQuestionRecordFields::wq(record)) {
        wqModel_ = wq;
        qaModel_ = nullptr;
    }
    const long long questionType = ZBQuestionRecordFields::type(record);
    // Type 2 under tag 1 gives MyChoice, type 1 under tag 2 gives TopStudentAnswers. Any other
    // type or tag leaves type_ as it was.
    if ((questionType == Choice || questionType == Written) &&
        (tag() == myAnswerTag || tag() == correctAnswerTag)) {
        const bool mine = tag() == myAnswerTag;
        type_ = questionType == Choice ? (mine ? MyChoice : CorrectChoice)
                                       : (mine ? MyWrittenAnswer : TopStudentAnswers);
    }
    setContent();
}

void ZBQuestionAnswerView::setContent() {
    // From here stillShown is false for requests made for the earlier content.
    ++showing_;
    // The choice kinds set no key, so one left from a written question would still be reported by
    // pictureKey().
    pictureKey_.clear();
    changeAnswerButton()->setHidden(true);
    const auto shown = record();
    switch (type_) {
        case MyChoice:
            titleLabel()->setText("考试作答");
            contentLabel()->setText(ZBQuestionRecordFields::myAnswer(shown));
            contentLabel()->setTextColor(ZBPalette::brandRed());
            break;
        case CorrectChoice:
            titleLabel()->setText("正确答案");
            contentLabel()->setText(ZBQuestionRecordFields::answer(shown));
            contentLabel()->setTextColor(ZBPalette::chartGreen());
            break;
        case MyWrittenAnswer:
            titleLabel()->setText("考试作答");
            contentLabel()->setText("");
            setupMyAnswer();
            break;
        case TopStudentAnswers:
            // setContent() hides the button first; only this case can show it again, from two
            // answers up.
            changeAnswerButton()->setHidden(ZBQuestionRecordFields::xbAnswerArr(shown).size() < 2);
            titleLabel()->setText("学霸答案");
            contentLabel()->setText("");
            setCurrentIndex(0);
            break;
        default:
            break;
    }
    titleLabel()->setTextColor(ZBPalette::textSoft());
    // Runs after the switch so that it sees a pictureHeight_ already set, should the picture
    // callback have run by then.
    setConstraints();
}

void ZBQuestionAnswerView::setupMyAnswer() {
    const auto urls = ZBQuestionRecordFields::myAnswerArr(record());
    // The marks are taken now, from the record shown now; a wrong question has none.
    const auto marks = ZBTeacherMarks::ofQuestion(qaModel_.get());
    // Entry k holds the marks of picture k, so three pictures give three entries; with no marks at
    // all the list stays empty.
    std::vector<ZBTeacherMarks> perPicture;
    if (!marks.empty())
        for (std::size_t k = 0; k < urls.size(); ++k) perPicture.push_back(marks.forPicture(k));
    // The digest makes the key depend on the marks, so a sheet with other marks is not taken for
    // this one.
    const std::string digest = marks.empty() ? "" : ZBTeacherMarks::digestOfQuestion(qaModel_.get());
    showPictures(urls, ZBCombinedPicture::keyFor(urls, digest), std::move(perPicture));
}

void ZBQuestionAnswerView::setCurrentIndex(long index) {
    const auto answers = ZBQuestionRecordFields::xbAnswerArr(record());
    // With three answers, 5 becomes 2 and -1 becomes 0. The empty case is split off because the
    // upper bound would be -1, below the lower one, which std::clamp does not allow.
    currentIndex_ = answers.empty() ? 0 : std::clamp<long>(index, 0, static_cast<long>(answers.size()) - 1);
    const auto urls =
        answers.empty() ? std::vector<std::string>{} : answers[static_cast<std::size_t>(currentIndex_)];
    showPictures(urls, ZBCombinedPicture::keyFor(urls), {});
}

void ZBQuestionAnswerView::changeAnswerButtonAction() {
    const auto count = static_cast<long>(ZBQuestionRecordFields::xbAnswerArr(record()).size());
    // Also keeps the remainder below from dividing by zero. With three answers the index goes 0,
    // 1, 2 and back to 0.
    if (count < 2) return;
    // setCurrentIndex does not advance the counter itself, so the request for the answer being
    // left is retired here.
    ++showing_;
    setCurrentIndex((currentIndex_ + 1) % count);
}

void ZBQuestionAnswerView::showPictures(const std::vector<std::string>& urls, const std::string& key,
                                        std::vector<ZBTeacherMarks> marks) {
    // An empty list reports no key, whatever keyFor made of it.
    pictureKey_ = urls.empty() ? "" : key;
    std::weak_ptr<ZBQuestionAnswerView> weak = std::static_pointer_cast<ZBQuestionAnswerView>(shared());
    // Copied by value: a request made at 4 finds showing_ at 5 after the next setContent() and
    // counts as outdated. A view that is gone counts as outdated too.
    const std::uint64_t showing = showing_;
    auto stillShown = [weak, showing] {
        auto self = weak.lock();
        return self && self->showing_ == showing;
    };
    ZBCombinedPicture::show(urls, key, std::move(marks), ZBCombinedPicture::masksAnswer(urls), stillShown,
                            [weak](const ZBCombinedPicture::Result& result) {
                                auto self = weak.lock();
                                if (!self) return;
                                self->imageView()->setImage(result.image);
                                self->imageView()->setContentMode(result.contentMode);
                                self->remakeConstraintsWithImageSize(
                                    CGSizeMake(ZBCombinedPicture::displayWidth(), result.height));
                            });
}

std::string ZBQuestionAnswerView::pictureKey() const {
    return pictureKey_;
}

void ZBQuestionAnswerView::remakeConstraintsWithImageSize(CGSize size) {
    // Kept so that a later setConstraints() can rebuild the same height.
    pictureHeight_ = size.height;
    imageView()->updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(size.height); });
    setNeedsLayout();
    // This view's own height follows the picture, so the superview has to lay out again as well.
    if (auto parent = superview()) parent->setNeedsLayout();
}

void ZBQuestionAnswerView::showBigImages() {
    // The tags 1 and 2 are also the indexes ZBQuestionAlbum::keys uses for the student's and the
    // top-student answer.
    if (auto target = delegate()) target->showBigImagesWithIndex(tag());
}

void ZBQuestionAnswerView::setConstraints() {
    auto self = shared();
    const bool pictures = type_ == MyWrittenAnswer || type_ == TopStudentAnswers;
    imageView()->setHidden(!pictures);
    contentLabel()->setHidden(pictures);
    // For text, the title's top and bottom offsets set the view's height: the label's height plus
    // 30.
    if (!pictures) {
        titleLabel()->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(self).offset(15);
            make.left().equalTo(self).offset(14);
            make.bottom().equalTo(self).offset(-15);
        });
        contentLabel()->remakeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(self).offset(15);
            make.left().equalTo(titleLabel(), Attribute::Right).offset(13);
        });
        // Hidden views still take part in layout, so an empty remake drops the constraints left
        // from a picture kind.
        imageView()->remakeConstraints([&](ConstraintMaker&) {});
        changeAnswerButton()->remakeConstraints([&](ConstraintMaker&) {});
        return;
    }
    // No bottom constraint here: the chain from title to image closes the height instead. A
    // picture 200 high gives 15 + title + 12 + 200 + 15.
    titleLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(15);
        make.left().equalTo(self).offset(14);
    });
    contentLabel()->remakeConstraints([&](ConstraintMaker&) {});
    imageView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel(), Attribute::Bottom).offset(12);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
        make.bottom().equalTo(self).offset(-15);
        // The placeholder height serves until a first picture has reported its size; after that
        // the last known height stands in until the next result.
        make.height().equalTo(pictureHeight_ > 0 ? pictureHeight_ : ZBCombinedPicture::kPlaceholderHeight);
    });
    changeAnswerButton()->remakeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(65);
        make.height().equalTo(22);
        make.centerY().equalTo(titleLabel());
        make.right().equalTo(self).offset(-14);
    });
}
