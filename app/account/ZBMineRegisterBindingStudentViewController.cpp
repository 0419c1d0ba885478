/*
 * Searches for students with the typed name, number kind and number, keeps the matches in
 * repeatInfoArr_, and binds one of them by its index there: 0 for a single match, or the row
 * picked in the chooser. Both paths meet in bindStudentWithIndex, and success ends in didBind,
 * which picks the way out. Whether this is the registration flow is read from the navigation stack
 * on each question, not stored, so the answer depends on the screen still being in that stack.
 */
#include "ZBMineRegisterBindingStudentViewController.h"

#include <typeinfo>

#include "ConstraintMaker.h"
#include "NSNotificationCenter.h"
#include "UIFont.h"
#include "UINavigationController+Previous.h"
#include "ZBAccountScreenSupport.h"
#include "ZBAlertView.h"
#include "ZBApplicationContext.h"
#include "ZBMineRegisterViewController.h"
#include "ZBPalette.h"
#include "ZBRegisterService.h"
#include "ZBToast.h"

using namespace ZBAccountScreens;

namespace {
// Returns null once the screen has been released. Callbacks that only have an error to report show
// it anyway and skip the work on the screen.
std::shared_ptr<ZBMineRegisterBindingStudentViewController> lockScreen(
    const std::weak_ptr<UIViewController>& weak) {
    return std::dynamic_pointer_cast<ZBMineRegisterBindingStudentViewController>(weak.lock());
}
}  // namespace

const std::shared_ptr<ZBTextField>& ZBMineRegisterBindingStudentViewController::nameTextField() {
    if (!nameTextField_) {
        nameTextField_ = ZBTextField::create();
        styleField(*nameTextField_, "请输入真实姓名。否则无法查分");
    }
    return nameTextField_;
}
const std::shared_ptr<ZBTextField>& ZBMineRegisterBindingStudentViewController::certificateTextField() {
    if (!certificateTextField_) {
        certificateTextField_ = ZBTextField::create();
        styleField(*certificateTextField_, "请输入准考证号或学籍号或学号");
    }
    return certificateTextField_;
}
const std::shared_ptr<UISegmentedControl>& ZBMineRegisterBindingStudentViewController::segmentControl() {
    if (!segmentControl_) {
        segmentControl_ = UISegmentedControl::create({"准考证号", "学籍证号", "学号"});
        segmentControl_->setTintColor(ZBPalette::brandRed());
        // Segment 0 has to agree with the initial 1 in selectedIndex_, because
        // segementControlAction has not run until the user changes the segment.
        segmentControl_->setSelectedSegmentIndex(0);
        segmentControl_->setFrame(CGRectMake(0, 0, 210, 29));
        segmentControl_->addTarget([this](UIControl&) { segementControlAction(); },
                                   UIControlEventValueChanged, this);
    }
    return segmentControl_;
}
const std::shared_ptr<ZBRedButton>& ZBMineRegisterBindingStudentViewController::redButton() {
    if (!redButton_) {
        redButton_ = makeRedButton(
            "绑定学生", [this] { redButtonAction(); }, this);
    }
    return redButton_;
}
const std::shared_ptr<UIButton>& ZBMineRegisterBindingStudentViewController::bindingQuestionButton() {
    if (!bindingQuestionButton_) {
        bindingQuestionButton_ = linkButton("绑定有疑问？");
        bindingQuestionButton_->addTarget([this](UIControl&) { bindingQuestoinButtonAction(); },
                                          UIControlEventTouchUpInside, this);
    }
    return bindingQuestionButton_;
}
const std::shared_ptr<UIButton>& ZBMineRegisterBindingStudentViewController::skipButton() {
    if (!skipButton_) {
        skipButton_ = UIButton::create();
        skipButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        skipButton_->setTitleColor(ZBPalette::textTitle(), UIControlStateNormal);
        skipButton_->setTitle("跳过", UIControlStateNormal);
        // Hidden at creation because the flow is not known yet; the appearance methods decide once
        // the screen is in a navigation stack.
        skipButton_->setHidden(true);
        skipButton_->addTarget([this](UIControl&) { skipButtonAction(); }, UIControlEventTouchUpInside, this);
    }
    return skipButton_;
}

