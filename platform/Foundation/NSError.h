#pragma once
// Errors as values (the platform's NSError): a domain, a code and a user-info dictionary, with the
// localized texts read from the user info under the platform's keys. And NSException, thrown only for
// programming errors (an internal inconsistency), never across a module boundary as a result.
//
// Threading: plain values, safe to copy between threads.
#include <stdexcept>
#include <string>

#include "Value.h"

inline const std::string NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline const std::string NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline const std::string NSLocalizedRecoverySuggestionErrorKey = "NSLocalizedRecoverySuggestion";
inline const std::string NSUnderlyingErrorKey = "NSUnderlyingError";
inline const std::string NSURLErrorDomain = "NSURLErrorDomain";
inline const std::string NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline const std::string NSPOSIXErrorDomain = "NSPOSIXErrorDomain";

struct NSError {
    std::string domain;
    long code = 0;
    Value userInfo;  // a dictionary, or null

    static NSError errorWithDomain(std::string domain, long code, Value userInfo = Value()) {
        return NSError{std::move(domain), code, std::move(userInfo)};
    }
    // An error whose user info holds `description` under NSLocalizedDescriptionKey (plus `userInfo`).
    static NSError make(std::string domain, long code, const std::string& description,
                        Value userInfo = Value()) {
        userInfo.set(NSLocalizedDescriptionKey, description);
        return NSError{std::move(domain), code, std::move(userInfo)};
    }

    // userInfo[NSLocalizedDescriptionKey], else "The operation couldn’t be completed. (<domain> error
    // <code>.)"
    std::string localizedDescription() const;
    // userInfo[NSLocalizedFailureReasonErrorKey] / [NSLocalizedRecoverySuggestionErrorKey], or "".
    std::string localizedFailureReason() const;
    std::string localizedRecoverySuggestion() const;
    // "Error Domain=<domain> Code=<code> \"<localizedDescription>\"" (for logs).
    std::string description() const;

    friend bool operator==(const NSError& a, const NSError& b) {
        return a.domain == b.domain && a.code == b.code && a.userInfo == b.userInfo;
    }
};

inline const std::string NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline const std::string NSInvalidArgumentException = "NSInvalidArgumentException";

class NSException : public std::runtime_error {
public:
    NSException(std::string name, const std::string& reason, Value userInfo = Value())
        : std::runtime_error(reason), name_(std::move(name)), userInfo_(std::move(userInfo)) {}
    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }
    const Value& userInfo() const { return userInfo_; }

private:
    std::string name_;
    Value userInfo_;
};
