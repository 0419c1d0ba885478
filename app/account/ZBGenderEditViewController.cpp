/*
 * Offers the two genders as rows and keeps row number, service code and account text in step: row
 * 0 is code 1 and "男", row 1 is code 2 and "女". viewDidLoad maps the account's text to a row;
 * didChooseRow maps the tapped row to the code and, on success, back to the text.
 */
#include "ZBGenderEditViewController.h"

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ZBAccountCenterService.h"
#include "ZBToast.h"

void ZBGenderEditViewController::viewDidLoad() {
    auto account = AuthorizationCenter::defaultCenter().account();
    const std::string gender = account ? account->gender() : "";
    // Empty text, or no account, gives -1; text other than "男" selects row 1.
    setDataSource({"男", "女"}, gender.empty() ? -1 : (gender == "男" ? 0 : 1));
    setTitle("修改性别");
    ZBAccountChoiceViewController::viewDidLoad();
}

void ZBGenderEditViewController::viewWillAppear(bool animated) {
    ZBAccountChoiceViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("Page_ChangeGender");
}

void ZBGenderEditViewController::viewWillDisappear(bool animated) {
    ZBAccountChoiceViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("Page_ChangeGender");
}

void ZBGenderEditViewController::didChooseRow(long row) {
    AnalyticsClient::sharedInstance().event("click_mine_change_gender",
                                            {{"Type", row == 0 ? "gender_man" : "gender_women"}});
    // Weak, so a request still running does not keep a closed screen alive.
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBAccountCenterService::updatePersionalProfileWithDictionary(
        Value::dictionary({{"gender", static_cast<long long>(row + 1)}}),
        [weakSelf, row] {
            if (auto account = AuthorizationCenter::defaultCenter().account()) {
                account->setGender(row == 0 ? "男" : "女");
            }
            popScreen(weakSelf);
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
    markRow(row);
}
