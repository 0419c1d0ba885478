/*
 * Signs a user in and turns the service's answers into session state. loginInChain builds both
 * requests; signInWithLoginAnswer either installs a new account and preference record in
 * AuthorizationCenter or returns an error, which breaks the chain. The second answer goes through
 * fillAccountWithAccountInfo into the account already installed. The two public login calls differ
 * only in whether the password is hashed here.
 */
#include "ZBLogInAndOutService.h"

#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "PLXChainFirework.h"
#include "ZBAccountServiceSupport.h"
#include "ZBDataBaseUtility.h"
#include "ZBDatabaseManager.h"
#include "ZBRegion.h"

using namespace ZBAccountServiceSupport;

const std::string ZBLogInAndOutService::selfDefinedErrorMessage = "自己定义的容错处理";

bool ZBLogInAndOutService::isParentAccountRefusal(const ZBNetWorkError& error) {
    // The refusal is made on the device, so it carries no code from the service; the domain and
    // the code -2 then tell it from other local errors.
    return !error.hasErrorCode() && error.error().domain == ZBNetWorkError::networkErrorDomain &&
           error.error().code == parentAccountRefusedCode;
}

void ZBLogInAndOutService::removeRememberedAccount(const std::string& accountId) {
    auto& center = AuthorizationCenter::defaultCenter();
    center.removeAccountWithAccountId(accountId);
    // The same name the data layer gives the account's database; an unfit id has no file. The registry
    // closes what it holds open on the file, so that the account's next sign-in makes a new one.
    if (auto path = ZBDataBaseUtility::databasePath(accountId, center.isDevelopmentInEffect()))
        ZBDatabaseManager::sharedManager().removeDatabaseFile(*path);
}

namespace {

// The login step's answer: a fresh account and preference record, signed in and stored.
// Answers the error that refuses the answer, if any.
std::optional<ZBNetWorkError> signInWithLoginAnswer(const Value& data, const std::string& loginName,
                                                    const std::string& passwordDigest) {
    const std::optional<std::string> userId = textOf(data["userId"]);
    if (!userId || !ZBAccount::isValidUserId(*userId)) {
        // An id that cannot name the account's files: nothing is signed in or stored.
        return refusedAnswerError("user id refused");
    }
    auto account = std::make_shared<ZBAccount>();
    account->setUserId(*userId);
    account->setPassword(passwordDigest);
    account->setLastLoginTimestamp(currentTimestamp());
    account->setBindingStudentName(textOf(data["studentName"]));
    const std::optional<long long> roleType = codeOf(data["roleType"]);
    // Any other role code, or none, leaves the role a new ZBAccount starts with.
    if (roleType == 1 || roleType == 2) account->setRoleType(static_cast<long>(*roleType));
    // This return comes before setAccount, so a parent account is never installed or stored; the
    // new ZBAccount is simply dropped.
    if (roleType == 2) {
        return refusedAnswerError(ZBLogInAndOutService::selfDefinedErrorMessage,
                                  ZBLogInAndOutService::parentAccountRefusedCode);
    }
    // A missing showRank compares unequal to 1 and so counts as not allowed.
    account->setIsAllowRank(codeOf(data["showRank"]) == 1);

    AuthorizationCenter& center = AuthorizationCenter::defaultCenter();
    center.setAccount(account);

    auto setting = std::make_shared<ZBAccountPerferenceSetting>();
    setting->setUserId(*userId);
    setting->setUserInputLoginName(loginName);
    setting->setUserInputPassword(passwordDigest);
    // Reminder settings and shown-once flags survive a new login of the same user.
    for (const char* key : {"localNotifiactionSelectedRow", "localNotificationIsRing",
                            "localNotificationHour", "localNotificationMinute", "hasShowRankAlert"}) {
        const Value stored = center.fetchAccountPerferenceSettingProperty(key, *userId);
        if (!stored.isNull()) setting->setValue(stored, key);
    }
    for (const char* key : {"userKeyValue", "examShowNotice"}) {
        const Value stored = center.fetchAccountPerferenceSettingProperty(key, *userId);
        // These two are carried over only as dictionaries; a stored value of another shape is left
        // out of the new record.
        if (stored.isDictionary()) setting->setValue(stored, key);
    }
    // Installed only after the loops have read the old values; done earlier, they could read back
    // the fresh record.
    center.setAccountPerferenceSetting(setting);
    // Takes no arguments and can only store what the centre holds, so the account and the
    // preference record must both be in place.
    center.updateAccountLocalStore();
    ZBNetworkUtil::manuallySetCookie();
    return std::nullopt;
}

// The part shared by both public logins. loginSuccess, loginFailure and accountInfoSuccess may be
// empty, as each is tested before it is called.
void loginInChain(const std::string& loginName, const std::string& passwordDigest,
                  ZBLogInAndOutService::Block loginSuccess, ZBLogInAndOutService::FailureBlock loginFailure,
                  ZBLogInAndOutService::Block accountInfoSuccess,
                  ZBLogInAndOutService::FailureBlock accountInfoFailure, double answerTimeout) {
    const Value parameters = Value::dictionary(
        {{"account", loginName}, {"pass", passwordDigest}, {"deviceType", 2}, {"roleType", 1}});
    // Created directly because the success block needs the request itself for breakChain; the
    // block given to request() below receives only the data.
    auto login = PLXFirework::create("/v1/user/user-session", parameters, PLXRequestMethodPOST);
    login->setSuccessBlock(
        [loginName, passwordDigest, loginSuccess,
         loginFailure](const std::shared_ptr<PLXFirework>& answered) {
            if (auto refused = signInWithLoginAnswer(answered->responseJSONObject()["data"], loginName,
                                                     passwordDigest)) {
                // No account-info request goes out after a refusal.
                answered->breakChain();
                if (loginFailure) loginFailure(*refused);
                return;
            }
            if (loginSuccess) loginSuccess();
        },
        [loginFailure](const std::shared_ptr<PLXFirework>& answered) {
            if (loginFailure) loginFailure(ZBNetworkUtil::filtedErrorWithOriginalResponse(answered));
        });

    auto accountInfo = request(
        "/mapi/v1/user-center/account-info", Value(), PLXRequestMethodGET,
        [accountInfoSuccess](const Value& data) {
            AuthorizationCenter& center = AuthorizationCenter::defaultCenter();
            // If the session has ended meanwhile, the data is dropped, but accountInfoSuccess
            // still runs.
            if (auto account = center.account()) {
                ZBLogInAndOutService::fillAccountWithAccountInfo(*account, data);
                // Reads the student name that the line above took from candidateDetail; before
                // that, only the login answer's name would be there.
                if (!account->bindingStudentName().empty()) center.configDefaultReviewReminderIfNeeded();
                center.updateAccountLocalStore();
            }
            if (accountInfoSuccess) accountInfoSuccess();
        },
        accountInfoFailure);

    // The limit holds for each request by itself, so with 15 seconds the whole chain may take
    // longer than 15.
    login->setTimeoutInterval(answerTimeout);
    accountInfo->setTimeoutInterval(answerTimeout);
    // Login has to come first: the account step fills the account that login's success block
    // installs.
    PLXChainFirework::create({login, accountInfo})->resume();
}

}  // namespace

void ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
    const std::string& loginName, const std::string& password, Block loginSuccess, FailureBlock loginFailure,
    Block accountInfoSuccess, FailureBlock accountInfoFailure, double answerTimeout) {
    loginInChain(loginName, md5Hex(password), std::move(loginSuccess), std::move(loginFailure),
                 std::move(accountInfoSuccess), std::move(accountInfoFailure), answerTimeout);
}

void ZBLogInAndOutService::loginAndGetAccountInfoInChainWithLoginName(
    const std::string& loginName, const ZBPasswordDigest& password, Block loginSuccess,
    FailureBlock loginFailure, Block accountInfoSuccess, FailureBlock accountInfoFailure,
    double answerTimeout) {
    // Passed on as it stands: hashing it again would send the digest of a digest.
    loginInChain(loginName, password.md5, std::move(loginSuccess), std::move(loginFailure),
                 std::move(accountInfoSuccess), std::move(accountInfoFailure), answerTimeout);
}

std::string ZBLogInAndOutService::avatarWithScalingTag(const std::string& address) {
    const std::size_t first = address.find('?');
    const std::size_t last = address.rfind('?');
    // "a.png?v=1" becomes "a.png@base@tag=imgScale&w=100?v=1". With two question marks the middle
    // is dropped: "a?b?c" keeps "a" and "c". Without one, the address stands on both sides of the
    // tag.
    const std::string head = first == std::string::npos ? address : address.substr(0, first);
    const std::string tail = last == std::string::npos ? address : address.substr(last + 1);
    return head + "@base@tag=imgScale&w=100?" + tail;
}

void ZBLogInAndOutService::fillAccountWithAccountInfo(ZBAccount& account, const Value& data) {
    if (auto avatar = textOf(data["avatar"])) account.setAvatar(avatarWithScalingTag(*avatar));
    account.setNickname(textOf(data["nickname"]));
    // The same codes that the gender screen sends; any other value leaves the account's text as it
    // was.
    const std::optional<long long> gender = codeOf(data["gender"]);
    if (gender == 1) account.setGender("男");
    if (gender == 2) account.setGender("女");

    const std::optional<std::string> province = textOf(data["examProvince"]);
    account.setRegionCode(province);
    account.setRegionName(province ? ZBRegion::regionNameWithCode(*province) : std::nullopt);
    // Checked after the province has been applied, so the defaults fill only what the answer left
    // empty.
    if (account.regionCode().empty()) account.setRegionCode(ZBRegion::defaultRegionCode);
    if (account.regionName().empty()) account.setRegionName(ZBRegion::defaultRegionName);

    const Value& school = data["school"];
    account.setSchoolId(textOf(school["schoolId"]));
    account.setSchoolName(textOf(school["name"]));
    account.setSchoolRegionCode(textOf(school["code"]));
    account.setLearnningStage(textOf(data["studySection"]));
    account.setExamYear(textOf(data["entranceExamTime"]));

    const std::optional<long long> scienceType = codeOf(data["scienceType"]);
    if (scienceType == 1) account.setScienceType("理科");
    if (scienceType == 2) account.setScienceType("文科");
    if (scienceType == 3) account.setScienceType("其他");
    // The subjects are taken over only for type 3, and only when the answer has them.
    if (scienceType == 3 && !data["examSubject"].isNull()) account.setExamSubject(data["examSubject"]);

    account.setAccountName(textOf(data["loginName"]));
    account.setIsAllowSetAccountName(data["isAllow"].boolValue());
    account.setBindingPhoneNumber(textOf(data["phoneNumber"]));
    account.setBindingEmail(textOf(data["email"]));

    const Value& student = data["candidateDetail"];
    // Replaces the name from the login answer; loginInChain reads it right after this method to
    // decide on the review reminder.
    account.setBindingStudentName(textOf(student["name"]));
    account.setBindingStudentRollNo(textOf(student["studentId"]));
    // Anything but an array is replaced by an empty Value, so a single number or text is not taken
    // for a list.
    account.setBindingStudentNumber(student["studentNo"].isArray() ? student["studentNo"] : Value());
    account.setBindingStudentTestTicket(student["candidateNo"].isArray() ? student["candidateNo"] : Value());
}
