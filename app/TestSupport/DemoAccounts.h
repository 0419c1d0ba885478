#pragma once
// DemoAccounts: the demo service's seeded accounts, as tests sign in with them. `login` is what one
// types on the login screen (the phone number, or the user name where the account has no phone); every
// seeded account's password is "123456". Plain constants, safe from any thread.

struct DemoAccount {
    const char* userId;
    const char* login;
    const char* phoneNumber;  // "" when the account has none yet
    const char* password;
    const char* nickname;   // "" when none is set
    const char* studentId;  // "" when no student is bound
};

namespace DemoAccounts {
// The bound student used by most demos and tests (user name "wangxiaoming").
inline constexpr DemoAccount student{"10001", "13800000001", "13800000001", "123456", "小明", "2014020301"};
// A registered student who has not bound a student yet.
inline constexpr DemoAccount unboundStudent{"10002", "13800000002", "13800000002", "123456", "新同学", ""};
// A parent account: the student app refuses it after a successful sign-in.
inline constexpr DemoAccount parent{"10003",  "13800000003", "13800000003",
                                    "123456", "小明妈妈",    "2014020301"};
// A bound student with free subject choice and ranks hidden.
inline constexpr DemoAccount freeChoiceStudent{"10004",  "13800000004", "13800000004",
                                               "123456", "李华",        "2014020302"};
// A school-assigned account without a phone, bound to a student; activated by binding a phone.
inline constexpr DemoAccount schoolAssigned{"10005", "qm-2014020303", "", "123456", "", "2014020303"};
}  // namespace DemoAccounts
