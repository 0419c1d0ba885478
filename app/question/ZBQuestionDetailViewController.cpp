#include "ZBQuestionDetailViewController.h"

#include "AnalyticsClient.h"
#include "ConstraintMaker.h"
#include "KVDImagesAlbumView.h"
#include "NSArray+Json.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "ZBCombinedPicture.h"
#include "ZBEnvManager.h"
#include "ZBPublishViewController.h"
#include "ZBQuestionAnalysisService.h"
#include "ZBTeacherMarks.h"
#include "ZBToast.h"
#include "ZBWebViewController.h"
#include "ZBWrongQuestionService.h"

namespace {

// The page inside the scroll area: its height follows its content, and every change of a picture's
// height lays the page out again.
class QuestionPageView : public UIView {
public:
    std::function<void()> onLayout;
    void layoutSubviews() override {
        UIView::layoutSubviews();
        if (onLayout && !inLayout_) {
            inLayout_ = true;
            onLayout();
            inLayout_ = false;
        }
    }

private:
    bool inLayout_ = false;
};

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

ZBQuestionDetailViewController::ZBQuestionDetailViewController(
    std::shared_ptr<ZBQAQuestionModel> model, std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray)
    : currentQuestionModel_(std::move(model)), questionArray_(std::move(questionArray)) {}

std::shared_ptr<ZBQuestionDetailViewController> ZBQuestionDetailViewController::create(
    std::shared_ptr<ZBQAQuestionModel> model, std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray) {
    auto pager = std::make_shared<ZBQuestionDetailViewController>(model, std::move(questionArray));
    std::size_t index = 0;
    for (std::size_t k = 0; k < pager->questionArray_.size(); ++k)
        if (pager->questionArray_[k] == model) index = k;
    if (model) pager->setTitle(model->subject().value_or(""));
    pager->setCurrentIndex(index);
    return pager;
}

void ZBQuestionDetailViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
    getLocalData();
    contentView()->setBackgroundColor(UIColor::colorWithRGB(250, 250, 250));
    auto help = rightBarButton();
    help->setImage(UIImage::imageNamed("nav_button_help_default"), UIControlStateNormal);
    help->setImage(UIImage::imageNamed("nav_button_help_pressed"), UIControlStateHighlighted);
    help->setAccessibilityLabel("帮助");
    navigationBar()->addSubview(help);
    contentView()->addSubview(rootScrollView());
    contentView()->addSubview(bottomNavView());
    auto page = std::make_shared<QuestionPageView>();
    std::weak_ptr<ZBQuestionDetailViewController> weak = weakSelfOf(this);
    page->onLayout = [weak] {
        if (auto self = weak.lock()) self->layoutPage();
    };
    pageView_ = page;
    rootScrollView()->addSubview(pageView_);
    for (auto view : std::vector<std::shared_ptr<UIView>>{titleView(), questionView(), myAnswerView(),
                                                          correctAnswerView(), noteView()})
        pageView_->addSubview(view);
    auto content = contentView();
    rootScrollView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalTo(content);
        make.bottom().equalTo(content).offset(-45);
    });
    bottomNavView()->makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(45);
    });
    titleView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().left().equalTo(pageView_);
        make.width().equalTo(screenWidth());
        make.height().equalTo(45);
    });
    std::shared_ptr<UIView> above = titleView();
    for (auto view : std::vector<std::shared_ptr<UIView>>{questionView(), myAnswerView(), correctAnswerView(),
                                                          noteView()}) {
        view->makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(above, Attribute::Bottom);
            make.left().equalTo(pageView_);
            make.width().equalTo(screenWidth());
        });
        above = view;
    }
    loaded_ = true;
    const bool noteShown = !noteView()->isHidden();
    reloadData();
    noteView()->setHidden(!noteShown);
}

void ZBQuestionDetailViewController::viewWillAppear(bool animated) {
    ZBViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("page_questionAnalyticDetailPage");
}

