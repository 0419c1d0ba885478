/*
 * Checks an answer's content type and status, then turns its body into a Value. The constructors
 * set what is accepted; responseObjectForResponse calls validateResponse first and parses
 * afterwards. The classes differ in what a refused answer yields: the plain one still returns the
 * bytes, JSON may return the parsed body beside the error, and property lists return null. The XML
 * and image classes set their accepted types and inherit the plain behaviour.
 */
#include "AFHTTPResponseSerializer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "NetSupport.h"
#include "PropertyList.h"

namespace {

// The status and body travel in userInfo, so a caller that gets just the error can still read what
// the server sent.
NSError serializationError(long code, const std::string& description, const NSHTTPURLResponse& response,
                           const Bytes& data) {
    Value info = Value::emptyDictionary();
    info.set(NSLocalizedDescriptionKey, description);
    info.set(NSURLErrorFailingURLStringErrorKey, response.URL());
    info.set(NSURLResponseSerializationStatusCodeKey, static_cast<long long>(response.statusCode()));
    info.set(NSURLResponseSerializationDataKey, Value::data(data));
    return NSError{NSURLResponseSerializationErrorDomain, code, info};
}

// The answer's MIME type (NSHTTPURLResponse::MIMEType) is one of `types`: read in place, as the type of
// every answer is checked.
bool isAcceptableType(const std::set<std::string>& types, const NSHTTPURLResponse& response) {
    const std::string_view type = netsupport::contentTypeOf(response.allHeaderFields());
    return std::any_of(types.begin(), types.end(), [type](const std::string& accepted) {
        return netsupport::equalsLowercased(type, accepted);
    });
}

// The parameter is unsigned, which keeps the argument of std::isspace within the 0-255 it
// requires. An empty body counts as whitespace too.
bool allWhitespace(const Bytes& data) {
    return std::all_of(data.begin(), data.end(), [](std::uint8_t c) { return std::isspace(c); });
}

}  // namespace

AFHTTPResponseSerializer::AFHTTPResponseSerializer() {
    // Built once, on the first construction, and thread-safe as a local static. Setting other
    // codes swaps one serializer's pointer, so the rest keep this shared set.
    static const auto successCodes = [] {
        std::set<long> codes;
        for (long code = 200; code < 300; ++code) codes.insert(code);
        return std::make_shared<const std::set<long>>(std::move(codes));
    }();
    statusCodes_ = successCodes;
}

bool AFHTTPResponseSerializer::validateResponse(const NSHTTPURLResponse& response, const Bytes& data,
                                                NSError* error) const {
    // An empty body skips the type check, so a 204 without a content type passes. The type is
    // tested before the status: a 404 with an HTML body given to the JSON serializer reports
    // NSURLErrorCannotDecodeContentData, not NSURLErrorBadServerResponse.
    if (contentTypes_ && !data.empty() && !isAcceptableType(*contentTypes_, response)) {
        if (error)
            *error = serializationError(NSURLErrorCannotDecodeContentData,
                                        "Request failed: unacceptable content-type: " + response.MIMEType(),
                                        response, data);
        return false;
    }
    if (!statusCodes_->count(response.statusCode())) {
        if (error)
            *error = serializationError(
                NSURLErrorBadServerResponse,
                "Request failed: " + NSHTTPURLResponse::localizedStringForStatusCode(response.statusCode()) +
                    " (" + std::to_string(response.statusCode()) + ")",
                response, data);
        return false;
    }
    return true;
}

Value AFHTTPResponseSerializer::responseObjectForResponse(const NSHTTPURLResponse& response,
                                                          const Bytes& data, NSError* error) const {
    validateResponse(response, data, error);
    return Value::data(data);  // handed over even when refused, like the error's data
}

AFJSONResponseSerializer::AFJSONResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"application/json", "text/json", "text/javascript"});
}

Value AFJSONResponseSerializer::responseObjectForResponse(const NSHTTPURLResponse& response,
                                                          const Bytes& data, NSError* error) const {
    // Validation fills a local error because the caller's pointer may be null and the steps below
    // need to know which check failed.
    NSError validation;
    if (!validateResponse(response, data, &validation)) {
        // A refused answer still hands over its JSON when it has some (servers put envelopes in errors).
        if (error) *error = validation;
        // A wrong type stops here, while a bad status such as 422 with a JSON body goes on to be
        // parsed and is returned with the error already set.
        if (validation.code == NSURLErrorCannotDecodeContentData) return Value();
    }
    if (data.empty() || allWhitespace(data)) return Value();
    std::string parseError;
    auto value = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                 &parseError);
    if (!value) {
        // An empty domain means validation passed. A 500 with malformed JSON therefore keeps its
        // status error instead of having it replaced by the parse error.
        if (error && validation.domain.empty()) {
            Value info = Value::emptyDictionary();
            info.set(NSLocalizedDescriptionKey,
                     "The data couldn't be read because it isn't in the correct format.");
            info.set(NSLocalizedFailureReasonErrorKey, parseError);
            info.set(NSURLResponseSerializationDataKey, Value::data(data));
            *error = NSError{NSCocoaErrorDomain, NSPropertyListReadCorruptError, info};
        }
        return Value();
    }
    return *value;
}

AFXMLParserResponseSerializer::AFXMLParserResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"application/xml", "text/xml"});
}

AFPropertyListResponseSerializer::AFPropertyListResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"application/x-plist"});
}

std::optional<Value> AFPropertyListResponseSerializer::valueFromPropertyList(const Bytes& data) {
    if (data.empty()) return std::nullopt;
    return PropertyList::fromBytes(data);
}

Value AFPropertyListResponseSerializer::responseObjectForResponse(const NSHTTPURLResponse& response,
                                                                  const Bytes& data, NSError* error) const {
    if (!validateResponse(response, data, error)) return Value();
    // An empty accepted body is null without an error; the check has to come before
    // valueFromPropertyList, which reports empty input as not a property list.
    if (data.empty()) return Value();
    auto value = valueFromPropertyList(data);
    if (!value) {
        if (error)
            *error = makeNetError(NSCocoaErrorDomain, NSPropertyListReadCorruptError, "not a property list");
        return Value();
    }
    return *value;
}

AFImageResponseSerializer::AFImageResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"image/tiff", "image/jpeg", "image/gif", "image/png",
                                                    "image/ico", "image/x-icon", "image/bmp", "image/x-bmp",
                                                    "image/x-xbitmap", "image/x-win-bitmap"});
}
