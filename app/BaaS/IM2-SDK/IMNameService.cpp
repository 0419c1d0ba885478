/*
 * Finds service addresses with an HTTP GET to a name service whose base URL can be set by hand or
 * taken from the environment. A refresh asks for both base URLs, stores them in memory and writes
 * the pair to the user defaults only when it is complete, from where a later run can load it back.
 * The static helpers need no object: one accepts or refuses a reply, the others turn a "host:port"
 * text first into parts and then into a checked host and port. One non-recursive mutex guards the
 * URLs and the failure count, and it is released before each network call.
 */
#include "IMNameService.h"

#include <arpa/inet.h>

#include <cctype>

#include "NSKeyedArchiver.h"
#include "NSUserDefaults.h"
#include "NetworkUtils.h"
#include "ZBEnvManager.h"

namespace {

// When a first non-blank exists a last one does too, so the length cannot underflow: " 80\n" gives
// first 1, last 2 and the two characters "80".
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing dot is seen as an empty label: for "a." the second
    // round starts at 2, finds length 0 and refuses the name.
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const std::size_t length = end - start;
        // The zero length is tested first, because host[end - 1] would lie before the label, or
        // before the text, when the label is empty.
        if (length == 0 || length > 63 || host[start] == '-' || host[end - 1] == '-') return false;
        for (std::size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(host[i]);
            if (!std::isalnum(c) && c != '-') return false;
        }
        start = end + 1;
    }
    return true;
}

bool isIPLiteral(const std::string& host) {
    // Sixteen bytes hold the larger of the two results, an IPv6 address; an IPv4 address fills
    // four.
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

void IMNameService::followEnvironment() {
    setNameServiceUrl(ZBEnvManager::sharedInstance().NAME_SERVICE_URL());
}

std::string IMNameService::nameServiceUrl() const {
    std::lock_guard lock(mutex_);
    return nameServiceUrl_;
}

void IMNameService::setNameServiceUrl(std::string url) {
    std::lock_guard lock(mutex_);
    nameServiceUrl_ = std::move(url);
}

std::string IMNameService::lookupURL() const {
    return nameServiceUrl() + "/nameservice/getAddrByName";
}

std::optional<Value> IMNameService::lookUp(const Value& params) const {
    return getServiceValue(lookupURL(), params);
}

void IMNameService::refreshUrls() {
    {
        // The lock must end with this block: followEnvironment and lookUp take the same mutex, and
        // readers of the URLs should not wait for the network. After four incomplete refreshes in
        // a row the call returns here without asking.
        std::lock_guard lock(mutex_);
        if (refreshCount_ >= 4) return;
    }
    followEnvironment();
    auto textOf = [](const std::optional<Value>& value) {
        // A missing answer and one that is not a text both become the empty string, which counts
        // as not found below.
        return value && value->isString() ? value->string() : std::string();
    };
    std::string addressbook = textOf(lookUp(Value::dictionary({{"name", "Addressbook"}})));
    std::string msgBox = textOf(lookUp(Value::dictionary({{"name", "Msgbox"}})));
    bool both = !addressbook.empty() && !msgBox.empty();
    {
        std::lock_guard lock(mutex_);
        // Both results replace the old ones even when only one was found, so the other URL becomes
        // empty in memory while the cached pair stays as it was.
        addressbookUrl_ = addressbook;
        msgBoxUrl_ = msgBox;
        refreshCount_ = both ? 0 : refreshCount_ + 1;
    }
    if (!both) return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData(NSKeyedArchiver::archivedDataWithRootObject(
                         Value::dictionary({{"msgBoxUrl", msgBox}, {"addressbookUrl", addressbook}})),
                     cacheKey);
    defaults.synchronize();
}

void IMNameService::loadCachedUrls() {
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(cacheKey);
    if (!data) return;
    auto cache = NSKeyedUnarchiver::unarchiveObjectWithData(*data);
    // Without a readable dictionary the URLs in memory stay untouched; with one, an entry that is
    // not a text empties its URL.
    if (!cache || !cache->isDictionary()) return;
    std::lock_guard lock(mutex_);
    msgBoxUrl_ = (*cache)["msgBoxUrl"].isString() ? (*cache)["msgBoxUrl"].string() : "";
    addressbookUrl_ = (*cache)["addressbookUrl"].isString() ? (*cache)["addressbookUrl"].string() : "";
}

void IMNameService::forgetUrls(bool andTheCache) {
    if (andTheCache) {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(cacheKey);
        defaults.synchronize();
    }
    // The count of failed refreshes is not reset here, so forgetting the URLs grants no further
    // attempts.
    std::lock_guard lock(mutex_);
    msgBoxUrl_.clear();
    addressbookUrl_.clear();
}

std::string IMNameService::msgBoxUrl() const {
    std::lock_guard lock(mutex_);
    return msgBoxUrl_;
}

std::string IMNameService::addressbookUrl() const {
    std::lock_guard lock(mutex_);
    return addressbookUrl_;
}

bool IMNameService::readsAsOne(const Value& code) {
    if (code.isBool()) return false;
    // Both conversions are compared so that a fraction is refused: 1.5 may truncate to 1 as an
    // integer but is not 1 as a double. A text must be exactly "1" once trimmed, so "1.0" and "01"
    // do not pass.
    if (code.isNumber()) return code.longLongValue() == 1 && code.doubleValue() == 1;
    return code.isString() && trimmed(code.string()) == "1";
}

std::optional<Value> IMNameService::getServiceValue(const std::string& url, const Value& params) {
    auto reply = NetworkUtils::syncGet(url, params, Value());
    if (!reply || !reply->isDictionary() || !readsAsOne((*reply)["code"])) return std::nullopt;
    const Value* data = reply->find("data");
    if (!data) return std::nullopt;
    return *data;
}

std::optional<std::vector<std::string>> IMNameService::getValidIpPort(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text->find(':', start);
        parts.push_back(
            trimmed(text->substr(start, colon == std::string::npos ? std::string::npos : colon - start)));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    for (const auto& part : parts)
        if (part.empty()) return std::nullopt;
    return parts;
}

std::optional<std::pair<std::string, std::uint16_t>> IMNameService::hostAndPort(
    const std::vector<std::string>& parts) {
    if (parts.size() < 2) return std::nullopt;
    const std::string& host = parts[0];
    if (!isIPLiteral(host) && !isHostName(host)) return std::nullopt;
    const std::string& portText = parts[1];
    // At most five digits keeps the sum below 100000, so it cannot overflow; "70000" gets through
    // the loop and is refused by the range check after it.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    unsigned port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint16_t>(port));
}
