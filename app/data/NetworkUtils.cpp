/*
 * Builds and sends blocking HTTP requests. Each sync call makes its request with the matching
 * create method, passes it to send and gets back the bytes, while the status arrives through the
 * response object it lends. PUT and POST share bodyRequest, which rests on baseRequest just as the
 * GET builder does, so the cache policy and the default fields are set in one place. Nothing is
 * kept between calls.
 */
#include "NetworkUtils.h"

#include "NSURLConnection.h"
#include "URLEncode.h"
#include "ZBEnvManager.h"

namespace {

NSURLRequest baseRequest(const std::string& url, double timeout, const Value& headers,
                         const std::optional<std::size_t>& contentLength) {
    NSURLRequest request(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, timeout);
    request.setValue("keep-alive", "connection");
    request.setValue("utf-8", "Charset");
    // Presence decides, not size: an empty body still sends "Content-Length: 0", while a GET
    // passes nullopt and sends no such field.
    if (contentLength) request.setValue(std::to_string(*contentLength), "Content-Length");
    // The caller's fields come last, so a field of the same name replaces ours.
    if (headers.isDictionary()) {
        // A value that is not a dictionary, such as null, adds no fields.
        for (const auto& [name, value] : headers.dictionary()) request.setValue(value.stringValue(), name);
    }
    return request;
}

NSURLRequest bodyRequest(const std::string& method, const std::string& url, const Value& headers,
                         const Bytes& data) {
    NSURLRequest request = baseRequest(url, NetworkUtils::postTimeout, headers, data.size());
    request.setHTTPMethod(method);
    request.setHTTPBody(data);
    return request;
}

// The default configuration trusting the authorities the message link trusts (the system store unless
// the environment names a CA file).
std::optional<Bytes> send(const NSURLRequest& request, NSHTTPURLResponse* response, NSError* error) {
    // The CA file is asked for at each call, so a changed setting applies from the next request.
    NSURLSessionConfiguration configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.setCertificateAuthorityFile(ZBEnvManager::sharedInstance().messageLinkCAFile());
    return NSURLConnection::sendSynchronousRequest(request, response, error, configuration);
}

}  // namespace

bool NetworkUtils::syncPut(const std::string& url, const Value& params2Header, const Bytes& data) {
    NSHTTPURLResponse response;
    NSError error;
    // The returned bytes are dropped and the status alone decides: 201 or 204 gives false as well.
    send(createSyncPutRequest(url, params2Header, data), &response, &error);
    return response.statusCode() == 200;
}

NSURLRequest NetworkUtils::createSyncPutRequest(const std::string& url, const Value& params2Header,
                                                const Bytes& data) {
    return bodyRequest("PUT", url, params2Header, data);
}

std::optional<Bytes> NetworkUtils::syncPost(const std::string& url, const Value& params,
                                            const std::string& fileName, const Bytes& data) {
    NSHTTPURLResponse response;
    NSError error;
    auto bytes = send(createSyncPostRequest(url, params, fileName, data), &response, &error);
    // An error page is not an answer: only a 2xx status hands its bytes on.
    if (!bytes || response.statusCode() < 200 || response.statusCode() > 299) return std::nullopt;
    return bytes;
}

// The params become header fields; the body is the data alone, with no form or multipart wrapping.
NSURLRequest NetworkUtils::createSyncPostRequest(const std::string& url, const Value& params,
                                                 const std::string&, const Bytes& data) {
    return bodyRequest("POST", url, params, data);
}

std::optional<Value> NetworkUtils::syncGet(const std::string& url, const Value& params2Uri,
                                           const Value& params2Header) {
    NSHTTPURLResponse response;
    NSError error;
    auto bytes = send(createSyncGetRequest(url, params2Uri, params2Header), &response, &error);
    if (!bytes && response.statusCode() != 200) return std::nullopt;
    if (!bytes || bytes->empty()) return std::nullopt;
    // The view carries its own length, so the bytes need no closing zero; it borrows the buffer,
    // which must live until the parse returns.
    return Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

NSURLRequest NetworkUtils::createSyncGetRequest(const std::string& url, const Value& params2Uri,
                                                const Value& params2Header) {
    std::string full = url;
    // Without pairs the URL goes out as given, with no trailing "?".
    if (params2Uri.isDictionary() && !params2Uri.dictionary().empty()) {
        std::string query;
        for (const auto& [key, value] : params2Uri.dictionary()) {
            if (!query.empty()) query += "&";
            // Both parts are encoded before joining, so an "&" or "=" inside a value cannot be
            // taken for a separator.
            query +=
                URLEncode::encodeURLComponent(key) + "=" + URLEncode::encodeURLComponent(value.stringValue());
        }
        // With the pair b=2, "/a" becomes "/a?b=2" and "/a?x=1" becomes "/a?x=1&b=2".
        full += (url.find('?') == std::string::npos ? "?" : "&") + query;
    }
    return baseRequest(full, getTimeout, params2Header, std::nullopt);
}
