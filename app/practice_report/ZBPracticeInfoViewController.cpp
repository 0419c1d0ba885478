/*
 * Previews a practice and leads on to answering it. The practice type, taken from the view model,
 * decides the title, the layout, which start button shows and which model is marked started.
 * Loading runs in a fixed order: the views are created, constrained, shown or hidden by type and
 * then filled, each step using what the earlier ones made. The view model, type and button title
 * therefore belong in place before the view loads. Appearing marks the practice started, and both
 * start buttons end in the same action, which pushes the answering screen.
 */
#include "ZBPracticeInfoViewController.h"

#include "ConstraintMaker.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBDifficultDegreeView.h"
#include "ZBKnowledgePointInfoView.h"
#include "ZBPalette.h"
#include "ZBPracticeCardScrollView.h"
#include "ZBPracticeOutlineView.h"
#include "ZBPracticeService.h"
#include "ZBPracticeViewController.h"
#include "ZBPracticeViewModel.h"
#include "ZBPracticeViewUtil.h"
#include "ZBUtility.h"

namespace {

// The text of both start buttons unless a practice title was set before the view loaded.
constexpr const char* kDefaultTitle = "立即练习";

std::shared_ptr<UILabel> rowLabel(double size, const std::shared_ptr<UIColor>& color) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

// The model's type overwrites one set earlier; a null model leaves the type alone. The cards are
// not filled again here, since that happens once, in viewDidLoad.
void ZBPracticeInfoViewController::setInfoViewModel(std::shared_ptr<ZBPracticeViewModel> viewModel) {
    infoViewModel_ = std::move(viewModel);
    if (infoViewModel_) setPracticeType(infoViewModel_->praticeType());
}

// Before setupUI there is no teacher row, so the type is just kept and viewDidLoad applies it.
// Afterwards a change switches visibility alone: the title and the constraints stay as they were
// built for the type at loading.
void ZBPracticeInfoViewController::setPracticeType(long long type) {
    practiceType_ = type;
    if (teacherInfoView_) applyType();
}

// Shows one start button at a time: hiding the teacher row also hides practiceButton_, which sits
// inside it. A type that is neither of the two changes nothing.
void ZBPracticeInfoViewController::applyType() {
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeSelf) {
        teacherInfoView_->setHidden(true);
        focusPracticeButton_->setHidden(false);
    } else if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor) {
        teacherInfoView_->setHidden(false);
        focusPracticeButton_->setHidden(true);
    }
}

void ZBPracticeInfoViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupUI();
    addLayout();
    applyType();
    renderSubviews();
}

// The title treats any type other than a tutoring as a self practice. Without a view model the
// subject part stays empty and the title ends with the dash.
void ZBPracticeInfoViewController::setupUI() {
    const bool tutor = practiceType_ == ZBPracticeViewModel::PracticeTypeTutor;
    setTitle(tutor ? "老师辅导-练习预览"
                   : "自主练习预览-" + (infoViewModel_ ? infoViewModel_->subjectName() : std::string()));
    const std::string title = practiceTitle_.value_or(kDefaultTitle);
    auto weakSelf = weakSelfOf(this);
    // Makes both start buttons with the same title and action; just the style differs. The tap
    // handler holds the screen weakly because the screen owns the button, and a strong reference
    // would keep the two alive for good.
    auto startButton = [&](long style) {
        auto button = ZBButton::create(style);
        button->setTitle(title, UIControlStateNormal);
        button->addTarget(
            [weakSelf](UIControl&) {
                if (auto self = weakSelf.lock()) self->practiceButtonAction();
            },
            UIControlEventTouchUpInside);
        return button;
    };
    practiceButton_ = startButton(1);
    // The title doubles as the state: this exact text switches the button off, and any other
    // wording, the default included, leaves it on.
    practiceButton_->setEnabled(title != "已提交");
    focusPracticeButton_ = startButton(11);
    contentScorllView_ = ZBPracticeCardScrollView::create(20);
    // Needs practiceButton_, which it styles and puts into the row, so the buttons are created
    // first.
    setupTeacherRow();
    outlineView_ = ZBPracticeBasicCardView::create<ZBPracticeOutlineView>();
    knowledgePointInfoView_ = ZBPracticeBasicCardView::create<ZBKnowledgePointInfoView>();
    difficultDegreeView_ = ZBPracticeBasicCardView::create<ZBDifficultDegreeView>();
    contentView()->addSubview(contentScorllView_);
    // Added to the content view and not to the scroll view, so it stays at the bottom while the
    // cards scroll.
    contentView()->addSubview(focusPracticeButton_);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{
             teacherInfoView_, outlineView_, knowledgePointInfoView_, difficultDegreeView_})
        contentScorllView_->stackView()->addSubview(view);
}

