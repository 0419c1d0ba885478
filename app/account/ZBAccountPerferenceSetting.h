#pragma once
// ZBAccountPerferenceSetting: the signed-in account's preference record — the login name as typed and
// the password's MD5 text (automatic sign-in and relogin), review-reminder settings, shown-once flags
// and per-exam notice flags. Held by AuthorizationCenter and kept in its stored record; no table.
//
// Texts distinguish "unset" from set as in ZBAccount; preference values are texts ("1", "20").
//
// A change through a setter is told to the change handler (the session centre stores the record then, so
// a flag set during a run outlives a run that is killed); a copy of the record starts without one.
//
// Threading: not synchronised; configured on one thread (the main thread), then shared read-only. The
// change handler runs on the thread that made the change.
#include <functional>
#include <optional>
#include <string>

#include "Value.h"
#include "ZBModel.h"
#include "ZBRecordFields.h"

#define ZB_ACCOUNT_PERFERENCE_SETTING_FIELDS(FIELD)                                                        \
    FIELD(TextOrEmpty, userId, UserId)                                                                     \
    FIELD(TextOrEmpty, userInputLoginName, UserInputLoginName)                                             \
    /* The lower-case MD5 text of the password typed at the last login (sent unchanged by the relogin). */ \
    FIELD(TextOrEmpty, userInputPassword, UserInputPassword)                                               \
    /* "1" daily, "2" weekly, "3" quiet; unset until a student is bound. */                                \
    FIELD(TextOrEmpty, localNotifiactionSelectedRow, LocalNotifiactionSelectedRow)                         \
    FIELD(TextOrEmpty, localNotificationHour, LocalNotificationHour)                                       \
    FIELD(TextOrEmpty, localNotificationMinute, LocalNotificationMinute)                                   \
    FIELD(TextOrEmpty, localNotificationIsRing, LocalNotificationIsRing)                                   \
    FIELD(TextOrEmpty, hasShowRankAlert, HasShowRankAlert)                                                 \
    /* Shown-once flags of guides and alerts: text keys to text values ("YES" for most). */                \
    FIELD(Collection, userKeyValue, UserKeyValue)                                                          \
    /* Per-exam flags of new teacher comments: exam id to 1 (new comments) or 0. */                        \
    FIELD(Collection, examShowNotice, ExamShowNotice)

// The record's getters and setters, as ZB_RECORD_ACCESSORS makes them, each setter telling the change.
#define ZB_PERFERENCE_ACCESSOR_(Kind, name, Name)       \
    ZBRecordField::Kind::Get name() const {             \
        return ZBRecordField::Kind::get(name##_);       \
    }                                                   \
    void set##Name(ZBRecordField::Kind::Member value) { \
        name##_ = std::move(value);                     \
        didChange();                                    \
    }

class ZBAccountPerferenceSetting : public ZBModelClass<ZBAccountPerferenceSetting> {
public:
    static const ClassInfo& staticClassInfo();

    // Starts `userKeyValue` as an empty dictionary, every other field unset.
    ZBAccountPerferenceSetting() : userKeyValue_(Value::emptyDictionary()) {}

    ZB_ACCOUNT_PERFERENCE_SETTING_FIELDS(ZB_PERFERENCE_ACCESSOR_)
    bool hasLocalNotifiactionSelectedRow() const { return localNotifiactionSelectedRow_.has_value(); }

    // Called after every change made through a setter; nullptr for none.
    void setChangeHandler(std::function<void()> handler) { changeHandler_.handler = std::move(handler); }

private:
    // The handler belongs to the one record its holder watches: copies and assignments leave it behind.
    struct ChangeHandler {
        std::function<void()> handler;
        ChangeHandler() = default;
        ChangeHandler(const ChangeHandler&) {}
        ChangeHandler& operator=(const ChangeHandler&) { return *this; }
    };
    void didChange() const {
        if (changeHandler_.handler) changeHandler_.handler();
    }

    ZB_RECORD_MEMBERS(ZB_ACCOUNT_PERFERENCE_SETTING_FIELDS)
    ChangeHandler changeHandler_;
};
