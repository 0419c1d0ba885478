#pragma once
// The network's error vocabulary on top of Foundation's NSError: the URL-loading error codes, the
// serializers' domain and the user-info keys Net fills in (resume data, refused status and body).
//
// Threading: constants, safe to read from any thread.
#include <string>

#include "NSError.h"

extern const std::string NSURLResponseSerializationErrorDomain;  // status or content type refused
extern const std::string NSURLErrorFailingURLStringErrorKey;
// Resume data (bytes) of a failed or cancelled download, for downloadTaskWithResumeData.
extern const std::string NSURLSessionDownloadTaskResumeData;
// Set by the response serializers: the response's status code and body.
extern const std::string NSURLResponseSerializationStatusCodeKey;
extern const std::string NSURLResponseSerializationDataKey;

// Codes of NSURLErrorDomain.
enum : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorResourceUnavailable = -1008,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorZeroByteResource = -1014,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorCannotParseResponse = -1017,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
    NSURLErrorCannotCreateFile = -3000,
    NSURLErrorCannotWriteToFile = -3003,
};
// NSCocoaErrorDomain: text that is not valid JSON / property list.
constexpr long NSPropertyListReadCorruptError = 3840;

// An error whose user info holds just a description (and the failing URL when given).
NSError makeNetError(const std::string& domain, long code, const std::string& description,
                     const std::string& failingURL = {});