void ZBPracticeInfoViewController::setupTeacherRow() {
    teacherInfoView_ = UIView::create();
    teacherInfoView_->setBackgroundColor(UIColor::whiteColor());
    // The row of a self practice is 0 high; without clipping, its avatar and labels would still be
    // drawn over the cards.
    teacherInfoView_->setClipsToBounds(true);
    setBottomLineWithColor(*teacherInfoView_, ZBPalette::separatorGrey(), 0.5, 0, 0);
    teacherIcon_ = std::make_shared<UIImageView>(UIImage::imageNamed("default_avatar"));
    // Half of the avatar's 36 points set in addLayout, which makes it a circle; change both
    // together.
    teacherIcon_->layer()->setCornerRadius(18);
    teacherIcon_->setClipsToBounds(true);
    const auto body = ZBPalette::textDark();
    teacherNameLabel_ = rowLabel(15, body);
    subjectNameLabel_ = rowLabel(15, body);
    timeLabel_ = rowLabel(12, ZBPalette::textSoft());
    practiceButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    // A button takes a background for a single state as an image, so the colour is turned into
    // one.
    practiceButton_->setBackgroundImage(
        imageWithColor(ZBPalette::textPale(), CGSizeMake(UIScreen::mainScreen().bounds().size.width, 50)),
        UIControlStateDisabled);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{
             teacherIcon_, teacherNameLabel_, subjectNameLabel_, timeLabel_, practiceButton_})
        teacherInfoView_->addSubview(view);
}

// Reads the type once, at loading, for the sizes that depend on it: the space kept at the bottom,
// the teacher row's height and the lower start button.
void ZBPracticeInfoViewController::addLayout() {
    const auto& content = contentView();
    const bool self = practiceType_ == ZBPracticeViewModel::PracticeTypeSelf;
    contentScorllView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(content);
        // Above the start button of a self practice; down to the screen's edge otherwise (not past it, where
        // the last of the cards could never be scrolled into view).
        make.bottom().equalTo(content).offset(self ? -50 : 0);
    });
    auto row = teacherInfoView_;
    row->makeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(0);
        // The row stays in the layout with no height for a self practice, so stackCards below gets
        // the same first view for either type.
        make.height().equalTo(practiceType_ == ZBPracticeViewModel::PracticeTypeTutor ? 77 : 0);
    });
    auto avatar = teacherIcon_;
    auto name = teacherNameLabel_;
    avatar->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(14);
        make.centerY().equalTo(0);
        make.width().height().equalTo(36);
    });
    name->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatar);
        make.leading().equalTo(avatar, Attribute::Trailing).offset(14);
    });
    subjectNameLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatar);
        make.leading().equalTo(name, Attribute::Trailing).offset(10);
    });
    // The name starts at the avatar's top and the time ends at its bottom, so the two lines
    // together span its 36 points.
    timeLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.leading().equalTo(name);
        make.bottom().equalTo(avatar);
    });
    practiceButton_->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(0);
        make.trailing().equalTo(-14);
        make.width().equalTo(70);
        make.height().equalTo(25);
    });
    ZBPracticeCardScrollView::stackCards(row, {outlineView_, knowledgePointInfoView_, difficultDegreeView_});
    // The height of 50 is the space the scroll view leaves free above; change both together. A
    // tutoring needs no constraints here because applyType hides this button.
    if (self)
        focusPracticeButton_->makeConstraints([&](ConstraintMaker& make) {
            make.leading().trailing().bottom().equalTo(content);
            make.height().equalTo(50);
        });
}

// Without a view model the views stay as setupUI made them. The teacher row is filled just for a
// tutoring that has its model, while the three cards are rendered for either type.
void ZBPracticeInfoViewController::renderSubviews() {
    if (!infoViewModel_) return;
    const auto& tutor = infoViewModel_->tutorModel();
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor && tutor) {
        // A missing avatar becomes an empty string and so takes the same way as an address that is
        // not a web one: the subject's icon is shown and nothing is loaded.
        const std::string avatar = tutor->teacherAvatar().value_or("");
        if (!avatar.empty() && ZBPracticeViewUtil::isWebURL(avatar))
            setImageWithURL(teacherIcon_, avatar, UIImage::imageNamed("default_avatar"));
        else
            teacherIcon_->setImage(UIImage::imageNamed(
                ZBUtility::getSubjectImageNameWithSubjectName(tutor->subject().value_or(""))));
        teacherNameLabel_->setText(tutor->teacherName().value_or(""));
        subjectNameLabel_->setText(tutor->subject().value_or(""));
        timeLabel_->setText(infoViewModel_->deadlineString());
    }
    outlineView_->renderWithViewModel(*infoViewModel_);
    knowledgePointInfoView_->renderWithViewModel(*infoViewModel_);
    difficultDegreeView_->renderWithViewModel(*infoViewModel_);
}

// Runs again each time the person comes back from the answering screen, so marking the practice
// started has to bear repeated calls.
void ZBPracticeInfoViewController::viewDidAppear(bool animated) {
    ZBViewController::viewDidAppear(animated);
    updatePhase();
}

// The type picks which of the view model's two models is marked; when that one is absent nothing
// is stored or told. The result of markStarted goes straight to refusals_, which takes an empty
// one as well.
void ZBPracticeInfoViewController::updatePhase() {
    if (!infoViewModel_) return;
    if (practiceType_ == ZBPracticeViewModel::PracticeTypeSelf) {
        if (const auto& practice = infoViewModel_->focusPracticeModel())
            refusals_.tell(ZBPracticeService::markStarted(*practice));
    } else if (practiceType_ == ZBPracticeViewModel::PracticeTypeTutor) {
        if (const auto& tutor = infoViewModel_->tutorModel())
            refusals_.tell(ZBPracticeService::markStarted(*tutor));
    }
}

// Hands over the view model itself and not a copy, so both screens work on the same object.
// Outside a navigation controller a tap does nothing.
void ZBPracticeInfoViewController::practiceButtonAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto answering = std::make_shared<ZBPracticeViewController>();
    answering->setViewModel(infoViewModel_);
    navigation->pushViewController(answering, true);
}
