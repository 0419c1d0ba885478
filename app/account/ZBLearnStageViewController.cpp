/*
 * Lets the user pick one of four learning stages and keeps the exam year consistent with it. The
 * tapped stage is sent with a year where there is one: the base year for a final-year stage,
 * otherwise the account's own. The account changes only once the service accepts, from values
 * captured at the tap.
 */
#include "ZBLearnStageViewController.h"

#include <algorithm>

#include "AnalyticsClient.h"
#include "AuthorizationCenter.h"
#include "ZBAccountCenterService.h"
#include "ZBExamTimeViewController.h"
#include "ZBToast.h"

void ZBLearnStageViewController::viewDidLoad() {
    std::vector<std::string> rows{"初中", "中考", "高中", "高考"};
    auto account = AuthorizationCenter::defaultCenter().account();
    const std::string stage = account ? account->learnningStage() : "";
    auto found = std::find(rows.begin(), rows.end(), stage);
    // A stage without a row here, such as "小学", gives -1.
    const long selected = found == rows.end() ? -1 : static_cast<long>(found - rows.begin());
    setDataSource(std::move(rows), selected);
    setTitle("学习阶段");
    ZBAccountChoiceViewController::viewDidLoad();
}

void ZBLearnStageViewController::viewWillAppear(bool animated) {
    ZBAccountChoiceViewController::viewWillAppear(animated);
    AnalyticsClient::sharedInstance().beginLogPageView("Page_ChangeStudyStage");
}

void ZBLearnStageViewController::viewWillDisappear(bool animated) {
    ZBAccountChoiceViewController::viewWillDisappear(animated);
    AnalyticsClient::sharedInstance().endLogPageView("Page_ChangeStudyStage");
}

void ZBLearnStageViewController::didChooseRow(long row) {
    const std::string stage = dataSource()[row];
    // Worked out once, so the year sent and the year stored agree even if the answer arrives after
    // the turn to July.
    const std::string base = std::to_string(ZBExamTimeViewController::currentBaseYear());
    const bool finalYear = stage == "中考" || stage == "高考";
    Value parameters = Value::dictionary({{"studySection", stage}});
    auto account = AuthorizationCenter::defaultCenter().account();
    // With base 2025, "高考" sends 2025 whatever the account holds; "高中" with a stored 2027 sends
    // 2027 again; with no stored year only the stage goes out.
    if (finalYear) {
        parameters = Value::dictionary({{"studySection", stage}, {"entranceExamTime", base}});
    } else if (account && !account->examYear().empty()) {
        parameters = Value::dictionary({{"studySection", stage}, {"entranceExamTime", account->examYear()}});
    }
    markRow(row);
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBAccountCenterService::updateStudyProfileWithDictionary(
        parameters,
        [weakSelf, stage, base, finalYear] {
            if (auto account = AuthorizationCenter::defaultCenter().account()) {
                // Other stages sent the account's own year, so there is nothing to write back.
                if (finalYear) account->setExamYear(base);
                account->setLearnningStage(stage);
            }
            popScreen(weakSelf);
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
}
