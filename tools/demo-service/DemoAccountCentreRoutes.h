#pragma once
// DemoAccountCentreRoutes: registration and password recovery (SMS codes, the recovery-code check with
// its phone token, the password reset, the registration, which signs in), the student search and
// binding, and the account centre (public and study info, user name, password change, phone binding,
// identity numbers, activation of a school-assigned account with the user-info read-back).
//
// SMS codes are six random digits per request, valid for ten minutes and used once; the demo "sends"
// them by printing them on the service's standard error, and tests read them with `lastVerifyCode`.
// Guessing is bounded: a code is spent after `maximumGuessesPerCode` wrong tries (answered
// `tooManyGuessesCode`; its owner asks for a new one), and sending is limited: a number gets at most
// `maximumCodesPerNumber` codes an hour asked from one client address, an address
// `maximumCodesPerAddress` in all (`tooManyCodesCode` past either). Wrong guesses never lock a number
// out, and asking from another address never uses up the owner's allowance. A new password (reset or
// change) ends the account's other sessions.
//
// Added to the router once, before the server starts; the handlers run on the server's worker threads
// and touch only the database and the session table.
#include <optional>
#include <string>

class DemoServer;

class DemoAccountCentreRoutes {
public:
    static void add(DemoServer& server);

    static constexpr int wrongCodeCode = 10001;
    static constexpr int tooManyGuessesCode = 10011;
    static constexpr int tooManyCodesCode = 10012;
    static constexpr int maximumGuessesPerCode = 5;
    static constexpr int maximumCodesPerNumber = 5;
    static constexpr int maximumCodesPerAddress = 20;
    static constexpr long long sendWindowSeconds = 3600;
    // The latest SMS code sent to the number (any purpose), while it is unused.
    static std::optional<std::string> lastVerifyCode(DemoServer& server, const std::string& phoneNumber);
};
