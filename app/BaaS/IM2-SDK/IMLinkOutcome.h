#pragma once
// IMLinkOutcome: every failure the message link and its services report, by name, with its code and text
// in this one place. A failure block hears `code` and `text` of one of them; the failures of an address-book
// call and of the object store's download carry their transport's own text with `IMLinkCode::serviceFailed`.
//
// Threading: constants only.
#include <functional>
#include <string>

// The codes a failure block hears.
namespace IMLinkCode {
inline constexpr long cookieRefused = -1;      // the server refused the connect credential
inline constexpr long contentTooLong = -2;     // longer than the link carries
inline constexpr long noMessageId = -3;        // a content message without its id
inline constexpr long contentUnanswered = -4;  // resent as often as allowed, never answered
inline constexpr long unreachable = -5;        // the link is down or cannot come up
inline constexpr long serviceFailed = -6;      // a service behind the link failed or answered unusably
inline constexpr long notComposable = -7;      // the message cannot be built
}  // namespace IMLinkCode

struct IMLinkFailure {
    long code;
    const char* text;

    // Calls `failure` (when there is one) with this code and text.
    void report(const std::function<void(long, const std::string&)>& failure) const {
        if (failure) failure(code, text);
    }
};

namespace IMLinkOutcome {
// Sending, and every call that needs the link up.
inline constexpr IMLinkFailure networkLost{IMLinkCode::unreachable, "network is lost"};
inline constexpr IMLinkFailure contentTooLong{IMLinkCode::contentTooLong, "发送内容过长"};
inline constexpr IMLinkFailure noMessageId{IMLinkCode::noMessageId, "no msg id provided"};
inline constexpr IMLinkFailure notComposable{IMLinkCode::notComposable, "fail to compose msg"};
inline constexpr IMLinkFailure contentUnanswered{IMLinkCode::contentUnanswered, "send content failed"};

// Connecting.
inline constexpr IMLinkFailure basicServiceUnreachable{IMLinkCode::unreachable,
                                                       "fail to connect to basic service"};
inline constexpr IMLinkFailure linkServerUnknown{IMLinkCode::serviceFailed, "fail to get to cmslave service"};
inline constexpr IMLinkFailure linkServerUnreachable{IMLinkCode::unreachable, "fail to connect to cm slave"};
inline constexpr IMLinkFailure serverUnreachable{IMLinkCode::serviceFailed, "fail to connect to server"};
inline constexpr IMLinkFailure connectUnanswered{IMLinkCode::unreachable, "connect failed"};
inline constexpr IMLinkFailure cookieInvalid{IMLinkCode::cookieRefused, "cookie invalid"};

// Attachments.
inline constexpr IMLinkFailure invalidAttachment{IMLinkCode::serviceFailed, "invalid attachment"};
inline constexpr IMLinkFailure nameServiceAnswerInvalid{IMLinkCode::serviceFailed,
                                                        "invalid response from nameservice"};
inline constexpr IMLinkFailure uploadRefused{IMLinkCode::serviceFailed, "fail to upload normal image"};
inline constexpr IMLinkFailure downloadFailed{IMLinkCode::serviceFailed, "Download failed"};
}  // namespace IMLinkOutcome

// The texts the message box's failure blocks hear (they carry no code).
namespace IMBoxOutcome {
inline constexpr const char* networkLost = IMLinkOutcome::networkLost.text;
inline constexpr const char* invalidRequest = "invalid request";
inline constexpr const char* invalidResponse = "invalid response";
inline constexpr const char* pullRefused = "fail to pull box msg";
}  // namespace IMBoxOutcome
