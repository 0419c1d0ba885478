#pragma once
// AFSecurityPolicy: the session manager's certificate rule, as callers set it. `allowInvalidCertificates`
// and `validatesDomainName` are kept so that callers can set and read them, but they do not loosen
// anything: https always verifies the server's certificate chain and host name (see
// NSURLSessionConfiguration for the one test-only CA override).
//
// Threading: a plain value, safe to copy between threads.
class AFSecurityPolicy {
public:
    static AFSecurityPolicy defaultPolicy() { return AFSecurityPolicy(); }

    bool allowInvalidCertificates() const { return allowInvalidCertificates_; }
    void setAllowInvalidCertificates(bool allow) { allowInvalidCertificates_ = allow; }
    bool validatesDomainName() const { return validatesDomainName_; }
    void setValidatesDomainName(bool validates) { validatesDomainName_ = validates; }

private:
    bool allowInvalidCertificates_ = false;
    bool validatesDomainName_ = true;
};
