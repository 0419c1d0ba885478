#include "ZBWrongQuestionDetailViewController.h"

#include <algorithm>

#include "AnalyticsClient.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
const char* const kPage = "page_wrongQuestionDetailPage";
}

ZBWrongQuestionDetailViewController::ZBWrongQuestionDetailViewController(
    std::shared_ptr<ZBWQQuestionModel> question, std::shared_ptr<ZBWQSubjectsModel> subjectModel,
    QuestionList questions)
    : questionArray_(std::move(questions)), subjectModel_(std::move(subjectModel)) {
    const Value& stored = subjectModel_->isPractice();
    setIsPractice(stored.isNull() ? true : stored.boolValue());
    auto found = std::find(questionArray_.begin(), questionArray_.end(), question);
    setCurrentIndex(found == questionArray_.end() ? 0
                                                  : static_cast<std::size_t>(found - questionArray_.begin()));
}

void ZBWrongQuestionDetailViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("错题详情");
    navigationBar()->addSubview(modelButton());
    contentView()->addSubview(rootScrollView());
    reloadData();
}

void ZBWrongQuestionDetailViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView(kPage);
}

void ZBWrongQuestionDetailViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView(kPage);
}

const std::shared_ptr<UIScrollView>& ZBWrongQuestionDetailViewController::rootScrollView() {
    if (!rootScrollView_) rootScrollView_ = std::make_shared<UIScrollView>();
    return rootScrollView_;
}

const std::shared_ptr<UIButton>& ZBWrongQuestionDetailViewController::modelButton() {
    if (!modelButton_) {
        modelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        modelButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        modelButton_->setTitleColor(UIColor::colorWithRGB(78, 63, 60), UIControlStateNormal);
    }
    return modelButton_;
}

const std::shared_ptr<ZBWrongQuestionDetailSelectionView>&
ZBWrongQuestionDetailViewController::selectionView() {
    if (!selectionView_) {
        selectionView_ = ZBWrongQuestionDetailSelectionView::create();
        selectionView_->setHidden(true);
    }
    return selectionView_;
}

void ZBWrongQuestionDetailViewController::reloadData() {}

void ZBWrongQuestionDetailViewController::setCurrentIndex(std::size_t index) {
    if (questionArray_.empty()) return;
    currentIndex_ = std::min(index, questionArray_.size() - 1);
    currentQuestionModel_ = questionArray_[currentIndex_];
    reloadData();
}

void ZBWrongQuestionDetailViewController::setIsPractice(bool practice) {
    isPractice_ = practice;
    subjectModel_->setIsPractice(Value(practice ? 1 : 0));
    subjectModel_->updateProperty("isPractice", Value(practice ? 1 : 0));
    modelButton()->setTitle(practice ? practiceTitle : reviewTitle, UIControlStateNormal);
}
