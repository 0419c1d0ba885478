#include "KSManager.h"

#include "NetworkUtils.h"

KSManager& KSManager::sharedInstance() {
    static KSManager manager;
    return manager;
}

std::string KSManager::URLEncodedString(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string KSManager::objectURL(const std::string& key, const Value& metaInfo) {
    return "http://" + URLEncodedString(metaInfo["Bucket"].stringValue()) + "." +
           metaInfo["KsUrl"].stringValue() + "/" + URLEncodedString(key);
}

bool KSManager::post2Ks(const std::string& key, const Value& metaInfo, const Bytes& data) {
    Value headers = Value::dictionary({{"Content-Type", "application/octet-stream"},
                                       {"Date", metaInfo["Date"]},
                                       {"Authorization", metaInfo["Authorization"]}});
    return NetworkUtils::syncPut(objectURL(key, metaInfo), headers, data);
}
