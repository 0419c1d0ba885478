/*
 * Shows two rows, learning stage and exam year, taken from the signed-in account. buildSections
 * decides both the exam row's title and whether it leads anywhere, by giving it a filled or an
 * empty destination factory. didSelectItem reads that decision back through destVC, so the stage
 * rules stay in one place.
 */
#include "ZBInfoSettingViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UIApplication.h"
#include "UIFont.h"
#include "ZBAccountScreenSupport.h"
#include "ZBExamTimeViewController.h"
#include "ZBLearnStageViewController.h"
#include "ZBPalette.h"

void ZBInfoSettingViewController::viewDidLoad() {
    setTitle("学习信息");
    ZBAccountListViewController::viewDidLoad();
    startRowsBelowBar();
}

std::vector<ZBAccountListViewController::Section> ZBInfoSettingViewController::buildSections() {
    auto account = AuthorizationCenter::defaultCenter().account();
    const std::string stage = account ? account->learnningStage() : "";
    std::string title = "考试时间";
    // An unknown or empty stage keeps these defaults: the general title and an open chooser, where
    // examYears then offers the base year and the three after it.
    bool opensChooser = true;
    if (stage == "小学" || stage == "小升初") {
        title = "小升初时间";
        opensChooser = false;
    } else if (stage == "初中" || stage == "中考") {
        title = "中考时间";
        // "中考" leaves no choice of year, as the stage chooser sets it to the base year; the row
        // then only shows it. "高考" works the same way below.
        opensChooser = stage == "初中";
    } else if (stage == "高中" || stage == "高考") {
        title = "高考时间";
        opensChooser = stage == "高中";
    }
    ZBTableItem::DestinationFactory examYear;
    if (opensChooser) examYear = [] { return std::make_shared<ZBExamTimeViewController>(); };
    return {{item("学习阶段", stage, [] { return std::make_shared<ZBLearnStageViewController>(); }),
             item(title, account ? account->examYear() : "", examYear)}};
}

std::shared_ptr<UITableViewCell> ZBInfoSettingViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    auto row = itemAt(indexPath);
    auto cell = std::make_shared<ZBTableViewCell>(UITableViewCellStyle::Default, "cell");
    // itemAt may give no row; the cell then shows empty texts.
    cell->textLabel()->setText(row ? row->text() : "");
    cell->commonDetailLabel()->setText(row ? row->detailText() : "");
    cell->setAccessoryView(arrowView());
    return cell;
}

std::shared_ptr<UIView> ZBInfoSettingViewController::viewForFooterInSection(UITableView&, long) {
    auto footer = UIView::create();
    auto label = UILabel::create();
    // Zero lifts the line limit, so the text wraps between the side constraints.
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(ZBPalette::textLight());
    label->setText(
        "温馨提示：\n学习信息设置影响App大学模块地域信息、网站在线练习推荐的题目、或用于未来展示在校园等公共"
        "空间。\n"
        "此处修改学校等不会对考试信息产生任何影响。");
    footer->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(footer).offset(14);
        make.right().equalTo(footer).offset(-14);
        make.top().equalTo(footer).offset(11);
    });
    return footer;
}

void ZBInfoSettingViewController::didSelectItem(const std::shared_ptr<ZBTableItem>& row, const NSIndexPath&) {
    // An exam row without a chooser ends here, before the status bar style is touched.
    if (!row->destVC()) return;
    pushDestination(row);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::Default, true);
}
