/*
 * Turns a date and a learning stage into the exam years on offer, and sends the chosen one to the
 * account service. The year rules are static and keep no state, so other screens can use them;
 * viewDidLoad makes them the rows of the base chooser, and didChooseRow writes the account only
 * after the service accepts.
 */
#include "ZBExamTimeViewController.h"

#include <algorithm>
#include <ctime>

#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "ZBAccountCenterService.h"
#include "ZBToast.h"

long ZBExamTimeViewController::baseYear(double epochSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    const long year = local.tm_year + 1900;
    // July turns the school year.
    return local.tm_mon + 1 > 6 ? year + 1 : year;
}

long ZBExamTimeViewController::currentBaseYear() {
    return baseYear(Clock::current().wallNow());
}

std::vector<std::string> ZBExamTimeViewController::examYears(const std::string& stage, long base) {
    auto years = [base](long from, long to) {
        std::vector<std::string> texts;
        for (long offset = from; offset <= to; ++offset) texts.push_back(std::to_string(base + offset));
        return texts;
    };
    // With base 2025, "初中" offers 2026 to 2028, "中考" only 2025, and an unknown or empty stage 2025
    // to 2028.
    if (stage == "初中" || stage == "高中") return years(1, 3);
    if (stage == "中考" || stage == "高考") return years(0, 0);
    return years(0, 3);
}

std::string ZBExamTimeViewController::examTitle(const std::string& stage) {
    if (stage == "初中" || stage == "中考") return "中考时间";
    if (stage == "高中" || stage == "高考") return "高考时间";
    return "";
}

void ZBExamTimeViewController::viewDidLoad() {
    auto account = AuthorizationCenter::defaultCenter().account();
    const std::string stage = account ? account->learnningStage() : "";
    const std::string year = account ? account->examYear() : "";
    auto rows = examYears(stage, currentBaseYear());
    auto found = std::find(rows.begin(), rows.end(), year);
    // The index is -1 when the account's year is not among the rows. It is worked out before rows
    // is moved away, because found points into it.
    const long selected = found == rows.end() ? -1 : static_cast<long>(found - rows.begin());
    setDataSource(std::move(rows), selected);
    setTitle(examTitle(stage));
    ZBAccountChoiceViewController::viewDidLoad();
}

void ZBExamTimeViewController::didChooseRow(long row) {
    const std::string year = dataSource()[row];
    markRow(row);
    auto weakSelf = std::weak_ptr<UIViewController>(sharedController());
    ZBAccountCenterService::updateStudyProfileWithDictionary(
        Value::dictionary({{"entranceExamTime", year}}),
        [weakSelf, year] {
            // The account is fetched anew, since the session may have ended while the request was
            // out.
            if (auto account = AuthorizationCenter::defaultCenter().account()) account->setExamYear(year);
            popScreen(weakSelf);
        },
        [](const ZBNetWorkError& error) { ZBToast::showInfo(error.localizedDescription()); });
}