// Without a navigation controller or a screen below, the answer is false. With a stack of login,
// register and this screen, index 1 reaches the register screen and the answer is true.
bool ZBMineRegisterBindingStudentViewController::isRegistrationFlow() const {
    auto navigation = navigationController();
    if (!navigation) return false;
    auto below = previousViewControllerWithIndex(*navigation, 1);
    if (!below) return false;
    const UIViewController& controller = *below;  // its exact class: a subclass is another flow
    // typeid looks at the object's dynamic class only through a reference to a polymorphic type;
    // applied to the pointer it would compare pointer types and never match.
    return typeid(controller) == typeid(ZBMineRegisterViewController);
}

void ZBMineRegisterBindingStudentViewController::viewDidLoad() {
    setTitle("绑定学生");
    ZBAccountFormViewController::viewDidLoad();
}

// The segmented control takes the input place of the middle row, with its own left edge and
// centring. The skip button goes into the navigation bar, not contentView, which is why
// addConstraint ties it to the bar.
void ZBMineRegisterBindingStudentViewController::initSubViews() {
    Row name{"姓名", nameTextField()};
    Row kind{"类型", segmentControl()};
    kind.left = 94;
    kind.centredInput = true;
    Row number{"证件号码", certificateTextField()};
    setRows({name, kind, number}, 170);
    ZBAccountFormViewController::initSubViews();
    adoptField(*nameTextField());
    adoptField(*certificateTextField());
    contentView()->addSubview(redButton());
    contentView()->addSubview(bindingQuestionButton());
    navigationBar()->addSubview(skipButton());
}

void ZBMineRegisterBindingStudentViewController::addConstraint() {
    ZBAccountFormViewController::addConstraint();
    placeRedButton(*redButton(), tableView(), contentView());
    bindingQuestionButton()->makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalTo(contentView());
        make.top().equalTo(redButton(), Attribute::Bottom).offset(18);
    });
    skipButton()->makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(navigationBar());
        make.right().equalTo(navigationBar()).offset(-14);
    });
}

void ZBMineRegisterBindingStudentViewController::viewWillAppear(bool animated) {
    ZBAccountFormViewController::viewWillAppear(animated);
    // Only the registration flow may skip.
    skipButton()->setHidden(!isRegistrationFlow());
}

// The flow is asked again once the transition is over. This runs on each appearance, so in the
// registration flow the locked alert also returns when the user comes back to this screen.
void ZBMineRegisterBindingStudentViewController::viewDidAppear(bool animated) {
    ZBAccountFormViewController::viewDidAppear(animated);
    skipButton()->setHidden(!isRegistrationFlow());
    if (isRegistrationFlow()) readAlertActionWithIsForce(true);
}

void ZBMineRegisterBindingStudentViewController::segementControlAction() {
    // The service is given kinds counted from 1 while segments count from 0: the first segment
    // gives 1, the third gives 3.
    selectedIndex_ = segmentControl()->selectedSegmentIndex() + 1;
}

