#pragma once
// ZBAccountPerferenceSetting: the signed-in account's preference record — the login name as typed and
// the password's MD5 text (automatic sign-in and relogin), review-reminder settings, shown-once flags
// and per-exam notice flags. Held by AuthorizationCenter and kept in its stored record; no table.
//
// Texts distinguish "unset" from set as in ZBAccount; preference values are texts ("1", "20").
//
// Threading: not synchronised; configured on one thread (the main thread), then shared read-only.
#include <optional>
#include <string>

#include "Value.h"
#include "ZBModel.h"

class ZBAccountPerferenceSetting : public ZBModelClass<ZBAccountPerferenceSetting> {
public:
    static const ClassInfo& staticClassInfo();

    // Starts `userKeyValue` as an empty dictionary, every other field unset.
    ZBAccountPerferenceSetting() = default;

    const std::string& userId() const { return text(userId_); }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    const std::string& userInputLoginName() const { return text(userInputLoginName_); }
    void setUserInputLoginName(std::optional<std::string> v) { userInputLoginName_ = std::move(v); }
    // The lower-case MD5 text of the password typed at the last login (sent unchanged by the relogin).
    const std::string& userInputPassword() const { return text(userInputPassword_); }
    void setUserInputPassword(std::optional<std::string> v) { userInputPassword_ = std::move(v); }
    // "1" daily, "2" weekly, "3" quiet; unset until a student is bound.
    const std::string& localNotifiactionSelectedRow() const { return text(localNotifiactionSelectedRow_); }
    void setLocalNotifiactionSelectedRow(std::optional<std::string> v) {
        localNotifiactionSelectedRow_ = std::move(v);
    }
    bool hasLocalNotifiactionSelectedRow() const { return localNotifiactionSelectedRow_.has_value(); }
    const std::string& localNotificationHour() const { return text(localNotificationHour_); }
    void setLocalNotificationHour(std::optional<std::string> v) { localNotificationHour_ = std::move(v); }
    const std::string& localNotificationMinute() const { return text(localNotificationMinute_); }
    void setLocalNotificationMinute(std::optional<std::string> v) { localNotificationMinute_ = std::move(v); }
    const std::string& localNotificationIsRing() const { return text(localNotificationIsRing_); }
    void setLocalNotificationIsRing(std::optional<std::string> v) { localNotificationIsRing_ = std::move(v); }
    const std::string& hasShowRankAlert() const { return text(hasShowRankAlert_); }
    void setHasShowRankAlert(std::optional<std::string> v) { hasShowRankAlert_ = std::move(v); }
    // Shown-once flags of guides and alerts: text keys to text values ("YES" for most).
    const Value& userKeyValue() const { return userKeyValue_; }
    void setUserKeyValue(Value v) { userKeyValue_ = std::move(v); }
    // Per-exam flags of new teacher comments: exam id to 1 (new comments) or 0.
    const Value& examShowNotice() const { return examShowNotice_; }
    void setExamShowNotice(Value v) { examShowNotice_ = std::move(v); }

private:
    static const std::string& text(const std::optional<std::string>& value);

    std::optional<std::string> userId_;
    std::optional<std::string> userInputLoginName_;
    std::optional<std::string> userInputPassword_;
    std::optional<std::string> localNotifiactionSelectedRow_;
    std::optional<std::string> localNotificationHour_;
    std::optional<std::string> localNotificationMinute_;
    std::optional<std::string> localNotificationIsRing_;
    std::optional<std::string> hasShowRankAlert_;
    Value userKeyValue_ = Value::emptyDictionary();
    Value examShowNotice_;
};
