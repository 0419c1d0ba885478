/*
 * Default answers for calls a delegate does not override: reports are ignored, and the two calls
 * that return a decision let the transfer and its caching proceed.
 */
#include "NSURLSessionDelegate.h"

void NSURLSessionDelegate::URLSession(NSURLSession&, const NSError*) {}
NSURLSessionResponseDisposition NSURLSessionDelegate::URLSession(NSURLSession&,
                                                                 const std::shared_ptr<NSURLSessionDataTask>&,
                                                                 const NSHTTPURLResponse&) {
    // With Cancel here, a delegate overriding only the data or completion call would have its
    // tasks ended.
    return NSURLSessionResponseDisposition::Allow;
}
void NSURLSessionDelegate::URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionDataTask>&, Bytes) {}
std::optional<NSCachedURLResponse> NSURLSessionDelegate::URLSession(
    NSURLSession&, const std::shared_ptr<NSURLSessionDataTask>&,
    const NSCachedURLResponse& proposedResponse) {
    // Passed on unchanged; an empty optional would store nothing, so declining takes an override.
    return proposedResponse;
}
void NSURLSessionDelegate::URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionDownloadTask>&,
                                      std::int64_t, std::int64_t, std::int64_t) {}
// The file is removed after this returns, so keeping the download takes an override.
void NSURLSessionDelegate::URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionDownloadTask>&,
                                      const std::string&) {}
void NSURLSessionDelegate::URLSession(NSURLSession&, const std::shared_ptr<NSURLSessionTask>&,
                                      const NSError*) {}
