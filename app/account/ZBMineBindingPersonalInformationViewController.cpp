/*
 * Lists user name, phone and e-mail in one section and decides on a tap whether that binding may
 * still be set. buildSections() fills the rows from the account, with a fallback text for each
 * empty value. didSelectItem() goes back to the account instead of trusting the row text, and
 * picks its case by row index, so the row order ties the two methods together.
 */
#include "ZBMineBindingPersonalInformationViewController.h"

#include "AuthorizationCenter.h"
#include "ConstraintMaker.h"
#include "UINavigationController.h"
#include "ZBAccountScreenSupport.h"
#include "ZBAlertView.h"
#include "ZBMineBindingTelephoneNumberViewController.h"
#include "ZBMineBindingUserNameViewController.h"
#include "ZBPalette.h"
#include "ZBToast.h"
#include "ZBUtility.h"

using namespace ZBAccountScreens;

void ZBMineBindingPersonalInformationViewController::viewDidLoad() {
    setTitle("账号绑定");
    ZBAccountListViewController::viewDidLoad();
}

void ZBMineBindingPersonalInformationViewController::addConstraint() {
    ZBViewController::addConstraint();
    tableView()->makeConstraints([&](ConstraintMaker& make) {
        // The fixed height matches the sizes given in the header file: 20 for the section header
        // plus three rows of 50 makes 170. A further row or another row height needs a new value
        // here.
        make.left().right().top().equalTo(contentView());
        make.height().equalTo(170);
    });
}

std::vector<ZBAccountListViewController::Section>
ZBMineBindingPersonalInformationViewController::buildSections() {
    auto account = AuthorizationCenter::defaultCenter().account();
    auto valueOr = [](const std::string& value, const char* empty) {
        return value.empty() ? std::string(empty) : value;
    };
    const std::string name = account ? account->accountName() : "";
    const std::string phone = account ? account->bindingPhoneNumber() : "";
    const std::string email = account ? account->bindingEmail() : "";
    // The order is fixed by didSelectItem(): 0 is the user name, 1 the phone, 2 the e-mail. The
    // e-mail row carries no destination because its tap is handled there directly. dataSource()
    // returns the first section, so there must be at least one.
    return {{item("用户名", valueOr(name, "未设置"),
                  [] { return std::make_shared<ZBMineBindingUserNameViewController>(); }),
             item("手机", valueOr(phone, "未绑定"),
                  [] { return std::make_shared<ZBMineBindingTelephoneNumberViewController>(); }),
             item("邮箱", valueOr(email, "未绑定"))}};
}

std::shared_ptr<UITableViewCell> ZBMineBindingPersonalInformationViewController::cellForRowAtIndexPath(
    UITableView&, const NSIndexPath& indexPath) {
    auto row = itemAt(indexPath);
    auto cell = makeCell(row, "cell");
    cell->setAccessoryView(arrowView());
    // Both fallback texts from buildSections() are matched here; changing one there without this
    // check would lose the dimmed colour.
    if (row && (row->detailText() == "未绑定" || row->detailText() == "未设置")) {
        cell->detailTextLabel()->setTextColor(ZBPalette::textMedium());
    }
    return cell;
}

void ZBMineBindingPersonalInformationViewController::didSelectItem(const std::shared_ptr<ZBTableItem>& row,
                                                                   const NSIndexPath& indexPath) {
    auto account = AuthorizationCenter::defaultCenter().account();
    // Signed out, the rows still appear with their fallback texts, but taps do nothing.
    if (!account) return;
    switch (indexPath.row) {
        case 0:
            if (account->isAllowSetAccountName()) pushDestination(row);
            break;
        case 1:
            // A phone that is already bound cannot be changed from here; the tap is ignored.
            if (account->bindingPhoneNumber().empty()) pushDestination(row);
            break;
        case 2:
            // A bound e-mail ends the case first, so the notices below concern accounts without
            // one.
            if (!account->bindingEmail().empty()) break;
            if (ZBUtility::isDistributeAccout(account->accountName())) {
                ZBToast::showInfo("学校分配账号，请先绑定手机激活！");
                if (auto navigation = navigationController()) {
                    navigation->pushViewController(
                        std::make_shared<ZBMineBindingTelephoneNumberViewController>(), true);
                }
            } else {
                showAlert("请到Veltrasco官网" + productSiteAddress + "绑定");
            }
            break;
        default:
            break;
    }
}