void ZBMineRegisterBindingStudentViewController::redButtonAction() {
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBRegisterService::matchStudentWithRoleType(
        1, nameTextField()->text(), static_cast<long>(selectedIndex_), certificateTextField()->text(),
        [weakSelf](const Value& matches, bool) {
            auto self = lockScreen(weakSelf);
            if (!self) return;
            // Kept in a member because the chooser answers after this callback has returned. An
            // answer that is not an array becomes an empty one and so takes the path for no match.
            self->repeatInfoArr_ = matches.isArray() ? matches : Value::emptyArray();
            const std::size_t count = self->repeatInfoArr_.size();
            if (count == 1) {
                // The loading view is left up on purpose, since the bind request follows at once
                // and its callbacks hide it.
                self->bindStudentWithIndex(0);
                return;
            }
            self->hideLoadingView();
            if (count == 0) {
                // The chooser would have no entry and no cancel; say so and stay on the form.
                ZBToast::showInfo("未找到匹配的学生");
                return;
            }
            std::vector<std::string> schools;
            // One title for each match, in the same order, so a button's place among the titles is
            // the index of its match. Filtering or sorting the names here would bind the wrong
            // student.
            for (std::size_t i = 0; i < count; ++i)
                schools.push_back(self->repeatInfoArr_[i]["schoolName"].stringValue());
            // The screen itself is the delegate; the choice arrives in clickedButtonAtIndex.
            auto sheet = UIActionSheet::create(
                "请选择学校", std::dynamic_pointer_cast<UIActionSheetDelegate>(self->sharedController()),
                std::nullopt, std::nullopt, schools);
            sheet->showInView(self->view());
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = lockScreen(weakSelf)) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBMineRegisterBindingStudentViewController::clickedButtonAtIndex(UIActionSheet& sheet,
                                                                      long buttonIndex) {
    // Turns a button number into an index of repeatInfoArr_. If the first title had button number
    // 1, button 3 would give match 2 and button 0 would be ignored. The comparison is made on
    // signed values before the cast, because a negative difference would become a huge size_t.
    const long first = sheet.firstOtherButtonIndex();
    if (buttonIndex < first) return;
    bindStudentWithIndex(static_cast<std::size_t>(buttonIndex - first));
}

// An index outside the current matches is ignored before the loading view appears, so nothing is
// left covering the form. Only the student id comes from the match; name, kind and number are read
// from the form again.
void ZBMineRegisterBindingStudentViewController::bindStudentWithIndex(std::size_t index) {
    if (index >= repeatInfoArr_.size()) return;
    showLoadingView();
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBRegisterService::bindStudentWithStudentId(
        repeatInfoArr_[index]["studentId"].stringValue(), nameTextField()->text(),
        static_cast<long>(selectedIndex_), certificateTextField()->text(),
        [weakSelf] {
            if (auto self = lockScreen(weakSelf)) self->didBind();
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (auto self = lockScreen(weakSelf)) self->hideLoadingView();
            ZBToast::showInfo(error.localizedDescription());
        });
}

// Chooses one of three endings, tested in this order: registration, score tab, any other place.
// Each posts its own set of notifications.
void ZBMineRegisterBindingStudentViewController::didBind() {
    hideLoadingView();
    view()->endEditing(true);
    auto& center = NSNotificationCenter::defaultCenter();
    // This strong reference keeps the screen alive while the posts and pops below take it out of
    // its stack, and serves as the object of some of the notifications.
    auto self = sharedController();
    if (isRegistrationFlow()) {
        // No pop follows here, since hiding the login page removes the whole stack from view. The
        // success flag is set after both posts, so an observer run during them still sees the old
        // value.
        center.post(ZBStudentBoundNotification);
        center.post(ZBHideLoginPageNotification, self);
        ZBApplicationContext::sharedInstance().setIsRegisterSuccess(true);
        return;
    }
    auto navigation = navigationController();
    if (navigation && stackHasScoreTabRoot(*this)) {
        const auto& stack = navigation->viewControllers();
        // Entry 1 is the screen directly above the root, and the size test guards that index. The
        // reload notification is posted after the pop, and ZBStudentBoundNotification is not
        // posted on this route.
        if (stack.size() > 1) navigation->popToViewController(stack[1], true);
        center.post(ZBBindingFinishedReloadNotification, self);
        return;
    }
    center.post(ZBStudentBoundNotification);
    if (navigation) navigation->popViewControllerAnimated(true);
}

// The way out runs only on confirmation. It mirrors the registration ending of didBind, with
// ZBRegisterSkippedBindingNotification in place of ZBStudentBoundNotification, so a change to one
// ending should be weighed for the other.
void ZBMineRegisterBindingStudentViewController::skipButtonAction() {
    auto alert = ZBAlertView::create(2, true);
    alert->titleLabel()->setText("温馨提示");
    alert->contentLabel()->setText(
        "绑定学生可以查看考试成绩，如果不知道学号，可以先跳过，之后在我的 - 个人中心绑定");
    alert->confirmButton()->setTitle("跳过绑定", UIControlStateNormal);
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    alert->setHideWithConfirmBlock([weakSelf] {
        auto self = lockScreen(weakSelf);
        // With the screen gone, neither notification is posted and the success flag stays as it
        // was.
        if (!self) return;
        self->view()->endEditing(true);
        NSNotificationCenter::defaultCenter().post(ZBRegisterSkippedBindingNotification);
        NSNotificationCenter::defaultCenter().post(ZBHideLoginPageNotification, self->sharedController());
        ZBApplicationContext::sharedInstance().setIsRegisterSuccess(true);
    });
    alert->show();
}

// Neighbouring literals are joined by the compiler, so the source line breaks do not show; the
// text breaks only at each \n. The hotline and the site host are spliced into the third item.
std::string ZBMineRegisterBindingStudentViewController::readMeText() {
    return "1、手机注册后，手机号是登录账号。但系统不能凭借手机知道你是谁，从而提供对应的考试成绩给你。\n"
           "2、要想获取自己的成绩，系统需要知道你是谁，所以需要你填写自己的真实姓名+准考证号/学号/"
           "学籍号进行匹配"
           "（证件号需要根据学校考试时在试卷上填写的号码，例如学校使用的考号进行的考试，你填写学籍号是无法匹"
           "配的）\n"
           "3、如果确认已经填写正确了姓名+"
           "证件号仍然提示无法匹配到学生。通常是学校建立数据时出错了，例如系统中的名字错了，"
           "导致无法匹配。这时候你可以拨打" +
           serviceHotline + "免费电话咨询Veltrasco客服，或在Veltrasco网站" + productSiteHost +
           "咨询QQ客服。\n"
           "4、一个手机号只能绑定一个学生且不能解绑，请不要为了帮同学查分，拿自己的手机绑定同学，否则你的手机"
           "只能查同学的成绩了。\n"
           "5、Veltrasco是提供给学校的阅卷系统的一环，阅卷的操作都是学校老师在进行，Veltrasco显示学校阅卷完毕"
           "后发布的成绩。"
           "如果出现批改错误等问题请咨询班主任老师，Veltrasco客服或者工作人员无权修改你的分数。";
}

// Forced on appearance in the registration flow, it cannot be dismissed for 5 seconds; from the
// question link it can be closed at once. The lock is set before show(), so there is no moment in
// which a quick tap gets through.
void ZBMineRegisterBindingStudentViewController::readAlertActionWithIsForce(bool isForce) {
    auto alert = ZBAlertView::create(1, true);
    alert->titleLabel()->setText("请认真阅读保证您可以查到成绩");
    alert->confirmButton()->setTitle("我知道了", UIControlStateNormal);
    alert->replaceLabelToTextViewWithContent(readMeText());
    if (isForce) alert->disableInteractiveForSeconds(5);
    alert->show();
}

// Going back from the score tab's stack returns to its root, while a successful bind there stops
// one screen above it. Elsewhere the base class decides.
void ZBMineRegisterBindingStudentViewController::backAction() {
    auto navigation = navigationController();
    if (navigation && stackHasScoreTabRoot(*this)) {
        navigation->popToRootViewControllerAnimated(true);
        return;
    }
    ZBAccountFormViewController::backAction();
}