void ZBQuestionDetailViewController::viewWillDisappear(bool animated) {
    ZBViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("page_questionAnalyticDetailPage");
}

const std::shared_ptr<UIScrollView>& ZBQuestionDetailViewController::rootScrollView() {
    if (!rootScrollView_) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        rootScrollView_ =
            UIScrollView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 20 - 44));
        rootScrollView_->setAlwaysBounceVertical(true);
    }
    return rootScrollView_;
}

const std::shared_ptr<ZBQuestionTitleView>& ZBQuestionDetailViewController::titleView() {
    if (!titleView_) {
        titleView_ = ZBQuestionTitleView::create();
        titleView_->masterButton()->setHidden(true);
        titleView_->setNeedsUpdateConstraints();
    }
    return titleView_;
}

const std::shared_ptr<ZBQuestionView>& ZBQuestionDetailViewController::questionView() {
    if (!questionView_) {
        questionView_ = ZBQuestionView::create();
        questionView_->setDelegate(std::weak_ptr<ZBQuestionViewDelegate>(weakSelfOf(this)));
    }
    return questionView_;
}

const std::shared_ptr<ZBQuestionAnswerView>& ZBQuestionDetailViewController::myAnswerView() {
    if (!myAnswerView_) {
        myAnswerView_ = ZBQuestionAnswerView::create();
        myAnswerView_->setTag(ZBQuestionAnswerView::myAnswerTag);
        myAnswerView_->setDelegate(std::weak_ptr<ZBQuestionAnswerViewDelegate>(weakSelfOf(this)));
    }
    return myAnswerView_;
}

const std::shared_ptr<ZBQuestionAnswerView>& ZBQuestionDetailViewController::correctAnswerView() {
    if (!correctAnswerView_) {
        correctAnswerView_ = ZBQuestionAnswerView::create();
        correctAnswerView_->setTag(ZBQuestionAnswerView::correctAnswerTag);
        correctAnswerView_->setDelegate(std::weak_ptr<ZBQuestionAnswerViewDelegate>(weakSelfOf(this)));
    }
    return correctAnswerView_;
}

const std::shared_ptr<KVDImagesAlbumView>& ZBQuestionDetailViewController::imagesAlbumView() {
    if (!imagesAlbumView_) imagesAlbumView_ = KVDImagesAlbumView::create(UIScreen::mainScreen().bounds());
    return imagesAlbumView_;
}

const std::shared_ptr<ZBWrongQuestionNoteView>& ZBQuestionDetailViewController::noteView() {
    if (!noteView_) {
        noteView_ = ZBWrongQuestionNoteView::create();
        noteView_->setHidden(true);
        auto weak = weakSelfOf(this);
        addWeakTarget(noteView_->inputAnswerButton(), weak,
                      &ZBQuestionDetailViewController::inputAnswerButtonAction);
        addWeakTarget(noteView_->cleanButton(), weak, &ZBQuestionDetailViewController::noteViewCleanAction);
    }
    return noteView_;
}

const std::shared_ptr<ZBPracticeBottomNavView>& ZBQuestionDetailViewController::bottomNavView() {
    if (!bottomNavView_) {
        bottomNavView_ = ZBPracticeBottomNavView::create();
        bottomNavView_->setBackgroundColor(UIColor::whiteColor());
        bottomNavView_->setTotalNumber(static_cast<int>(questionArray_.size()));
        bottomNavView_->setCurrentNumber(static_cast<int>(currentIndex_) + 1);
        auto weak = weakSelfOf(this);
        addWeakTarget(bottomNavView_->rightButton(), weak, &ZBQuestionDetailViewController::nextQuestion);
        addWeakTarget(bottomNavView_->leftButton(), weak, &ZBQuestionDetailViewController::previousQuestion);
    }
    return bottomNavView_;
}

