/*
 * Defines the texts behind the serializer domain and user-info keys, and builds errors that carry
 * them.
 */
#include "NSURLError.h"

const std::string NSURLResponseSerializationErrorDomain = "NSURLResponseSerializationErrorDomain";
// The text differs from the constant's name, so look the entry up through the constant.
const std::string NSURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";
const std::string NSURLSessionDownloadTaskResumeData = "NSURLSessionDownloadTaskResumeData";
const std::string NSURLResponseSerializationStatusCodeKey = "NSURLResponseSerializationStatusCode";
const std::string NSURLResponseSerializationDataKey = "NSURLResponseSerializationData";

// An empty description or URL leaves its key out, so a reader finds no entry rather than empty
// text.
NSError makeNetError(const std::string& domain, long code, const std::string& description,
                     const std::string& failingURL) {
    Value info = Value::emptyDictionary();
    if (!description.empty()) info.set(NSLocalizedDescriptionKey, description);
    if (!failingURL.empty()) info.set(NSURLErrorFailingURLStringErrorKey, failingURL);
    return NSError{domain, code, info};
}