void ZBQuestionDetailViewController::setCurrentIndex(std::size_t index) {
    if (questionArray_.empty()) return;
    currentIndex_ = std::min(index, questionArray_.size() - 1);
    currentQuestionModel_ = questionArray_[currentIndex_];
    ++selection_;
    // The selected question shows at once, from what the list knew of it.
    if (loaded_) reloadData();
    getData();
    auto bar = bottomNavView();
    bar->setCurrentNumber(static_cast<int>(currentIndex_) + 1);
    bar->rightButton()->setEnabled(currentIndex_ + 1 < questionArray_.size());
    bar->leftButton()->setEnabled(currentIndex_ > 0);
}

void ZBQuestionDetailViewController::previousQuestion() {
    AnalyticsClient::sharedInstance().event("switch_analysis_questions_question_detail");
    if (currentIndex_ > 0) setCurrentIndex(currentIndex_ - 1);
}

void ZBQuestionDetailViewController::nextQuestion() {
    AnalyticsClient::sharedInstance().event("switch_analysis_questions_question_detail");
    if (currentIndex_ + 1 < questionArray_.size()) setCurrentIndex(currentIndex_ + 1);
}

void ZBQuestionDetailViewController::getData() {
    if (!currentQuestionModel_) return;
    if (loaded_) showLoadingView();
    const std::uint64_t selection = selection_;
    auto weak = weakSelfOf(this);
    ZBQuestionAnalysisService::getQuestionDetailInfoWithPaperId(
        currentQuestionModel_->paperId().value_or(""), currentQuestionModel_->questionId().value_or(""),
        [weak, selection] {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            if (self->selection_ != selection) return;  // an answer for a page no longer shown
            self->getLocalData();
            self->noteView()->setHidden(false);
            self->reloadData();
        },
        [weak, selection](const ZBNetWorkError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            if (self->selection_ == selection) ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBQuestionDetailViewController::getLocalData() {
    if (!currentQuestionModel_) return;
    auto stored = ZBQuestionAnalysisService::fetchQuestionDetailInfoFromDBWithPaperId(
        currentQuestionModel_->paperId().value_or(""), currentQuestionModel_->questionId().value_or(""));
    if (stored) currentQuestionModel_ = stored;
}

void ZBQuestionDetailViewController::reloadData() {
    if (!loaded_ || !currentQuestionModel_) return;
    noteView()->renderWithAnswerText(
        currentQuestionModel_->noteText().value_or(""),
        currentQuestionModel_->notePicsArr().value_or(std::vector<std::string>{}));
    titleView()->setContent(currentQuestionModel_);
    questionView()->setContent(currentQuestionModel_);
    myAnswerView()->setContent(currentQuestionModel_);
    correctAnswerView()->setContent(currentQuestionModel_);
    layoutPage();
    rootScrollView()->setContentOffset(CGPointMake(0, 0));
}

void ZBQuestionDetailViewController::layoutPage() {
    if (!pageView_) return;
    const CGFloat width = screenWidth();
    const CGSize fitted = pageView_->systemLayoutSizeFittingSize(CGSizeMake(width, 0), 1000, 50);
    pageView_->setFrame(CGRectMake(0, 0, width, fitted.height));
    rootScrollView()->setContentSize(CGSizeMake(width, fitted.height + 20));
}

void ZBQuestionDetailViewController::rightBarButtonPressed() {
    auto web = ZBWebViewController::create(ZBEnvManager::sharedInstance().feBaseURL() + "/#/paperHelp");
    web->setNavTitle("帮助");
    if (auto navigation = navigationController()) navigation->pushViewController(web, true);
}

void ZBQuestionDetailViewController::inputAnswerButtonAction() {
    auto composer = std::make_shared<ZBPublishViewController>();
    composer->setMaxImageNumber(2);
    composer->setMaxTextNumber(200);
    auto weak = weakSelfOf(this);
    composer->setCompletAction([weak](ZBPublishViewController& sent) {
        if (auto self = weak.lock()) self->postNote(sent);
    });
    if (auto navigation = navigationController()) navigation->pushViewController(composer, true);
}

void ZBQuestionDetailViewController::postNote(ZBPublishViewController& composer) {
    if (!currentQuestionModel_) return;
    const std::string text = composer.text();
    const std::vector<std::string> urls = composer.photoUrls();
    composer.showLoadingView();
    // The note belongs to the question shown when it was sent.
    auto question = currentQuestionModel_;
    auto weak = weakSelfOf(this);
    std::weak_ptr<ZBPublishViewController> weakComposer = weakSelfOf(&composer);
    ZBWrongQuestionService::postNoteWithQuestionId(
        question->questionId().value_or(""), urls, text,
        [weak, weakComposer, question, text, urls] {
            auto composer = weakComposer.lock();
            if (composer) composer->hideLoadingView();
            question->setNoteText(text);
            ValueArray pictures;
            for (const auto& url : urls) pictures.push_back(Value(url));
            question->setNotePicsArrString(jsonString(pictures).value_or("[]"));
            question->update();
            if (auto self = weak.lock(); self && self->currentQuestionModel_ == question)
                self->noteView()->renderWithAnswerText(text, urls);
            if (composer) composer->backAction();
        },
        [weakComposer](const ZBNetWorkError& error) {
            if (auto composer = weakComposer.lock()) composer->hideLoadingView();
            ZBToast::showInfo(error.msg());
        });
}

void ZBQuestionDetailViewController::noteViewCleanAction() {
    if (!currentQuestionModel_) return;
    showLoadingView();
    auto question = currentQuestionModel_;
    auto weak = weakSelfOf(this);
    ZBWrongQuestionService::deleteNoteWithQuestionId(
        question->questionId().value_or(""),
        [weak, question] {
            question->setNoteText("");
            question->setNotePicsArrString("");
            question->update();
            auto self = weak.lock();
            if (!self) return;
            self->hideLoadingView();
            if (self->currentQuestionModel_ == question) self->noteView()->cleanAllAnswer();
        },
        [weak](const ZBNetWorkError&) {
            if (auto self = weak.lock()) self->hideLoadingView();
        });
}

std::vector<std::string> ZBQuestionDetailViewController::albumKeys(long index, long* startPage) const {
    std::vector<std::string> keys;
    std::string tapped;
    if (!currentQuestionModel_) return keys;
    const auto pictures = currentQuestionModel_->pictureArr().value_or(std::vector<std::string>{});
    if (!pictures.empty()) {
        keys.push_back(ZBCombinedPicture::keyFor(pictures));
        if (index == 0) tapped = keys.back();
    }
    const std::string mine = myAnswerView_ ? myAnswerView_->pictureKey() : "";
    if (!currentQuestionModel_->myAnswerArr().value_or(std::vector<std::string>{}).empty() && !mine.empty()) {
        keys.push_back(mine);
        if (index == 1) tapped = mine;
    }
    const std::string top = correctAnswerView_ ? correctAnswerView_->pictureKey() : "";
    if (!top.empty()) {
        keys.push_back(top);
        if (index == 2) tapped = top;
    }
    if (tapped.empty()) return {};
    if (startPage) *startPage = std::find(keys.begin(), keys.end(), tapped) - keys.begin();
    return keys;
}

void ZBQuestionDetailViewController::showBigImagesWithIndex(long index) {
    long start = 0;
    const auto keys = albumKeys(index, &start);
    if (keys.empty()) return;
    auto album = imagesAlbumView();
    album->setImages(keys);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    album->setFrame(UIScreen::mainScreen().bounds());
    window->addSubview(album);
    album->rootScrollView()->setContentOffset(CGPointMake(static_cast<double>(start) * screenWidth(), 0));
    album->setCurrentIndex(start);
}
